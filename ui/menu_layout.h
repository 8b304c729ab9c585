#pragma once

#include <QRect>

// Where the menu bar's buttons sit, as designed: relative to the window, in pixels.
namespace ui::form1_layout {

inline constexpr QRect Button1{8, 8, 89, 25};
inline constexpr QRect Button4{448, 8, 73, 25};

}  // namespace ui::form1_layout
