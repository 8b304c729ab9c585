/*
 * Wraps one alsa-lib playback stream that is written in whole periods. Open creates it and Setup
 * fixes its format, sizes and start rule; after that the owner offers periods to Write and sleeps
 * in Wait when there is no room. Errors from a write go through Recover, which tells a stream that
 * can continue from one that is lost.
 */
#include "output/alsa/alsa_pcm.h"

#include <cerrno>
#include <mutex>

namespace output {

namespace {

constexpr const char* PcmName = "default";

// alsa-lib prints its own lines for what the program says in one.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

// The handler is global to alsa-lib, so it is set once, ahead of the first open.
void QuietAlsa() {
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&Quiet); });
}

// Each call's error, said once and given back.
#define TONEGEN_ALSA_TRY(call, what)          \
    if (const int error = (call); error < 0) { \
        why = what + AlsaReason(error);       \
        return false;                         \
    }

}  // namespace

// Takes alsa-lib's negative codes, such as -EBUSY, and turns the sign to match errno's names.
std::string AlsaReason(int error) {
    switch (-error) {
        case EBUSY:
        case EAGAIN:
            return "the card is busy: another program has it";
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "there is no such card";
        case EBADFD:
        case EIO:
        case ESHUTDOWN:
            return "the card went away";
        default:
            return snd_strerror(error);
    }
}

std::unique_ptr<AlsaPcm> AlsaPcm::Open(std::string& why) {
    QuietAlsa();
    snd_pcm_t* pcm = nullptr;
    if (const int error = snd_pcm_open(&pcm, PcmName, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK); error < 0) {
        why = AlsaReason(error);
        return nullptr;
    }
    // Owned before Setup runs, so a failure at any step there closes the pcm through the
    // destructor.
    std::unique_ptr<AlsaPcm> opened(new AlsaPcm(pcm));
    if (!opened->Setup(why)) {
        return nullptr;
    }
    return opened;
}

AlsaPcm::~AlsaPcm() { snd_pcm_close(pcm_); }

// Each hardware call narrows the set of configurations left by the one before, and
// snd_pcm_hw_params installs what remains. The software settings follow because they depend on the
// sizes granted.
bool AlsaPcm::Setup(std::string& why) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    const std::string format = "the card does not take 16-bit stereo at 22,050 Hz: ";
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_any(pcm_, hw), format);
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED), format);
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_set_format(pcm_, hw, SND_PCM_FORMAT_S16), format);
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_set_channels(pcm_, hw, Channels), format);
    // Lets alsa-lib convert the rate, so that the exact rate asked for next can be met by a card
    // that lacks it.
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_set_rate_resample(pcm_, hw, 1), format);
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_set_rate(pcm_, hw, Rate, 0), format);
    int direction = 0;
    period_ = PeriodFrames;
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_set_period_size_near(pcm_, hw, &period_, &direction), format);
    // Built on the period granted, not the one asked for: 256 gives 1,024 frames, 300 would give
    // 1,200.
    buffer_ = period_ * Periods;
    TONEGEN_ALSA_TRY(snd_pcm_hw_params_set_buffer_size_near(pcm_, hw, &buffer_), format);
    TONEGEN_ALSA_TRY(snd_pcm_hw_params(pcm_, hw), format);
    // Read back because the `near` calls may settle on other sizes, and Write, Flush and the start
    // threshold count on the real ones.
    snd_pcm_hw_params_get_period_size(hw, &period_, &direction);
    snd_pcm_hw_params_get_buffer_size(hw, &buffer_);

    // Started by the write that fills it: the first sound is the first thing played. A whole
    // number of periods, as the card is written a period at a time.
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    const std::string settings = "cannot set the card up: ";
    TONEGEN_ALSA_TRY(snd_pcm_sw_params_current(pcm_, sw), settings);
    // With a buffer of 1,000 and a period of 256 the threshold is 768. At 1,000 the card would
    // never start: after three periods only 232 frames are free, and Write takes nothing less than
    // a period.
    TONEGEN_ALSA_TRY(snd_pcm_sw_params_set_start_threshold(pcm_, sw, buffer_ / period_ * period_), settings);
    // Makes poll report the card ready only when a whole period fits, so Wait does not return for
    // room that Write would turn down.
    TONEGEN_ALSA_TRY(snd_pcm_sw_params_set_avail_min(pcm_, sw, period_), settings);
    TONEGEN_ALSA_TRY(snd_pcm_sw_params(pcm_, sw), settings);

    const int count = snd_pcm_poll_descriptors_count(pcm_);
    if (count < 0) {
        why = settings + AlsaReason(count);
        return false;
    }
    // One slot more than the card needs; Wait puts the wake-up descriptor in the last.
    polls_.resize(static_cast<std::size_t>(count) + 1);
    TONEGEN_ALSA_TRY(snd_pcm_poll_descriptors(pcm_, polls_.data(), static_cast<unsigned>(count)), settings);
    return true;
}

// `frames` must hold a full period of interleaved stereo, Period() * 2 samples. After any outcome
// but Written the same period is still unplayed.
AlsaPcm::Outcome AlsaPcm::Write(const std::int16_t* frames, std::string& why) {
    const snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
    if (room < 0) {
        return Recover(static_cast<int>(room), why);
    }
    if (static_cast<snd_pcm_uframes_t>(room) < period_) {
        return Outcome::Full;
    }
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, frames, period_);
    if (written == -EAGAIN) {
        return Outcome::Full;
    }
    if (written < 0) {
        return Recover(static_cast<int>(written), why);
    }
    // A period fits, and the card's buffer is a whole number of them.
    return Outcome::Written;
}

// -EPIPE is an underrun and -ESTRPIPE a suspend; both leave a stream that can be used again. Any
// other error counts as a lost card.
AlsaPcm::Outcome AlsaPcm::Recover(int error, std::string& why) {
    if (error == -EPIPE || error == -ESTRPIPE) {
        // A suspended card is resumed (or, if it cannot be, prepared anew) here.
        if (const int failed = snd_pcm_recover(pcm_, error, 1); failed < 0) {
            why = AlsaReason(failed);
            return Outcome::Lost;
        }
        return error == -EPIPE ? Outcome::RanDry : Outcome::Resumed;
    }
    why = AlsaReason(error);
    return Outcome::Lost;
}

void AlsaPcm::Flush() {
    const snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
    // Only a stream that has not started and holds something needs this: one period in a buffer of
    // 1,024 leaves 768 free and is below the start threshold, so it would sit there unheard.
    // Starting an empty stream would underrun at once.
    if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED && room >= 0 && static_cast<snd_pcm_uframes_t>(room) < buffer_) {
        snd_pcm_start(pcm_);
    }
}

void AlsaPcm::Drop() {
    snd_pcm_drop(pcm_);
    // A dropped stream takes no writes until it is prepared; it then starts again by the
    // threshold.
    snd_pcm_prepare(pcm_);
}

void AlsaPcm::Wait(int wake, int timeoutMs) {
    const std::size_t card = polls_.size() - 1;
    // Set afresh on each call, as `wake` is the caller's. It is not read empty here, so it stays
    // readable until someone else does that.
    polls_[card] = {wake, POLLIN, 0};
    if (poll(polls_.data(), polls_.size(), timeoutMs) > 0) {
        // A plugin's own descriptor is taken in here, so the next poll waits again.
        unsigned short events = 0;
        snd_pcm_poll_descriptors_revents(pcm_, polls_.data(), static_cast<unsigned>(card), &events);
    }
}

}  // namespace output
