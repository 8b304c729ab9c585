#pragma once

#include <QApplication>

namespace ui {

// What the windows expect of the application: the design fonts resolvable, and only the
// menu bar's close ending the event loop.
void SetUpApplication(QApplication& app);

}  // namespace ui
