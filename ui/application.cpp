#include "ui/application.h"

#include "ui/fonts.h"

namespace ui {

void SetUpApplication(QApplication& app) {
    InstallFontSubstitutions();
    app.setQuitOnLastWindowClosed(false);
}

}  // namespace ui
