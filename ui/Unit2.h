#pragma once

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include "engine/tone.h"
#include "ui/Unit3.h"

namespace ui {

// The mode dialog: mono or stereo, taking effect at the next start of the tone.
class TForm2 final : public QWidget {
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

private:
    engine::ToneSettings& settings_;
    TForm3& form3_;
};

}  // namespace ui
