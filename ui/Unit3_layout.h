#pragma once

#include <QRect>

// Where the generator window's controls sit, as designed: relative to their parents, in pixels.
namespace ui::form3_layout {

// Top row, on the window
inline constexpr QRect Button2{8, 16, 81, 17};
inline constexpr QRect Edit7{8, 40, 81, 23};
inline constexpr QRect BitBtn4{120, 8, 49, 25};
inline constexpr QRect BitBtn5{176, 8, 49, 25};
inline constexpr QRect Button4{296, 48, 49, 17};
inline constexpr QRect Button1{352, 48, 49, 17};
inline constexpr QRect Button3{352, 8, 57, 25};

// Channel 2, the upper section, on the window
inline constexpr QRect Bevel2{8, 72, 401, 121};
inline constexpr QRect Panel3{16, 80, 137, 105};
inline constexpr QRect Edit5{24, 136, 121, 21};
inline constexpr QRect Panel4{184, 81, 209, 79};
inline constexpr QRect Label2{184, 168, 30, 15};
inline constexpr QRect Edit6{224, 168, 49, 21};
// on Panel3
inline constexpr QRect Edit4{8, 8, 97, 31};
inline constexpr QRect ScrollBar2{8, 40, 97, 12};
inline constexpr QRect UpDown2{113, 8, 16, 41};
inline constexpr QRect BitBtn7{8, 80, 33, 17};
inline constexpr QRect BitBtn8{40, 80, 33, 17};
inline constexpr QRect BitBtn9{72, 80, 33, 17};
inline constexpr QRect BitBtn10{112, 80, 17, 17};
// on Panel4
inline constexpr QRect PaintBox2{8, 8, 193, 65};

// Channel 1, the lower section, on the window
inline constexpr QRect Bevel1{8, 200, 401, 121};
inline constexpr QRect Panel1{16, 208, 137, 105};
inline constexpr QRect Panel2{184, 209, 209, 79};
inline constexpr QRect Label1{184, 296, 30, 15};
inline constexpr QRect Edit3{224, 296, 49, 21};
// on Panel1
inline constexpr QRect Edit1{8, 8, 97, 31};
inline constexpr QRect ScrollBar1{8, 40, 97, 12};
inline constexpr QRect UpDown1{113, 8, 16, 41};
inline constexpr QRect BitBtn1{8, 80, 33, 17};
inline constexpr QRect BitBtn2{40, 80, 33, 17};
inline constexpr QRect BitBtn3{72, 80, 33, 17};
inline constexpr QRect BitBtn6{112, 80, 17, 17};
inline constexpr QRect Edit2{8, 56, 121, 21};
// on Panel2
inline constexpr QRect PaintBox1{8, 8, 193, 65};

// Bottom, on the window
inline constexpr QRect Panel5{184, 328, 209, 81};
// on Panel5
inline constexpr QRect PaintBox3{8, 8, 193, 65};

}  // namespace ui::form3_layout
