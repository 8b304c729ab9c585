#pragma once

#include <QWidget>

namespace ui {

// A modal box takes the mouse release away from whatever control is held down under it,
// and that control would go on repeating behind the box. Ends every press held in `window`
// as the release would have: scroll bars stop stepping, repeating buttons stop clicking.
void LetGoOfHeldControls(QWidget& window);

}  // namespace ui
