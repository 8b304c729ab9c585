#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace output {

// Where a channel of a sound file is meant to be heard.
enum class Speaker {
    Mono,
    FrontLeft,
    FrontRight,
    FrontCenter,
    LowFrequency,
    RearLeft,
    RearRight,
    RearCenter,
    SideLeft,
    SideRight,
    FrontLeftOfCenter,
    FrontRightOfCenter,
    Other,
};

// A sound file's sound as it is handed over: interleaved 32-bit float frames, full scale at
// 1.0, at the file's own rate, one speaker per channel.
struct SoundFormat {
    std::uint32_t rate = 0;  // frames per second
    std::vector<Speaker> speakers;

    std::size_t Channels() const { return speakers.size(); }
    friend bool operator==(const SoundFormat&, const SoundFormat&) = default;
};

// The speakers a file of `channels` channels is taken to have when it names none: the
// order of WAV files.
std::vector<Speaker> UsualSpeakers(std::size_t channels);

// Where the sound-file player plays. Used from the player's thread alone; none of its calls
// waits longer than a sound server that stops answering is given.
class FileOutput {
public:
    virtual ~FileOutput() = default;

    // Ready for sound in `format`. Whatever sounds still goes on until the next Write,
    // whose sound then takes its place without a gap. False when no device opened; the
    // reason is on standard error. A device may open only once the first sound is there
    // to start it with; if it cannot, it is lost from then on.
    virtual bool Open(const SoundFormat& format) = 0;
    // How many frames Write takes now.
    virtual std::size_t Room() = 0;
    virtual void Write(const float* frames, std::size_t count) = 0;
    // Nothing more comes: what was written plays to its end.
    virtual void Finish() = 0;
    // True until what was written has been heard.
    virtual bool Sounding() = 0;
    // Silent at once, and the device let go.
    virtual void Close() = 0;
    // True once the device has gone away under the sound (the server went away), or has not
    // come in time, said on standard error.
    virtual bool Lost() = 0;
};

}  // namespace output
