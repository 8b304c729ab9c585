#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/tone.h"
#include "output/bounded_thread.h"
#include "output/loop_playback.h"
#include "output/reporter.h"
#include "output/sdl/sdl_library.h"
#include "output/sdl/sound_ring.h"

namespace output {

// What the device's callback plays: the tone's loop with the sound files' ring mixed in.
struct SdlMix {
    static constexpr std::size_t FilesFrames = engine::SampleRate;  // a second ahead, as the server holds
    LoopPlayback tone;
    SoundRing files{FilesFrames};
};

// The one owner of SDL's audio, for the tone and the sound files where no sound server
// answers. A thread of its own, "sound card", starts SDL's audio at the first need (never
// before), opens the one device when something is to sound, in the tone's format, and closes
// it once nothing has held it for half a second, so that another program can have a device
// that takes one stream at a time. SDL's audio is started, and its device opened, paused and
// closed, on that thread alone. The mix is set before the device opens, so a card starts
// with the first sound rather than a buffer of silence.
class SdlOutput {
public:
    static constexpr int Rate = engine::SampleRate;  // frames per second, the tone's
    static constexpr int Channels = 2;

    enum User : unsigned { Tone = 1, Files = 2 };

    SdlOutput();
    // Waits a moment for the thread to close the device; one stuck in the sound system is
    // left to end with the process, so the program always ends.
    ~SdlOutput();
    SdlOutput(const SdlOutput&) = delete;
    SdlOutput& operator=(const SdlOutput&) = delete;

    // Called once the device is open (true), or cannot open (false, with the reason): at once
    // on the caller's thread when it is open already, else on the owner's thread. It may
    // call anything here.
    using Answer = std::function<void(bool opened, const std::string& reason)>;
    // Held for `user` until Release, opened if need be; returns at once.
    void Hold(User user, Answer answer);
    // The same, for a caller that may wait: false with the reason told to `report` when the
    // device cannot open, and then not held.
    bool HoldNow(User user, Reporter& report);
    void Release(User user);
    // True once the device has gone away under its holders.
    bool Lost();
    // Runs `change` on the mix with the callback held off; while the device opens, once it
    // has, so the caller may wait that long.
    void Change(const std::function<void(SdlMix&)>& change);
    // The same without waiting: a change posted while the device opens is made once it has.
    void Post(std::function<void(SdlMix&)> change);

private:
    struct Owner;
    std::shared_ptr<Owner> owner_;
    BoundedThread thread_;
};

}  // namespace output
