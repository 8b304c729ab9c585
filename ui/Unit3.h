// The generator window, Form3 (titled "Form3", "WaveIn1" while playing), by its designed names.
// The upper section is the RIGHT channel (channel2, settings.channel2), the lower the left.
// Positions: form3_layout in ui/Unit3_layout.h, under the same names.
//
//   name        the user sees                  handler                        layout
//   Button2     MODE                           Button2Click                   window, top row
//   Edit7       mode field (　STEREO/MONORAL)  -                              window, top row
//   BitBtn4     ▶ (play the tone)              BitBtn4Click                   window, top row
//   BitBtn5     ❚❚ (stop tone and files)       BitBtn5Click                   window, top row
//   Button4     TEST (loops TEST.wav)          Button4Click                   window, top row
//   Button1     再生 (loops _temp.wav)         Button1Click                   window, top row
//   Button3     終了 (hides the window)        Button3Click                   window, top row
//   Edit4       right frequency field          Edit4Change (none), Edit4Exit  Panel3
//   ScrollBar2  right frequency, 0-2000 Hz     ScrollBar2Change               Panel3
//   UpDown2     right amplitude arrows         UpDown2Click                   Panel3
//   Edit5       right 波長 (wavelength)        -                              window, over Panel3
//   BitBtn7-9   right sine, square, sawtooth   BitBtn7Click-9Click            Panel3
//   BitBtn10    right red dot (decoration)     BitBtn6Click (nothing)         Panel3
//   Label2      振幅 beside Edit6              -                              window, right section
//   Edit6       right amplitude field          Edit6Exit                      window, right section
//   PaintBox2   right scope                    PaintBox2Paint                 Panel4
//   Edit1       left frequency field           Edit1Change (none), Edit1Exit  Panel1
//   ScrollBar1  left frequency, 0-2000 Hz      ScrollBar1Change               Panel1
//   UpDown1     left amplitude arrows          UpDown1Click                   Panel1
//   Edit2       left 波長 (wavelength)         -                              Panel1
//   BitBtn1-3   left sine, square, sawtooth    BitBtn1Click-3Click            Panel1
//   BitBtn6     left red dot (decoration)      BitBtn6Click (nothing)         Panel1
//   Label1      振幅 beside Edit3              -                              window, left section
//   Edit3       left amplitude field           Edit3Exit                      window, left section
//   PaintBox1   left scope                     PaintBox1Paint                 Panel2
//   PaintBox3   the sum's scope                PaintBox3Paint                 Panel5 (bottom)
//   Bevel1/2, Panel1-5: frames of the sections, nothing to press.
#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <memory>

#include "engine/tone.h"
#include "output/sound_player.h"
#include "output/wave_output.h"
#include "ui/composition_guard.h"
#include "ui/field_note.h"
#include "ui/message_box.h"
#include "ui/message_queue.h"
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
// play and stop, the sound-file buttons and the mode field. It owns the wave output's messages,
// bears its caption and shows its tables.
class TForm3 final : public QWidget {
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

    // Redraws the channel 1, channel 2 and sum scopes at once, in that order.
    void DrawScopesNow();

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
    // What a start leaves to its window: the caption, the scopes, a message.
    void Apply(const output::StartOutcome& outcome);
    // The wave output's news, on this window's thread.
    void TakeToneNews();

    GeneratorLinks links_;
    MessageQueue messages_;
    FieldNote note_;
    std::unique_ptr<CompositionGuard> compositions_;  // over the fields, once they are made
    QWidget* modeDialog_ = nullptr;
};

}  // namespace ui
