#include "ui/fonts.h"

namespace ui {
namespace {

// Parents before their children, so that each hands on the font it holds.
void KeepFontsUnder(QWidget& parent) {
    for (QWidget* control : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow()) continue;
        if (!control->testAttribute(Qt::WA_SetFont)) {
            QFont font = parent.font();
            font.setResolveMask(QFont::AllPropertiesResolved);
            control->setFont(font);
        }
        KeepFontsUnder(*control);
    }
}

}  // namespace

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

void KeepControlFonts(QWidget& window) { KeepFontsUnder(window); }

QFont BoldPixelFont(const char* family, int pixelSize) {
    QFont font = PixelFont(family, pixelSize);
    font.setBold(true);
    return font;
}

}  // namespace ui
