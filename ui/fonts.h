#pragma once

#include <QFont>
#include <QWidget>

namespace ui {

// The font names the windows were designed with.
inline constexpr char PGothic[] = "ＭＳ Ｐゴシック";
inline constexpr char Gothic[] = "@ＭＳ ゴシック";

// Maps the design font names to the IPA Gothic fonts; fontconfig alone would pick a Latin font.
void InstallFontSubstitutions();

QFont PixelFont(const char* family, int pixelSize);
QFont BoldPixelFont(const char* family, int pixelSize);

// Gives every control of `window` that has no font of its own its parent's, as its own. Under a
// style sheet (one given with -stylesheet, say) Qt gives a control inside another the
// application's font, the platform theme's, rather than its parent's. For the controls built so far.
void KeepControlFonts(QWidget& window);

}  // namespace ui
