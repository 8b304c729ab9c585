#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "engine/tone.h"
#include "output/sound_player.h"
#include "output/wave_output.h"
#include "output/wave_owner.h"
#include "ui/message_box.h"
#include "ui/paint_box.h"
#include "ui/scope_view.h"
#include "ui/up_down.h"

namespace ui {

// What the generator window works on; all of it outlives the window.
struct GeneratorLinks {
    engine::ToneSettings& settings;
    const engine::SampleTable& channel1;
    const engine::SampleTable& channel2;
    output::WaveOutput& waveOutput;
    output::SoundPlayer& player;
    MessageBoxFn showMessage;
};

// The generator window: per channel a frequency, an amplitude, a wave shape and a scope,
// play and stop, the sound-file buttons and the mode field. It owns the wave output's messages.
class TForm3 final : public QWidget, public output::WaveOwner {
    Q_OBJECT

public:
    explicit TForm3(GeneratorLinks links);
    ~TForm3() override;

    // The mode dialog, which is created after this window.
    void SetModeDialog(QWidget& form2);

    void FormCreate();
    void Button2Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void Button4Click();
    void Button1Click();
    void Button3Click();
    void Edit1Change();
    void Edit4Change();
    // Enter in a field, or leaving it, applies what was typed there.
    void Edit1Exit();
    void Edit4Exit();
    void Edit3Exit();
    void Edit6Exit();
    void ScrollBar1Change();
    void ScrollBar2Change();
    void UpDown1Click();
    void UpDown2Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn9Click();
    void BitBtn6Click();
    void PaintBox1Paint(QPainter& painter);
    void PaintBox2Paint(QPainter& painter);
    void PaintBox3Paint(QPainter& painter);

    void ShowMessage(const std::string& text, const std::string& caption, output::MessageButtons buttons,
                     output::MessageIcon icon) override;
    void SetCaption(const std::string& caption) override;
    void TablesRebuilt() override;
    void DrawScopesNow() override;

    // Top row
    QPushButton* Button2;
    QLineEdit* Edit7;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* Button4;
    QPushButton* Button1;
    QPushButton* Button3;
    // Channel 2, upper section
    QFrame* Bevel2;
    QFrame* Panel3;
    QLineEdit* Edit4;
    QScrollBar* ScrollBar2;
    UpDown* UpDown2;
    QPushButton* BitBtn7;
    QPushButton* BitBtn8;
    QPushButton* BitBtn9;
    QPushButton* BitBtn10;
    QLineEdit* Edit5;
    QFrame* Panel4;
    PaintBox* PaintBox2;
    QLabel* Label2;
    QLineEdit* Edit6;
    // Channel 1, lower section
    QFrame* Bevel1;
    QFrame* Panel1;
    QLineEdit* Edit1;
    QScrollBar* ScrollBar1;
    UpDown* UpDown1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn6;
    QLineEdit* Edit2;
    QFrame* Panel2;
    PaintBox* PaintBox1;
    QLabel* Label1;
    QLineEdit* Edit3;
    // Bottom
    QFrame* Panel5;
    PaintBox* PaintBox3;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateTopRow();
    void CreateChannel2();
    void CreateChannel1();
    void CreateBottom();
    void ConnectHandlers();
    void SetTabOrder();
    void NameControls();
    // What the scopes show: the tables made at the last start, from these settings.
    void DescribeScopes(const engine::ToneSettings& drawn);
    void ApplyTypedFrequency(QLineEdit* field, QScrollBar* bar);
    void ApplyTypedAmplitude(QLineEdit* field, UpDown* upDown);
    void FrequencyChanged(engine::ChannelSettings& channel, QScrollBar* bar, QLineEdit* frequency,
                          QLineEdit* wavelength);
    void AmplitudeChanged(engine::ChannelSettings& channel, UpDown* upDown, QLineEdit* amplitude);
    void PaintScope(QPainter& painter, ScopeSource source);

    GeneratorLinks links_;
    QWidget* modeDialog_ = nullptr;
};

}  // namespace ui
