// Every text a field can show fits it, judged by the ink drawn: at each frequency in both
// channels, each amplitude and each mode, with the font the program is given (see main).
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/tone_ranges.h"
#include "tests/ui/fakes.h"
#include "ui/application.h"
#include "ui/fonts.h"

namespace {

// The columns where two pictures of one field differ: the text's ink.
std::pair<int, int> InkColumns(const QImage& with, const QImage& without) {
    int left = with.width();
    int right = -1;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return {left, right};
}

int InkWidth(QLineEdit& field, const QString& text) {
    field.setText(QString());
    const QImage without = field.grab().toImage();
    field.setText(text);
    const auto [left, right] = InkColumns(field.grab().toImage(), without);
    return right - left + 1;
}

// What a field shows of a text, beside what the same text's ink is where it has all the room
// it needs: the same field, as wide as a window.
class Fit {
public:
    explicit Fit(QLineEdit& field) : field_(field), roomy_(field.window()) {
        roomy_.setFont(field.font());
        roomy_.setPalette(field.palette());
        roomy_.setReadOnly(field.isReadOnly());
        roomy_.setGeometry(0, 0, field.window()->width(), field.height());
    }
    // Empty when it fits; else what was cut off, to print.
    std::string Check(const QString& text) {
        field_.setText(text);
        const int shown = InkWidth(field_, text);
        const int whole = InkWidth(roomy_, text);
        if (shown == whole) return {};
        return '"' + text.toStdString() + "\" " + std::to_string(whole) + " px of ink, " + std::to_string(shown) +
               " shown in " + field_.objectName().toStdString() + "; ";
    }

private:
    QLineEdit& field_;
    QLineEdit roomy_;
};

TEST(TextFit, FrequenciesAndWavelengthsAtEveryPosition) {
    fakes::Program p;
    const QSize designed = p.form3.Edit2->size();
    Fit edit1(*p.form3.Edit1), edit2(*p.form3.Edit2), edit4(*p.form3.Edit4), edit5(*p.form3.Edit5);
    std::string cut;
    for (int hz = engine::MinimumFrequency; hz <= engine::MaximumFrequency; ++hz) {
        p.form3.ScrollBar1->setValue(hz);
        p.form3.ScrollBar2->setValue(hz);
        const QString frequency = p.form3.Edit1->text();
        const QString wavelength = p.form3.Edit2->text();
        cut += edit1.Check(frequency) + edit4.Check(frequency) + edit2.Check(wavelength) + edit5.Check(wavelength);
    }
    EXPECT_EQ(cut, "");
    EXPECT_EQ(p.form3.Edit2->size(), designed);
}

TEST(TextFit, AmplitudesAndModes) {
    fakes::Program p;
    Fit edit3(*p.form3.Edit3), edit6(*p.form3.Edit6), edit7(*p.form3.Edit7);
    std::string cut;
    for (int amplitude = engine::MinimumAmplitude; amplitude <= engine::MaximumAmplitude; ++amplitude) {
        cut += edit3.Check(QString::number(amplitude)) + edit6.Check(QString::number(amplitude));
    }
    for (const char* mode : {"　STEREO", " STEREO", "MONORAL"}) cut += edit7.Check(QString::fromUtf8(mode));
    EXPECT_EQ(cut, "");
}

}  // namespace

// TONEGEN_TEST_FONT names the family the design's font names stand for, where it is not the
// package's own (IPA): the next the program chooses, where IPA is missing.
int main(int argc, char* argv[]) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ui::SetUpApplication(app);
    if (const char* family = std::getenv("TONEGEN_TEST_FONT")) {
        for (const char* design : {ui::PGothic, ui::Gothic}) {
            QFont::removeSubstitutions(QString::fromUtf8(design));
            QFont::insertSubstitution(QString::fromUtf8(design), QString::fromUtf8(family));
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
