/*
 * Prepares a QApplication with font substitutions, accessibility and its rule for quitting.
 */
#include "ui/application.h"

#include "ui/accessibility.h"
#include "ui/fonts.h"

namespace ui {

void SetUpApplication(QApplication& app) {
    InstallFontSubstitutions();
    InstallAccessibility();
    // Closing the last window leaves the event loop running; TForm1::closeEvent quits it
    // explicitly.
    app.setQuitOnLastWindowClosed(false);
}

}  // namespace ui
