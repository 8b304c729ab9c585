#include "ui/Unit2.h"

#include <QKeyEvent>
#include <QWindow>

#include "ui/Unit2_layout.h"
#include "ui/controls.h"
#include "ui/designed_place.h"
#include "ui/fonts.h"
#include "ui/keyboard.h"
#include "ui/radio_style.h"
#include "ui/readings.h"

namespace ui {
namespace {

// The frame's place from the primary screen's top-left corner, and the content's size, whatever
// the frame around it.
constexpr QPoint WindowPosition{202, 135};
constexpr QSize ClientSize{236, 93};
constexpr int WindowFontPixels = 12;

// A title and a close button only: no minimise or maximise.
constexpr Qt::WindowFlags DialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

QPushButton* MakeDialogButton(QWidget* parent, const char* name, QRect rect, const QString& caption) {
    auto* button = Place<QPushButton>(parent, name, rect);
    button->setText(caption);
    // Enter is handled by the dialog; a default button would also be drawn differently.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TForm2::TForm2(engine::ToneSettings& settings, TForm3& form3)
    : QDialog(&form3, DialogFlags), settings_(settings), form3_(form3) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("MODE"));
    setFixedSize(ClientSize);
    new DesignedPlace(*this, WindowPosition);
    setFont(PixelFont(PGothic, WindowFontPixels));

    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", form2_layout::GroupBox1);
    GroupBox1->setTitle(QStringLiteral("MODE"));
    RadioButton1 = Place<QRadioButton>(GroupBox1, "RadioButton1", form2_layout::RadioButton1);
    RadioButton1->setText(QStringLiteral("MONORAL"));
    RadioButton2 = Place<QRadioButton>(GroupBox1, "RadioButton2", form2_layout::RadioButton2);
    RadioButton2->setText(QStringLiteral("STEREO"));
    RadioButton2->setChecked(true);
    // A child of the group, made after the buttons, so that it goes after them.
    auto* radioStyle = new RadioStyle;
    radioStyle->setParent(GroupBox1);
    RadioButton1->setStyle(radioStyle);
    RadioButton2->setStyle(radioStyle);
    Button1 = MakeDialogButton(this, "Button1", form2_layout::Button1, QStringLiteral("OK"));
    Button2 = MakeDialogButton(this, "Button2", form2_layout::Button2, QStringLiteral("ｷｬﾝｾﾙ"));
    NameControls();
    PassEnterToWindow(*this);

    // Connected after the initial check, and on becoming checked only: neither building the
    // dialog nor clicking the button already checked runs a handler.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) RadioButton2Click();
    });
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
}

void TForm2::NameControls() {
    setAccessibleName(ModeReading());
    setAccessibleDescription(QStringLiteral("出力モードの選択（次の再生から有効）"));
    GroupBox1->setAccessibleName(QStringLiteral("MODE（出力モード）"));
    RadioButton1->setAccessibleName(MonoralReading());
    RadioButton1->setAccessibleDescription(QStringLiteral("左右を混ぜて 1 チャンネルで出力"));
    RadioButton2->setAccessibleName(StereoReading());
    RadioButton2->setAccessibleDescription(QStringLiteral("右と左を別々のチャンネルで出力"));
    Button1->setAccessibleDescription(QStringLiteral("ダイアログを閉じる"));
    Button2->setAccessibleDescription(QStringLiteral("ダイアログを閉じる（選んだモードはそのまま）"));
}

void TForm2::RadioButton1Click() {
    settings_.outputMode = engine::OutputMode::Mono;
    form3_.Edit7->setText(QStringLiteral("MONORAL"));
}

void TForm2::RadioButton2Click() {
    settings_.outputMode = engine::OutputMode::Stereo;
    // An ordinary space, where the field's first text has an ideographic one: both as always shown.
    form3_.Edit7->setText(QStringLiteral(" STEREO"));
}

// Neither button undoes a choice: it took effect when it was clicked.
void TForm2::Button1Click() { hide(); }

void TForm2::Button2Click() { hide(); }

void TForm2::showEvent(QShowEvent* event) {
    // Owned by the generator window but not its transient, so that a window manager which
    // minimises a transient with all it is transient for (openbox) leaves the generator be.
    // Qt has made the native window by now and tells the window manager once this returns.
    if (QWindow* window = windowHandle()) window->setTransientParent(nullptr);
    (RadioButton1->isChecked() ? RadioButton1 : RadioButton2)->setFocus();
    QDialog::showEvent(event);
}

void TForm2::keyPressEvent(QKeyEvent* event) {
    if (PressFocusedButton(*this, *event)) return;
    if (IsEnter(*event)) {
        if (!event->isAutoRepeat()) Button1->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button2->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace ui
