#pragma once

#include <QRect>

// Where the mode dialog's controls sit, as designed: relative to their parents, in pixels.
namespace ui::form2_layout {

// On the dialog
inline constexpr QRect GroupBox1{16, 8, 105, 73};
inline constexpr QRect Button1{144, 16, 65, 25};
inline constexpr QRect Button2{144, 56, 65, 25};
// on GroupBox1
inline constexpr QRect RadioButton1{8, 8, 81, 33};
inline constexpr QRect RadioButton2{8, 40, 81, 25};

}  // namespace ui::form2_layout
