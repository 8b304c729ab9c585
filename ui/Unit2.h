// The mode dialog, Form2 (titled "MODE"), by its designed names. Positions: form2_layout in
// ui/Unit2_layout.h, under the same names.
//
//   name          the user sees   handler            layout
//   GroupBox1     MODE group      -                  on the dialog
//   RadioButton1  MONORAL         RadioButton1Click  GroupBox1
//   RadioButton2  STEREO          RadioButton2Click  GroupBox1
//   Button1       OK (Enter)      Button1Click       on the dialog
//   Button2       ｷｬﾝｾﾙ (Escape)  Button2Click       on the dialog
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include "engine/tone.h"
#include "ui/Unit3.h"

namespace ui {

// The mode dialog: mono or stereo, taking effect at the next start of the tone. A modeless
// dialog of the generator window; Enter is OK and Escape is ｷｬﾝｾﾙ.
class TForm2 final : public QDialog {
    Q_OBJECT

public:
    TForm2(engine::ToneSettings& settings, TForm3& form3);

    void RadioButton1Click();
    void RadioButton2Click();
    void Button1Click();
    void Button2Click();

    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The keyboard starts on the chosen mode, where Tab into the group lands too.
    void showEvent(QShowEvent* event) override;

private:
    void NameControls();

    engine::ToneSettings& settings_;
    TForm3& form3_;
};

}  // namespace ui
