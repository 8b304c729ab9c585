#pragma once

namespace ui {

// Tells assistive technology what the program's own widget classes are: the menu bar and
// the generator window are windows, the scopes pictures, the up-downs spin boxes with a value,
// the announcer a notification.
void InstallAccessibility();

}  // namespace ui
