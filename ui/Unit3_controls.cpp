// The generator window's controls, made and placed where its layout puts them.
#include "ui/Unit3.h"

#include "engine/tone_ranges.h"
#include "ui/Unit3_layout.h"
#include "ui/controls.h"
#include "ui/fonts.h"
#include "ui/glyphs.h"

namespace ui {
namespace {

// Pixels, not points, so the captions keep their size against a layout that is itself in pixels.
constexpr int SmallButtonFontPixels = 12;
constexpr int QuitButtonFontPixels = 13;
constexpr int LargeFieldFontPixels = 23;
constexpr int SmallFieldFontPixels = 13;

// Qt's line edit keeps 2 px of its own between the frame and the text on each side. The
// wavelength's longest text, "波長:  350.0000 (m)", needs them within its 121-px field, and the
// mode field's "MONORAL" within its 81 px; neither field moves or grows.
constexpr int LineEditInnerMarginPixels = 2;

void UseTheWholeWidth(QLineEdit* field) {
    field->setTextMargins(-LineEditInnerMarginPixels, 0, -LineEditInnerMarginPixels, 0);
}

// Built afresh on each call, so that no QFont comes into being before the application object,
// which Qt needs first.
QFont LargeFieldFont() { return BoldPixelFont(Gothic, LargeFieldFontPixels); }

QFont SmallFieldFont() { return PixelFont(PGothic, SmallFieldFontPixels); }

// Its 17 letters a tenth of a pixel closer, the glyphs as they are: the 120 px of ink of the
// longest text would otherwise miss one column of the 119 px within the frame.
constexpr qreal WavelengthLetterSpacingPixels = -0.1;

QFont WavelengthFont() {
    QFont font = SmallFieldFont();
    font.setLetterSpacing(QFont::AbsoluteSpacing, WavelengthLetterSpacingPixels);
    return font;
}

// Gives both channels the same range, step and starting position. It connects no signal, so the
// starting amplitude has to be written separately into the number field beside each channel's
// label.
UpDown* MakeAmplitudeUpDown(QWidget* parent, const char* name, QRect rect) {
    auto* upDown = Place<UpDown>(parent, name, rect);
    upDown->SetRange(engine::MinimumAmplitude, engine::MaximumAmplitude);
    upDown->SetIncrement(engine::AmplitudeStep);
    upDown->SetPosition(engine::DefaultAmplitude);
    return upDown;
}

}  // namespace

void TForm3::CreateTopRow() {
    Button2 = MakeButton(this, "Button2", form3_layout::Button2, QStringLiteral("MODE"), SmallButtonFontPixels);
    Edit7 = MakeEdit(this, "Edit7", form3_layout::Edit7, Gray, Yellow, font());
    // An ideographic space at first; the mode dialog writes an ordinary one. Both are what
    // users have always seen, so neither is evened out.
    Edit7->setText(QStringLiteral("　STEREO"));
    UseTheWholeWidth(Edit7);
    BitBtn4 = MakeBitBtn(this, "BitBtn4", form3_layout::BitBtn4, PlayGlyph());
    BitBtn5 = MakeBitBtn(this, "BitBtn5", form3_layout::BitBtn5, StopGlyph());
    Button4 = MakeButton(this, "Button4", form3_layout::Button4, QString(), SmallButtonFontPixels);
    Button1 = MakeButton(this, "Button1", form3_layout::Button1, QString(), SmallButtonFontPixels);
    Button3 = MakeButton(this, "Button3", form3_layout::Button3, QStringLiteral("終了"), QuitButtonFontPixels);
}

void TForm3::CreateChannel2() {
    Bevel2 = MakeBevel(this, "Bevel2", form3_layout::Bevel2);
    Panel3 = MakePanel(this, "Panel3", form3_layout::Panel3, QString());
    Edit4 = MakeEdit(Panel3, "Edit4", form3_layout::Edit4, Gray, Yellow, LargeFieldFont());
    ScrollBar2 = MakeFrequencyBar(Panel3, "ScrollBar2", form3_layout::ScrollBar2);
    UpDown2 = MakeAmplitudeUpDown(Panel3, "UpDown2", form3_layout::UpDown2);
    BitBtn7 = MakeBitBtn(Panel3, "BitBtn7", form3_layout::BitBtn7, SineGlyph());
    BitBtn8 = MakeBitBtn(Panel3, "BitBtn8", form3_layout::BitBtn8, SquareGlyph());
    BitBtn9 = MakeBitBtn(Panel3, "BitBtn9", form3_layout::BitBtn9, SawtoothGlyph());
    BitBtn10 = MakeBitBtn(Panel3, "BitBtn10", form3_layout::BitBtn10, DotGlyph());
    // Lies over Panel3 where Edit2 lies inside Panel1.
    Edit5 = MakeEdit(this, "Edit5", form3_layout::Edit5, Silver, Black, WavelengthFont());
    Edit5->setReadOnly(true);
    UseTheWholeWidth(Edit5);
    Panel4 = MakePanel(this, "Panel4", form3_layout::Panel4, QStringLiteral("Panel4"));
    PaintBox2 = Place<PaintBox>(Panel4, "PaintBox2", form3_layout::PaintBox2);
    Label2 = MakeLabel(this, "Label2", form3_layout::Label2, QStringLiteral("振幅"));
    Edit6 = MakeEdit(this, "Edit6", form3_layout::Edit6, Gray, Black, SmallFieldFont());
    Edit6->setText(QString::number(engine::DefaultAmplitude));
}

void TForm3::CreateChannel1() {
    Bevel1 = MakeBevel(this, "Bevel1", form3_layout::Bevel1);
    Panel1 = MakePanel(this, "Panel1", form3_layout::Panel1, QString());
    Edit1 = MakeEdit(Panel1, "Edit1", form3_layout::Edit1, Gray, Yellow, LargeFieldFont());
    ScrollBar1 = MakeFrequencyBar(Panel1, "ScrollBar1", form3_layout::ScrollBar1);
    UpDown1 = MakeAmplitudeUpDown(Panel1, "UpDown1", form3_layout::UpDown1);
    BitBtn1 = MakeBitBtn(Panel1, "BitBtn1", form3_layout::BitBtn1, SineGlyph());
    BitBtn2 = MakeBitBtn(Panel1, "BitBtn2", form3_layout::BitBtn2, SquareGlyph());
    BitBtn3 = MakeBitBtn(Panel1, "BitBtn3", form3_layout::BitBtn3, SawtoothGlyph());
    BitBtn6 = MakeBitBtn(Panel1, "BitBtn6", form3_layout::BitBtn6, DotGlyph());
    Edit2 = MakeEdit(Panel1, "Edit2", form3_layout::Edit2, Silver, Black, WavelengthFont());
    UseTheWholeWidth(Edit2);
    Panel2 = MakePanel(this, "Panel2", form3_layout::Panel2, QString());
    PaintBox1 = Place<PaintBox>(Panel2, "PaintBox1", form3_layout::PaintBox1);
    Label1 = MakeLabel(this, "Label1", form3_layout::Label1, QStringLiteral("振幅"));
    Edit3 = MakeEdit(this, "Edit3", form3_layout::Edit3, Gray, Black, SmallFieldFont());
    Edit3->setText(QString::number(engine::DefaultAmplitude));
}

// Starts at 328, just below Bevel1, whose last row is 200 + 121 - 1 = 320.
void TForm3::CreateBottom() {
    Panel5 = MakePanel(this, "Panel5", form3_layout::Panel5, QStringLiteral("Panel5"));
    PaintBox3 = Place<PaintBox>(Panel5, "PaintBox3", form3_layout::PaintBox3);
}

}  // namespace ui
