#include "ui/fonts.h"

namespace ui {

void InstallFontSubstitutions() {
    QFont::insertSubstitution(QString::fromUtf8(PGothic), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QString::fromUtf8(Gothic), QStringLiteral("IPAGothic"));
}

QFont PixelFont(const char* family, int pixelSize) {
    QFont font(QString::fromUtf8(family));
    font.setPixelSize(pixelSize);
    // Every property ours, so that a control takes none from a font a platform theme sets for its
    // class (weight, stretch, spacing): Qt lets such a font fill in what the window's leaves unset.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

QFont BoldPixelFont(const char* family, int pixelSize) {
    QFont font = PixelFont(family, pixelSize);
    font.setBold(true);
    return font;
}

}  // namespace ui
