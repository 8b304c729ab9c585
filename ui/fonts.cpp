#include "ui/fonts.h"

#include <QStringList>

namespace ui {

// Noto CJK where IPA is missing, with its own Latin letters: fontconfig's Latin fallback
// (DejaVu) is too wide for the wavelength's field.
void InstallFontSubstitutions() {
    QFont::insertSubstitutions(QString::fromUtf8(PGothic), QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    QFont::insertSubstitutions(QString::fromUtf8(Gothic),
                               QStringList{QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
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
