#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ui/painter_canvas.h"
#include "ui/scope_view.h"

namespace {

using engine::SampleTable;
using engine::WaveKind;
using ui::ScopeSource;

constexpr QRgb Untouched = 0xFFFF00FF;  // magenta: what nothing painted over
constexpr QRgb BlackPixel = 0xFF000000;
constexpr QRgb SilverPixel = 0xFFC0C0C0;
constexpr QRgb WhitePixel = 0xFFFFFFFF;

QImage BlankImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Untouched);
    return image;
}

// Rows x columns as text, one character a pixel: '#' painted, '.' untouched.
std::vector<std::string> Mask(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) row += image.pixel(x, y) == Untouched ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

TEST(PainterCanvas, LineToLeavesOutItsEndPointAndRectangleItsRightAndBottomEdges) {
    QImage image = BlankImage(8, 6);
    {
        QPainter painter(&image);
        ui::PainterCanvas canvas(painter);
        canvas.SetPen(ui::White, ui::PenStyle::Solid, 1);
        canvas.MoveTo(0, 0);
        canvas.LineTo(3, 0);  // (0,0) .. (2,0)
        canvas.LineTo(3, 2);  // (3,0) .. (3,1): carries on from the last end point
        canvas.SetBrush(ui::Black);
        canvas.Rectangle(5, 2, 8, 5);  // columns 5..7, rows 2..4
        canvas.MoveTo(0, 5);
        canvas.LineTo(0, 5);  // a line to where it starts draws nothing
    }
    const std::vector<std::string> expected = {
        "####....",
        "...#....",
        ".....###",
        ".....###",
        ".....###",
        "........",
    };
    EXPECT_EQ(Mask(image), expected);
    EXPECT_EQ(image.pixel(6, 3), BlackPixel);  // filled with the brush
    EXPECT_EQ(image.pixel(5, 2), WhitePixel);  // outlined in the pen
}

TEST(PainterCanvas, DottedPenDrawsThreeOnThreeOffFromTheStart) {
    QImage image = BlankImage(14, 3);
    {
        QPainter painter(&image);
        ui::PainterCanvas canvas(painter);
        canvas.SetPen(ui::Silver, ui::PenStyle::Dot, 1);
        canvas.MoveTo(0, 0);
        canvas.LineTo(14, 0);
        canvas.MoveTo(13, 2);
        canvas.LineTo(0, 2);  // backwards: the pattern starts at the line's own start
    }
    EXPECT_EQ(Mask(image)[0], "###...###...##");
    EXPECT_EQ(Mask(image)[1], "..............");
    EXPECT_EQ(Mask(image)[2], ".#...###...###");
}

struct Tables {
    std::unique_ptr<SampleTable> channel1 = std::make_unique<SampleTable>();
    std::unique_ptr<SampleTable> channel2 = std::make_unique<SampleTable>();

    Tables() {
        channel1->fill(0);
        channel2->fill(0);
    }
    Tables(engine::ChannelSettings one, engine::ChannelSettings two) {
        engine::SynthesizeChannels({one, two, engine::OutputMode::Stereo}, *channel1, *channel2);
    }

    // At `ratio` device pixels per logical pixel, as on a scaled screen.
    QImage Draw(ScopeSource source, qreal ratio = 1) const {
        QImage image = BlankImage(static_cast<int>(std::ceil(ui::ScopeWidth * ratio)),
                                  static_cast<int>(std::ceil(ui::ScopeHeight * ratio)));
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        ui::PainterCanvas canvas(painter);
        ui::DrawScope(canvas, source, *channel1, *channel2);
        return image;
    }
};

// Rows of column x where the trace is white, inside the frame.
std::vector<int> WhiteRows(const QImage& image, int x) {
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixel(x, y) == WhitePixel) rows.push_back(y);
    }
    return rows;
}

TEST(DrawScope, FrameGridAndCentreLineOnBlack) {
    const QImage image = Tables().Draw(ScopeSource::Channel1);
    // Row and column 0 belong to nobody; the frame runs from 1 to the last pixel.
    for (int x = 0; x < ui::ScopeWidth; ++x) EXPECT_EQ(image.pixel(x, 0), Untouched) << x;
    for (int y = 0; y < ui::ScopeHeight; ++y) EXPECT_EQ(image.pixel(0, y), Untouched) << y;
    for (int x = 1; x < ui::ScopeWidth; ++x) {
        EXPECT_EQ(image.pixel(x, 1), SilverPixel) << x;
        EXPECT_EQ(image.pixel(x, 64), SilverPixel) << x;
    }
    for (int y = 1; y < ui::ScopeHeight; ++y) EXPECT_EQ(image.pixel(1, y), y == 33 ? WhitePixel : SilverPixel) << y;

    // Centre line on row 33, dotted from x = 1; the trace's start covers (1, 33).
    for (int x = 2; x < 192; ++x) {
        if ((x - 1) % 32 == 0) continue;  // a grid line crosses here
        const bool dot = ((x - 1) / 3) % 2 == 0;
        EXPECT_EQ(image.pixel(x, 33), dot ? SilverPixel : BlackPixel) << x;
    }
    // Verticals drawn upwards from row 65, below the box, so the pattern starts off-screen.
    for (int gridX : {33, 65, 97, 129, 161}) {
        for (int y = 2; y < 64; ++y) {
            if (y == 32 || y == 33) continue;  // the trace and the centre line cross here
            const bool dot = ((65 - y) / 3) % 2 == 0;
            EXPECT_EQ(image.pixel(gridX, y), dot ? SilverPixel : BlackPixel) << gridX << "," << y;
        }
        EXPECT_EQ(image.pixel(gridX + 1, 40), BlackPixel);
    }
    EXPECT_EQ(image.pixel(100, 10), BlackPixel);
}

TEST(DrawScope, ZeroTablesGiveAFlatLineOnRow32) {
    const Tables zeros;
    for (ScopeSource source : {ScopeSource::Channel1, ScopeSource::Channel2, ScopeSource::Sum}) {
        const QImage image = zeros.Draw(source);
        EXPECT_EQ(WhiteRows(image, 1), std::vector<int>{33});
        for (int x = 2; x < ui::ScopeWidth; ++x) EXPECT_EQ(WhiteRows(image, x), std::vector<int>{32}) << x;
    }
}

TEST(DrawScope, SquareAtAmplitude50SitsOnRows20And44) {
    // 100 Hz: entries 1 to 110 are high, 111 to 220 low; entry j is drawn at x = j + 1.
    const Tables tables({100, 50, WaveKind::Square}, {});
    const QImage image = tables.Draw(ScopeSource::Channel1);
    EXPECT_EQ(image.pixel(2, 20), WhitePixel);  // the climb from the centre line ends here
    for (int x = 3; x <= 110; ++x) EXPECT_EQ(WhiteRows(image, x), std::vector<int>{20}) << x;
    for (int x = 113; x < ui::ScopeWidth; ++x) EXPECT_EQ(WhiteRows(image, x), std::vector<int>{44}) << x;
    // The edge between them is drawn, not skipped.
    EXPECT_EQ(image.pixel(111, 20), WhitePixel);
    std::vector<int> edge = WhiteRows(image, 111);
    const std::vector<int> next = WhiteRows(image, 112);
    edge.insert(edge.end(), next.begin(), next.end());
    for (int y = 20; y <= 44; ++y) EXPECT_NE(std::find(edge.begin(), edge.end(), y), edge.end()) << y;
}

TEST(DrawScope, SineAt400HzStartsNearRow31AndSwingsBetween20And44) {
    const Tables tables({400, 50, WaveKind::Sine}, {398, 50, WaveKind::Sine});
    const QImage image = tables.Draw(ScopeSource::Channel1);
    EXPECT_EQ(image.pixel(2, 31), WhitePixel);
    int top = 64;
    int bottom = 0;
    for (int x = 2; x < ui::ScopeWidth; ++x) {
        for (int y : WhiteRows(image, x)) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(top, 20);
    EXPECT_EQ(bottom, 44);
}

TEST(DrawScope, ViewsDrawTheirOwnSource) {
    // Channel 1 high, channel 2 low: each view on its own row, the sum in between.
    const Tables tables({0, 40, WaveKind::Square}, {});
    (*tables.channel2).fill(-20);
    EXPECT_EQ(WhiteRows(tables.Draw(ScopeSource::Channel1), 50), std::vector<int>{22});
    EXPECT_EQ(WhiteRows(tables.Draw(ScopeSource::Channel2), 50), std::vector<int>{37});
    EXPECT_EQ(WhiteRows(tables.Draw(ScopeSource::Sum), 50), std::vector<int>{27});
}

TEST(DrawScope, LoudSumRunsOffTheTopOfTheBox) {
    // 125 + 50 in phase plots 175 / 4 = 43, row -11.
    const Tables tables({1, 125, WaveKind::Square}, {1, 50, WaveKind::Square});
    const QImage image = tables.Draw(ScopeSource::Sum);
    for (int x = 3; x < ui::ScopeWidth; ++x) EXPECT_TRUE(WhiteRows(image, x).empty()) << x;
    // The first segment climbs from the centre line out through the top.
    std::vector<int> rise = WhiteRows(image, 1);
    const std::vector<int> rest = WhiteRows(image, 2);
    rise.insert(rise.end(), rest.begin(), rest.end());
    EXPECT_NE(std::find(rise.begin(), rise.end(), 0), rise.end());
    EXPECT_NE(std::find(rise.begin(), rise.end(), 33), rise.end());
    // Channel 1 alone stays inside: 125 / 4 = 31, row 1.
    EXPECT_EQ(WhiteRows(tables.Draw(ScopeSource::Channel1), 100), std::vector<int>{1});
}

// On a scaled screen the scope keeps its geometry, scaled, and draws every line one device pixel thin.
class ScaledScope : public testing::TestWithParam<qreal> {
protected:
    int Device(int logical) const { return static_cast<int>(std::lround(logical * GetParam())); }
};

TEST_P(ScaledScope, FrameAndTraceAreOneDevicePixelThin) {
    const QImage image = Tables().Draw(ScopeSource::Channel1, GetParam());
    const int left = Device(1);
    const int top = Device(1);
    const int right = Device(ui::ScopeWidth) - 1;
    const int bottom = Device(ui::ScopeHeight) - 1;
    const int middle = Device(100);
    EXPECT_EQ(image.pixel(middle, top - 1), Untouched);
    EXPECT_EQ(image.pixel(middle, top), SilverPixel);
    EXPECT_EQ(image.pixel(middle, top + 1), BlackPixel);
    EXPECT_EQ(image.pixel(middle, bottom - 1), BlackPixel);
    EXPECT_EQ(image.pixel(middle, bottom), SilverPixel);
    EXPECT_EQ(image.pixel(left - 1, Device(10)), Untouched);
    EXPECT_EQ(image.pixel(left, Device(10)), SilverPixel);
    EXPECT_EQ(image.pixel(left + 1, Device(10)), BlackPixel);
    EXPECT_EQ(image.pixel(right, Device(10)), SilverPixel);
    // Zeros: one white pixel a column, on the zero row, once the climb from the centre line is done.
    for (int x = Device(2) + 1; x < right; ++x) EXPECT_EQ(WhiteRows(image, x), std::vector<int>{Device(32)}) << x;
}

TEST_P(ScaledScope, SquareWaveSitsOnItsScaledRows) {
    const Tables tables({100, 50, WaveKind::Square}, {});
    const QImage image = tables.Draw(ScopeSource::Channel1, GetParam());
    for (int x = Device(3); x <= Device(110); ++x) EXPECT_EQ(WhiteRows(image, x), std::vector<int>{Device(20)}) << x;
    for (int x = Device(113); x < Device(ui::ScopeWidth) - 1; ++x) {
        EXPECT_EQ(WhiteRows(image, x), std::vector<int>{Device(44)}) << x;
    }
}

TEST_P(ScaledScope, DotsKeepTheirLengthOnScreen) {
    const QImage image = Tables().Draw(ScopeSource::Channel1, GetParam());
    const int run = Device(3);
    const int row = Device(33);
    for (int x = Device(2) + 1; x < Device(32); ++x) {
        const bool dot = ((x - Device(1)) / run) % 2 == 0;
        EXPECT_EQ(image.pixel(x, row), dot ? SilverPixel : BlackPixel) << x;
        EXPECT_EQ(image.pixel(x, row + 1), BlackPixel) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Ratios, ScaledScope, testing::Values(1.5, 2.0), [](const testing::TestParamInfo<qreal>& info) {
    return info.index == 0 ? "OneAndAHalf" : "Two";
});

}  // namespace
