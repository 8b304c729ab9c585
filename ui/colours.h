#pragma once

#include <cstdint>

namespace ui {

// The program's colours as 0xRRGGBB, for the windows and the scope alike.
inline constexpr std::uint32_t Black = 0x000000;
inline constexpr std::uint32_t Gray = 0x808080;
inline constexpr std::uint32_t Silver = 0xC0C0C0;
inline constexpr std::uint32_t White = 0xFFFFFF;
inline constexpr std::uint32_t Yellow = 0xFFFF00;

}  // namespace ui
