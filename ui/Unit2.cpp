#include "ui/Unit2.h"

#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/outer_size.h"

namespace ui {
namespace {

constexpr QPoint WindowPosition{202, 135};
constexpr QSize OuterWindowSize{242, 126};
constexpr int WindowFontPixels = 12;

}  // namespace

TForm2::TForm2(engine::ToneSettings& settings, TForm3& form3) : settings_(settings), form3_(form3) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("MODE"));
    move(WindowPosition);
    new OuterSize(*this, OuterWindowSize);
    setFont(PixelFont(PGothic, WindowFontPixels));

    GroupBox1 = Place<QGroupBox>(this, "GroupBox1", {16, 8, 105, 73});
    GroupBox1->setTitle(QStringLiteral("MODE"));
    RadioButton1 = Place<QRadioButton>(GroupBox1, "RadioButton1", {8, 8, 81, 33});
    RadioButton1->setText(QStringLiteral("MONORAL"));
    RadioButton2 = Place<QRadioButton>(GroupBox1, "RadioButton2", {8, 40, 81, 25});
    RadioButton2->setText(QStringLiteral("STEREO"));
    RadioButton2->setChecked(true);
    Button1 = Place<QPushButton>(this, "Button1", {144, 16, 65, 25});
    Button1->setText(QStringLiteral("OK"));
    Button2 = Place<QPushButton>(this, "Button2", {144, 56, 65, 25});
    Button2->setText(QStringLiteral("ｷｬﾝｾﾙ"));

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

void TForm2::RadioButton1Click() {
    settings_.outputMode = engine::OutputMode::Mono;
    form3_.Edit7->setText(QStringLiteral("MONORAL"));
}

void TForm2::RadioButton2Click() {
    settings_.outputMode = engine::OutputMode::Stereo;
    form3_.Edit7->setText(QStringLiteral(" STEREO"));
}

// Neither button undoes a choice: it took effect when it was clicked.
void TForm2::Button1Click() { hide(); }

void TForm2::Button2Click() { hide(); }

}  // namespace ui
