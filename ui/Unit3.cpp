#include "ui/Unit3.h"

#include <cstdint>

#include "engine/tone_ranges.h"
#include "ui/bring_to_front.h"
#include "ui/controls.h"
#include "ui/designed_place.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/painter_canvas.h"
#include "ui/put_back_reason.h"
#include "ui/typed_number.h"

namespace ui {
namespace {

// The frame's place from the primary screen's top-left corner, and the content's size, whatever
// the frame around it.
constexpr QPoint WindowPosition{191, 79};
constexpr QSize ClientSize{419, 418};
constexpr int WindowFontPixels = 15;

QString FrequencyText(int frequency) { return QString::asprintf("%6d", frequency); }

QString WavelengthText(int frequency) { return QString::asprintf("波長:  %7.4f (m)", engine::SpeedOfSound / frequency); }

}  // namespace

TForm3::TForm3(GeneratorLinks links) : links_(std::move(links)), messages_(*this, links_.showMessage) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Form3"));
    // The controls sit where they were designed; a larger window would only be empty.
    setFixedSize(ClientSize);
    new DesignedPlace(*this, WindowPosition);
    setFont(PixelFont(PGothic, WindowFontPixels));
    SetBackground(this, Silver);
    CreateTopRow();
    CreateChannel2();
    CreateChannel1();
    CreateBottom();
    ConnectHandlers();
    SetTabOrder();
    NameControls();
    PassEnterToWindow(*this);
    // The devices' threads only ask; the news is read here.
    links_.waveOutput.WhenNewsComes(
        [this] { QMetaObject::invokeMethod(this, &TForm3::TakeToneNews, Qt::QueuedConnection); });
    FormCreate();
}

// QWidget's destructor hides the window, which takes the focus out of a field and so runs its
// handler, after this class's part is gone: the controls must reach this window no more.
TForm3::~TForm3() {
    links_.waveOutput.WhenNewsComes({});
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TForm3::SetModeDialog(QWidget& form2) { modeDialog_ = &form2; }

void TForm3::ConnectHandlers() {
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm3::BitBtn4Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TForm3::BitBtn5Click);
    connect(Button4, &QPushButton::clicked, this, &TForm3::Button4Click);
    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TForm3::Button3Click);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm3::Edit1Change);
    connect(Edit4, &QLineEdit::textChanged, this, &TForm3::Edit4Change);
    connect(Edit1, &QLineEdit::editingFinished, this, &TForm3::Edit1Exit);
    connect(Edit4, &QLineEdit::editingFinished, this, &TForm3::Edit4Exit);
    connect(Edit3, &QLineEdit::editingFinished, this, &TForm3::Edit3Exit);
    connect(Edit6, &QLineEdit::editingFinished, this, &TForm3::Edit6Exit);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm3::ScrollBar1Change);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TForm3::ScrollBar2Change);
    connect(UpDown1, &UpDown::clicked, this, &TForm3::UpDown1Click);
    connect(UpDown2, &UpDown::clicked, this, &TForm3::UpDown2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm3::BitBtn3Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TForm3::BitBtn7Click);
    connect(BitBtn8, &QPushButton::clicked, this, &TForm3::BitBtn8Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TForm3::BitBtn9Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TForm3::BitBtn6Click);
    connect(BitBtn10, &QPushButton::clicked, this, &TForm3::BitBtn6Click);
    connect(PaintBox1, &PaintBox::painting, this, &TForm3::PaintBox1Paint);
    connect(PaintBox2, &PaintBox::painting, this, &TForm3::PaintBox2Paint);
    connect(PaintBox3, &PaintBox::painting, this, &TForm3::PaintBox3Paint);
}

void TForm3::FormCreate() {
    links_.settings.channel1.frequency = engine::DefaultFrequency1;
    links_.settings.channel2.frequency = engine::DefaultFrequency2;
    links_.settings.channel1.amplitude = engine::DefaultAmplitude;
    links_.settings.channel2.amplitude = engine::DefaultAmplitude;
    Button1->setText(QStringLiteral("再生"));
    Button4->setText(QStringLiteral("TEST"));
    // Each position change runs its Change handler, which fills the fields.
    ScrollBar1->setValue(engine::DefaultFrequency1);
    ScrollBar2->setValue(engine::DefaultFrequency2);
    links_.player.PlayOnce("TEST.wav");
}

void TForm3::Button2Click() {
    if (modeDialog_ == nullptr) {
        return;
    }
    BringToFront(*modeDialog_);
}

void TForm3::BitBtn4Click() { Apply(links_.waveOutput.StartOutput()); }

void TForm3::BitBtn5Click() { links_.waveOutput.StopAndClearPlaying(); }

void TForm3::Button4Click() { links_.player.PlayLooping("TEST.wav"); }

void TForm3::Button1Click() { links_.player.PlayLooping("_temp.wav"); }

void TForm3::Button3Click() { hide(); }

// Text being typed is only text: it takes effect when the field is left or Enter is pressed.
void TForm3::Edit1Change() {}

// As Edit1Change, for the right channel's field.
void TForm3::Edit4Change() {}

void TForm3::Edit1Exit() { ApplyTypedFrequency(Edit1, ScrollBar1); }

void TForm3::Edit4Exit() { ApplyTypedFrequency(Edit4, ScrollBar2); }

void TForm3::Edit3Exit() { ApplyTypedAmplitude(Edit3, UpDown1); }

void TForm3::Edit6Exit() { ApplyTypedAmplitude(Edit6, UpDown2); }

// A number in range moves the scroll bar there, whose handler rewrites the field and restarts;
// anything else, or the value already set, puts the field back to the value set. What is put
// back silently to the eye is told to a screen reader.
void TForm3::ApplyTypedFrequency(QLineEdit* field, QScrollBar* bar) {
    const TypedNumber typed = ReadTypedNumber(field->text(), bar->minimum(), bar->maximum());
    if (typed.verdict == TypedVerdict::Taken && typed.value != bar->value()) {
        bar->setValue(typed.value);
        return;
    }
    field->setText(FrequencyText(bar->value()));
    // The value already set, typed again, is no mistake.
    if (typed.verdict != TypedVerdict::Taken) {
        TellWhyPutBack(*field, typed.verdict, bar->minimum(), bar->maximum());
    }
}

void TForm3::ApplyTypedAmplitude(QLineEdit* field, UpDown* upDown) {
    const TypedNumber typed = ReadTypedNumber(field->text(), upDown->Minimum(), upDown->Maximum());
    if (typed.verdict == TypedVerdict::Taken && typed.value != upDown->Position()) {
        upDown->MoveTo(typed.value);
        return;
    }
    field->setText(QString::number(upDown->Position()));
    if (typed.verdict != TypedVerdict::Taken) {
        TellWhyPutBack(*field, typed.verdict, upDown->Minimum(), upDown->Maximum());
    }
}

void TForm3::ScrollBar1Change() { FrequencyChanged(links_.settings.channel1, ScrollBar1, Edit1, Edit2); }

void TForm3::ScrollBar2Change() { FrequencyChanged(links_.settings.channel2, ScrollBar2, Edit4, Edit5); }

void TForm3::FrequencyChanged(engine::ChannelSettings& channel, QScrollBar* bar, QLineEdit* frequency,
                              QLineEdit* wavelength) {
    channel.frequency = bar->value();
    frequency->setText(FrequencyText(channel.frequency));
    // At 0 Hz there is no wavelength; the field keeps the last one.
    if (channel.frequency != 0) {
        wavelength->setText(WavelengthText(channel.frequency));
    }
    Apply(links_.waveOutput.RestartIfPlaying());
}

void TForm3::UpDown1Click() { AmplitudeChanged(links_.settings.channel1, UpDown1, Edit3); }

void TForm3::UpDown2Click() { AmplitudeChanged(links_.settings.channel2, UpDown2, Edit6); }

void TForm3::AmplitudeChanged(engine::ChannelSettings& channel, UpDown* upDown, QLineEdit* amplitude) {
    // The position is a 16-bit value, widened with its sign, as the amplitude has always been
    // taken; within the up-down's range the cast changes nothing.
    const auto position = static_cast<std::int16_t>(upDown->Position());
    amplitude->setText(QString::number(position));
    channel.amplitude = position;
    Apply(links_.waveOutput.RestartIfPlaying());
}

// A new wave shape is heard and drawn at the next start.
void TForm3::BitBtn1Click() { links_.settings.channel1.waveKind = engine::WaveKind::Sine; }

void TForm3::BitBtn2Click() { links_.settings.channel1.waveKind = engine::WaveKind::Square; }

void TForm3::BitBtn3Click() { links_.settings.channel1.waveKind = engine::WaveKind::Sawtooth; }

void TForm3::BitBtn7Click() { links_.settings.channel2.waveKind = engine::WaveKind::Sine; }

void TForm3::BitBtn8Click() { links_.settings.channel2.waveKind = engine::WaveKind::Square; }

void TForm3::BitBtn9Click() { links_.settings.channel2.waveKind = engine::WaveKind::Sawtooth; }

// The red dots (BitBtn6, and BitBtn10 with it) are decoration: a click on one does nothing.
void TForm3::BitBtn6Click() {}

void TForm3::PaintBox1Paint(QPainter& painter) { PaintScope(painter, ScopeSource::Channel1); }

void TForm3::PaintBox2Paint(QPainter& painter) { PaintScope(painter, ScopeSource::Channel2); }

void TForm3::PaintBox3Paint(QPainter& painter) { PaintScope(painter, ScopeSource::Sum); }

void TForm3::PaintScope(QPainter& painter, ScopeSource source) {
    PainterCanvas canvas(painter);
    DrawScope(canvas, source, links_.channel1, links_.channel2);
}

// A start renames the window as it synthesizes the tables the scopes draw, failed starts too:
// from here on the scopes show the settings of this moment.
void TForm3::Apply(const output::StartOutcome& outcome) {
    if (outcome.synthesized) {
        setWindowTitle(QString::fromLatin1(output::PlayingCaption));
        DescribeScopes(links_.settings);
    }
    if (outcome.handedOver) DrawScopesNow();
    if (outcome.message) messages_.Post(*outcome.message);
}

void TForm3::TakeToneNews() {
    if (const auto message = links_.waveOutput.TakeNews()) messages_.Post(*message);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    if (!PressFocusedButton(*this, *event)) QWidget::keyPressEvent(event);
}

void TForm3::DrawScopesNow() {
    PaintBox1->repaint();
    PaintBox2->repaint();
    PaintBox3->repaint();
}

}  // namespace ui
