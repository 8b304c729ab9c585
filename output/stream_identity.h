#pragma once

namespace output {

// How the program's sound streams are named on the sound server, so a desktop mixer
// can show, mute or move them.
inline constexpr const char* StreamAppName = "Tone Generator";
inline constexpr const char* StreamIconName = "tonegen";
inline constexpr const char* StreamMediaRole = "music";
inline constexpr const char* ToneStreamName = "Tone";
inline constexpr const char* SoundFileStreamName = "Sound file";

}  // namespace output
