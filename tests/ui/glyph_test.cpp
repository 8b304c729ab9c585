// The button pictures: the designed pixels at ratio 1, drawn afresh (not a blurred enlargement) at 2.
#include <QImage>
#include <QPushButton>
#include <QSet>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/ui/fakes.h"
#include "ui/glyphs.h"

namespace {

// '#' black, '-' gray, '.' white.
std::vector<std::string> Mask(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Colours are compared exactly, alpha included. Any other one, such as a blended
            // 0xFF808080, becomes '?', which no expected picture contains, so it fails and shows
            // where it lies.
            row += c == 0xFF000000 ? '#' : c == 0xFFFFFFFF ? '.' : c == 0xFFA0A0A4 ? '-' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The size is in logical pixels: a 12 × 12 glyph comes out as 12 × 12 at ratio 1 and as 24 × 24 at
// ratio 2. Converting gives both renderings one pixel format.
QImage Drawn(const ui::Glyph& glyph, qreal ratio) {
    return glyph.icon.pixmap(glyph.size, ratio).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Holds the function and not its result, so the icon is made when the test body runs rather than
// when the cases are listed.
struct WaveCase {
    const char* name;
    std::function<ui::Glyph()> glyph;
    std::vector<std::string> pixels;
    friend void PrintTo(const WaveCase& w, std::ostream* os) { *os << w.name; }
};

class WaveGlyph : public testing::TestWithParam<WaveCase> {};

TEST_P(WaveGlyph, HasTheDesignedPixelsAtRatioOne) {
    // Comparing the rows also checks the picture's size, as a missing or longer row makes the
    // lists unequal.
    EXPECT_EQ(Mask(Drawn(GetParam().glyph(), 1)), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Waves, WaveGlyph,
    testing::Values(
        WaveCase{"Sine", ui::SineGlyph,
                 {"............", "............", "..##........", ".#..#.......", ".#..#.......", "#....#......",
                  "#----#-----#", "......#...#.", "......#...#.", ".......#.#..", "........#...", "............"}},
        WaveCase{"Square", ui::SquareGlyph,
                 {"............", "............", "#######.....", "#.....#.....", "#.....#.....", "#.....#.....",
                  "#-----#----#", "......#....#", "......#....#", "......#....#", "......######", "............"}},
        WaveCase{"Sawtooth", ui::SawtoothGlyph,
                 {"............", "............", ".....##.....", "....#.#.....", "..##..#.....", ".#....#.....",
                  "#-----#---##", "......#..#..", "......#.#...", "......##....", "......#.....", "............"}}),
    [](const testing::TestParamInfo<WaveCase>& info) { return std::string(info.param.name); });

QSet<QRgb> Colours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
    }
    return colours;
}

TEST(GlyphButtons, DrawTheirPicturesAtTwiceTheDensityWithoutBlending) {
    fakes::Program p;
    for (QPushButton* button : p.form3.findChildren<QPushButton*>()) {
        // Buttons that carry no icon have nothing to compare.
        if (button->icon().isNull()) continue;
        const QString name = button->objectName();
        const QPixmap sharp = button->icon().pixmap(button->iconSize(), 2.0);
        // A pixmap's size counts device pixels, so it must be double the logical icon size; the
        // ratio checked next is what keeps it from being painted twice as large.
        EXPECT_EQ(sharp.size(), button->iconSize() * 2) << name.toStdString();
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0) << name.toStdString();
        // The dot is a smooth circle at every ratio; the others have hard edges only, so an
        // enlarged bitmap would show colours between theirs.
        if (name == "BitBtn6" || name == "BitBtn10") continue;
        const QImage once =
            button->icon().pixmap(button->iconSize(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage twice = sharp.toImage().convertToFormat(QImage::Format_ARGB32);
        // A subset test: the denser picture may lack a colour of the plain one but may not add
        // any. If the plain one has only black and white, a single gray pixel from smoothing
        // fails.
        EXPECT_TRUE(Colours(once).contains(Colours(twice))) << name.toStdString();
    }
}

TEST(GlyphButtons, LinesKeepTheirPlaceAndWidthAtRatioTwo) {
    // Each 2 × 2 block of the denser sine is dark where the designed pixel is, give or take
    // the finer steps of the diagonal strokes.
    const ui::Glyph sine = ui::SineGlyph();
    const QImage once = Drawn(sine, 1);
    const QImage twice = Drawn(sine, 2);
    int agree = 0;
    int dark = 0;
    for (int y = 0; y < once.height(); ++y) {
        for (int x = 0; x < once.width(); ++x) {
            const bool darkOnce = once.pixel(x, y) == 0xFF000000;
            // Two of the block's four pixels are sampled, its top left and bottom right. For the
            // designed pixel (5, 3) these are (10, 6) and (11, 7), and one dark pixel is enough.
            const bool darkTwice =
                twice.pixel(2 * x, 2 * y) == 0xFF000000 || twice.pixel(2 * x + 1, 2 * y + 1) == 0xFF000000;
            dark += darkOnce;
            // Counts only designed dark pixels found again; dark ones added elsewhere in the
            // denser picture do not matter here.
            agree += darkOnce && darkTwice;
        }
    }
    // At least 80 percent must agree, reckoned in integers. The designed sine has 18 dark pixels,
    // which makes 144 on the right: 15 found again give 150 and pass, 14 give 140 and fail.
    EXPECT_GE(agree * 10, dark * 8);
}

}  // namespace
