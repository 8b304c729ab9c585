/*
 * Creates fonts by family name and pixel size, so text does not grow with the screen's DPI.
 * Substitutions are registered under the same names the fonts are requested by.
 */
#include "ui/fonts.h"

namespace ui {

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QString::fromUtf8(PGothic), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QString::fromUtf8(Gothic), QStringLiteral("IPAGothic"));
}

QFont PixelFont(const char* family, int pixelSize) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelSize);
    return font;
}

QFont BoldPixelFont(const char* family, int pixelSize) {
    QFont font = PixelFont(family, pixelSize);
    font.setBold(true);
    return font;
}

}  // namespace ui
