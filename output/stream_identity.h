#pragma once

namespace output {

// How the program and its two streams are named on the sound server, so a desktop mixer
// can show, mute or move them: one client, "Tone Generator", with a stream for the tone and
// one for the sound files.
inline constexpr const char* StreamAppName = "Tone Generator";
inline constexpr const char* StreamIconName = "tonegen";
inline constexpr const char* StreamMediaRole = "music";
inline constexpr const char* ToneStreamName = "Tone";
inline constexpr const char* SoundFileStreamName = "Sound file";

}  // namespace output
