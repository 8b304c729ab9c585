#pragma once

#include <QFont>

namespace ui {

// The font names the windows were designed with.
inline constexpr char PGothic[] = "ＭＳ Ｐゴシック";
inline constexpr char Gothic[] = "@ＭＳ ゴシック";

// Maps the design font names to the IPA Gothic fonts, then Noto CJK; fontconfig alone would
// pick a Latin font.
void InstallFontSubstitutions();

QFont PixelFont(const char* family, int pixelSize);
QFont BoldPixelFont(const char* family, int pixelSize);

}  // namespace ui
