#pragma once

#include <alsa/asoundlib.h>
#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tone.h"

namespace output {

// The card's `default` pcm, opened for the tone's format: signed 16-bit stereo at 22,050 Hz,
// which alsa-lib converts where the card wants another (the plug in front of every Debian
// default, and a user's own ~/.asoundrc, dmix included). Non-blocking, so a card that another
// program holds is said at once rather than waited for, and the writer can wake for news.
// It starts only once its whole buffer is written, so it never plays silence before the first
// sound. Owned and used by one thread.
class AlsaPcm {
public:
    static constexpr unsigned Rate = engine::SampleRate;  // frames per second
    static constexpr unsigned Channels = 2;
    // 12 ms; four in the card, 46 ms: a change is heard that soon, and a writer held up for
    // less than that is not heard at all.
    static constexpr snd_pcm_uframes_t PeriodFrames = 256;
    static constexpr unsigned Periods = 4;

    // What a write came to.
    enum class Outcome {
        Written,  // all of it
        Full,     // nothing taken: no room yet
        RanDry,   // an underrun, recovered: the card starts anew once full; nothing taken
        Resumed,  // back from a suspend; nothing taken
        Lost,     // the card went away, `why` says how; nothing more is taken
    };

    // Null, with the reason in `why`, when it cannot be opened in that format.
    static std::unique_ptr<AlsaPcm> Open(std::string& why);
    ~AlsaPcm();
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    snd_pcm_uframes_t Period() const { return period_; }
    // One period of frames, whole or not at all.
    Outcome Write(const std::int16_t* frames, std::string& why);
    // Nothing more comes for now: what was written plays out, however little.
    void Flush();
    // Silent at once: what the card holds is thrown away.
    void Drop();
    // Waits until the card takes a period, `wake` is readable, or `timeoutMs` has passed.
    void Wait(int wake, int timeoutMs);

private:
    explicit AlsaPcm(snd_pcm_t* pcm) : pcm_(pcm) {}
    bool Setup(std::string& why);
    Outcome Recover(int error, std::string& why);

    snd_pcm_t* pcm_;
    snd_pcm_uframes_t period_ = PeriodFrames;
    snd_pcm_uframes_t buffer_ = PeriodFrames * Periods;
    std::vector<pollfd> polls_;  // the card's descriptors, then the wake-up's
};

// Why alsa-lib failed, in words a user can act on.
std::string AlsaReason(int error);

}  // namespace output
