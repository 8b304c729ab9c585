#pragma once

namespace output {

// How the program's sound streams are named on the sound server, so a desktop mixer
// can show, mute or move them.
inline constexpr const char* StreamAppName = "Tone Generator";
inline constexpr const char* StreamIconName = "tonegen";
inline constexpr const char* StreamMediaRole = "music";
inline constexpr const char* ToneStreamName = "Tone";
inline constexpr const char* SoundFileStreamName = "Sound file";

// Gives streams opened through SDL the program's icon and role too, through the
// environment that libpulse reads (SDL has no hint for the icon, and its PulseAudio
// driver ignores the role hint); a user's own setting wins. Call it first in main,
// before any thread starts: the environment is not safe to change beside readers.
void NameSoundStreams();

}  // namespace output
