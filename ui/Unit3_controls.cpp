// The generator window's controls, as designed: positions relative to their parents, sizes in pixels.
#include "ui/Unit3.h"

#include "engine/tone_ranges.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/glyphs.h"

namespace ui {
namespace {

constexpr int SmallButtonFontPixels = 12;
constexpr int QuitButtonFontPixels = 13;
constexpr int LargeFieldFontPixels = 23;
constexpr int SmallFieldFontPixels = 13;

QFont LargeFieldFont() { return BoldPixelFont(Gothic, LargeFieldFontPixels); }

QFont SmallFieldFont() { return PixelFont(PGothic, SmallFieldFontPixels); }

UpDown* MakeAmplitudeUpDown(QWidget* parent, const char* name, QRect rect) {
    auto* upDown = Place<UpDown>(parent, name, rect);
    upDown->SetRange(engine::MinimumAmplitude, engine::MaximumAmplitude);
    upDown->SetIncrement(engine::AmplitudeStep);
    upDown->SetPosition(engine::DefaultAmplitude);
    return upDown;
}

}  // namespace

void TForm3::CreateTopRow() {
    Button2 = MakeButton(this, "Button2", {8, 16, 81, 17}, QStringLiteral("MODE"), SmallButtonFontPixels);
    Edit7 = MakeEdit(this, "Edit7", {8, 40, 81, 23}, Gray, Yellow, font());
    // An ideographic space at first; the mode dialog writes an ordinary one. Both are what
    // users have always seen, so neither is evened out.
    Edit7->setText(QStringLiteral("　STEREO"));
    BitBtn4 = MakeBitBtn(this, "BitBtn4", {120, 8, 49, 25}, PlayGlyph());
    BitBtn5 = MakeBitBtn(this, "BitBtn5", {176, 8, 49, 25}, StopGlyph());
    Button4 = MakeButton(this, "Button4", {296, 48, 49, 17}, QString(), SmallButtonFontPixels);
    Button1 = MakeButton(this, "Button1", {352, 48, 49, 17}, QString(), SmallButtonFontPixels);
    Button3 = MakeButton(this, "Button3", {352, 8, 57, 25}, QStringLiteral("終了"), QuitButtonFontPixels);
}

void TForm3::CreateChannel2() {
    Bevel2 = MakeBevel(this, "Bevel2", {8, 72, 401, 121});
    Panel3 = MakePanel(this, "Panel3", {16, 80, 137, 105}, QString());
    Edit4 = MakeEdit(Panel3, "Edit4", {8, 8, 97, 31}, Gray, Yellow, LargeFieldFont());
    ScrollBar2 = MakeFrequencyBar(Panel3, "ScrollBar2", {8, 40, 97, 12});
    UpDown2 = MakeAmplitudeUpDown(Panel3, "UpDown2", {113, 8, 16, 41});
    BitBtn7 = MakeBitBtn(Panel3, "BitBtn7", {8, 80, 33, 17}, SineGlyph());
    BitBtn8 = MakeBitBtn(Panel3, "BitBtn8", {40, 80, 33, 17}, SquareGlyph());
    BitBtn9 = MakeBitBtn(Panel3, "BitBtn9", {72, 80, 33, 17}, SawtoothGlyph());
    BitBtn10 = MakeBitBtn(Panel3, "BitBtn10", {112, 80, 17, 17}, DotGlyph());
    // Lies over Panel3 where Edit2 lies inside Panel1.
    Edit5 = MakeEdit(this, "Edit5", {24, 136, 121, 21}, Silver, Black, SmallFieldFont());
    Edit5->setReadOnly(true);
    Panel4 = MakePanel(this, "Panel4", {184, 81, 209, 79}, QStringLiteral("Panel4"));
    PaintBox2 = Place<PaintBox>(Panel4, "PaintBox2", {8, 8, 193, 65});
    Label2 = MakeLabel(this, "Label2", {184, 168, 30, 15}, QStringLiteral("振幅"));
    Edit6 = MakeEdit(this, "Edit6", {224, 168, 49, 21}, Gray, Black, SmallFieldFont());
    Edit6->setText(QString::number(engine::DefaultAmplitude));
}

void TForm3::CreateChannel1() {
    Bevel1 = MakeBevel(this, "Bevel1", {8, 200, 401, 121});
    Panel1 = MakePanel(this, "Panel1", {16, 208, 137, 105}, QString());
    Edit1 = MakeEdit(Panel1, "Edit1", {8, 8, 97, 31}, Gray, Yellow, LargeFieldFont());
    ScrollBar1 = MakeFrequencyBar(Panel1, "ScrollBar1", {8, 40, 97, 12});
    UpDown1 = MakeAmplitudeUpDown(Panel1, "UpDown1", {113, 8, 16, 41});
    BitBtn1 = MakeBitBtn(Panel1, "BitBtn1", {8, 80, 33, 17}, SineGlyph());
    BitBtn2 = MakeBitBtn(Panel1, "BitBtn2", {40, 80, 33, 17}, SquareGlyph());
    BitBtn3 = MakeBitBtn(Panel1, "BitBtn3", {72, 80, 33, 17}, SawtoothGlyph());
    BitBtn6 = MakeBitBtn(Panel1, "BitBtn6", {112, 80, 17, 17}, DotGlyph());
    Edit2 = MakeEdit(Panel1, "Edit2", {8, 56, 121, 21}, Silver, Black, SmallFieldFont());
    Panel2 = MakePanel(this, "Panel2", {184, 209, 209, 79}, QString());
    PaintBox1 = Place<PaintBox>(Panel2, "PaintBox1", {8, 8, 193, 65});
    Label1 = MakeLabel(this, "Label1", {184, 296, 30, 15}, QStringLiteral("振幅"));
    Edit3 = MakeEdit(this, "Edit3", {224, 296, 49, 21}, Gray, Black, SmallFieldFont());
    Edit3->setText(QString::number(engine::DefaultAmplitude));
}

void TForm3::CreateBottom() {
    Panel5 = MakePanel(this, "Panel5", {184, 328, 209, 81}, QStringLiteral("Panel5"));
    PaintBox3 = Place<PaintBox>(Panel5, "PaintBox3", {8, 8, 193, 65});
}

}  // namespace ui
