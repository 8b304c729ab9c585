#pragma once

#include <QApplication>

namespace ui {

// What the windows expect of the application: the design fonts resolvable, their own widget
// classes known to assistive technology, and only the menu bar's close ending the event loop.
void SetUpApplication(QApplication& app);

}  // namespace ui
