#pragma once

#include <cstdint>

#include "output/wave_format.h"

namespace output {

// What became of a play, told once its call has long returned.
struct ToneNews {
    enum class What {
        Sounding,    // the sound is on its way to the speaker
        NotOpened,   // no device took it: the server refused, is silent, or linked no stream
        NotWritten,  // the device took it, then could not be handed the sound
    };
    std::uint64_t play;  // as numbered by Play
    What what;
};

// Hears a device's news on the device's own thread; returns at once.
class ToneListener {
public:
    virtual ~ToneListener() = default;
    virtual void Heard(const ToneNews& news) = 0;
};

// The tone's sound device, the desktop's default output, with the verbs the program means.
// Every call returns at once: what the sound server or the card has to do happens on their
// own threads, and what becomes of a play is told to the listener afterwards. The reason
// of a failure goes to standard error.
class ToneDevice {
public:
    virtual ~ToneDevice() = default;

    // Who hears the news from now on; null for no one. No news is told after this returns
    // to a listener it replaced.
    virtual void Listen(ToneListener* listener) = 0;
    // `buffer` in place of whatever sounds, without a gap between the two. It is read until
    // the next Play or Stop returns, and must not change before. `play` numbers it in the news.
    virtual void Play(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play) = 0;
    // Silent at once; the buffer is not read once this returns.
    virtual void Stop() = 0;
};

}  // namespace output
