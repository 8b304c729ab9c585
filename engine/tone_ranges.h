#pragma once

#include <cstdint>

namespace engine {

// What the user can set on each channel, and what the generator starts with. The windows,
// what a screen reader is told and the tests all take their numbers from here.
inline constexpr std::int32_t MinimumFrequency = 0;     // Hz
inline constexpr std::int32_t MaximumFrequency = 2000;  // Hz
inline constexpr std::int32_t FrequencyArrowStep = 1;   // Hz
inline constexpr std::int32_t FrequencyPageStep = 10;   // Hz
inline constexpr std::int32_t MinimumAmplitude = 0;     // peak sample value
inline constexpr std::int32_t MaximumAmplitude = 125;   // peak sample value
inline constexpr std::int32_t AmplitudeStep = 5;

inline constexpr std::int32_t DefaultFrequency1 = 400;  // Hz, left
inline constexpr std::int32_t DefaultFrequency2 = 398;  // Hz, right: a 2 Hz beat against the left
inline constexpr std::int32_t DefaultAmplitude = 50;

// What the wavelength readout divides by the frequency.
inline constexpr double SpeedOfSound = 350.0;  // m/s

}  // namespace engine
