// The generator window for the keyboard and for screen readers: tab order, spoken names and
// descriptions (in Japanese, as the window speaks), and what the scopes show.
#include <initializer_list>

#include "engine/tone_ranges.h"
#include "ui/Unit3.h"
#include "ui/readings.h"

namespace ui {
namespace {

void Name(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    control->setAccessibleDescription(description);
}

QString TypeANumber(int minimum, int maximum) {
    return QStringLiteral("%1 から %2 までの整数を入力し、Enter で設定").arg(minimum).arg(maximum);
}

QString WaveName(engine::WaveKind kind) {
    switch (kind) {
        case engine::WaveKind::Sine: return QStringLiteral("正弦波");
        case engine::WaveKind::Square: return QStringLiteral("矩形波");
        case engine::WaveKind::Sawtooth: break;
    }
    return QStringLiteral("のこぎり波");
}

QString ChannelText(const engine::ChannelSettings& channel) {
    return QStringLiteral("%1 Hz、振幅 %2、%3")
        .arg(channel.frequency)
        .arg(channel.amplitude)
        .arg(WaveName(channel.waveKind));
}

// One channel's section, which differ only in their controls and the side they play on.
struct Section {
    QString side;  // 右 or 左
    QLineEdit* frequency;
    QScrollBar* bar;
    UpDown* upDown;
    QLineEdit* wavelength;
    QPushButton* sine;
    QPushButton* square;
    QPushButton* sawtooth;
    QPushButton* dot;
    QLabel* amplitudeLabel;
    QLineEdit* amplitude;
    PaintBox* scope;
};

void NameSection(const Section& s) {
    Name(s.frequency, s.side + QStringLiteral(" 周波数 (Hz) の入力欄"),
         TypeANumber(engine::MinimumFrequency, engine::MaximumFrequency));
    Name(s.bar, s.side + QStringLiteral(" 周波数 (Hz)"),
         QStringLiteral("左右の矢印キーで %1 Hz、PageUp と PageDown で %2 Hz、Home と End で %3 Hz と %4 Hz")
             .arg(engine::FrequencyArrowStep)
             .arg(engine::FrequencyPageStep)
             .arg(engine::MinimumFrequency)
             .arg(engine::MaximumFrequency));
    Name(s.upDown, s.side + QStringLiteral(" 振幅"),
         QStringLiteral("%1 から %2 まで、上下の矢印キーで %3 ずつ")
             .arg(engine::MinimumAmplitude)
             .arg(engine::MaximumAmplitude)
             .arg(engine::AmplitudeStep));
    Name(s.wavelength, s.side + QStringLiteral(" 波長 (m)"),
         QStringLiteral("音速 %1 m/s を周波数で割った値").arg(engine::SpeedOfSound));
    const QString nextStart = QStringLiteral("次の再生から");
    Name(s.sine, s.side + QStringLiteral(" 正弦波"), s.side + QStringLiteral("の波形を正弦波にする（") + nextStart + "）");
    Name(s.square, s.side + QStringLiteral(" 矩形波"), s.side + QStringLiteral("の波形を矩形波にする（") + nextStart + "）");
    Name(s.sawtooth, s.side + QStringLiteral(" のこぎり波"),
         s.side + QStringLiteral("の波形をのこぎり波にする（") + nextStart + "）");
    Name(s.dot, s.side + QStringLiteral(" 赤い点"), QStringLiteral("飾り（押しても何も起こりません）"));
    // A screen reader names a field after the label tied to it, so the label carries the side;
    // its visible text stays the same for both sections.
    s.amplitudeLabel->setBuddy(s.amplitude);
    s.amplitudeLabel->setAccessibleName(s.side + QStringLiteral(" 振幅"));
    Name(s.amplitude, s.side + QStringLiteral(" 振幅の入力欄"), TypeANumber(engine::MinimumAmplitude, engine::MaximumAmplitude));
    s.scope->setAccessibleName(s.side + QStringLiteral(" 波形"));
}

}  // namespace

void TForm3::SetTabOrder() {
    // The top row, then each section top to bottom as the eye reads it: the right channel above the left.
    const std::initializer_list<QWidget*> order = {
        Button2, Edit7,  BitBtn4, BitBtn5, Button4, Button1, Button3,                           // top row
        Edit4,   ScrollBar2, UpDown2, Edit5, BitBtn7, BitBtn8, BitBtn9, BitBtn10, Edit6,        // right
        Edit1,   ScrollBar1, UpDown1, Edit2, BitBtn1, BitBtn2, BitBtn3, BitBtn6,  Edit3,        // left
    };
    QWidget* previous = nullptr;
    for (QWidget* control : order) {
        if (previous != nullptr) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void TForm3::NameControls() {
    Name(this, QStringLiteral("周波数出力"), QStringLiteral("2 チャンネルの発振器。上が右チャンネル、下が左チャンネル"));
    Name(Button2, ModeReading(), QStringLiteral("出力モードのダイアログを開く"));
    Name(Edit7, QStringLiteral("出力モード"), MonoralReading() + QStringLiteral(" か ") + StereoReading());
    Name(BitBtn4, QStringLiteral("再生"), QStringLiteral("トーンを鳴らす"));
    Name(BitBtn5, QStringLiteral("停止"), QStringLiteral("トーンと音声ファイルを止める"));
    Name(Button4, TestReading(), QStringLiteral("TEST.wav（テストのウェーブ ファイル）をくり返し再生"));
    // Named after its file as well as its caption: 再生 alone is the play button's name.
    Name(Button1, QStringLiteral("再生 (_temp.wav)"), QStringLiteral("_temp.wav をくり返し再生"));
    Button3->setAccessibleDescription(QStringLiteral("このウィンドウを閉じる（トーンは止まりません）"));
    NameSection({QStringLiteral("右"), Edit4, ScrollBar2, UpDown2, Edit5, BitBtn7, BitBtn8, BitBtn9, BitBtn10, Label2,
                 Edit6, PaintBox2});
    NameSection({QStringLiteral("左"), Edit1, ScrollBar1, UpDown1, Edit2, BitBtn1, BitBtn2, BitBtn3, BitBtn6, Label1,
                 Edit3, PaintBox1});
    PaintBox3->setAccessibleName(QStringLiteral("合成波形"));
    const QString flat = QStringLiteral("まだ何も鳴らしていません（平らな線）");
    for (PaintBox* scope : {PaintBox1, PaintBox2, PaintBox3}) scope->setAccessibleDescription(flat);
}

void TForm3::DescribeScopes(const engine::ToneSettings& drawn) {
    PaintBox2->setAccessibleDescription(QStringLiteral("右チャンネル: ") + ChannelText(drawn.channel2));
    PaintBox1->setAccessibleDescription(QStringLiteral("左チャンネル: ") + ChannelText(drawn.channel1));
    PaintBox3->setAccessibleDescription(QStringLiteral("右と左の和: 右 ") + ChannelText(drawn.channel2) +
                                        QStringLiteral("、左 ") + ChannelText(drawn.channel1));
}

}  // namespace ui
