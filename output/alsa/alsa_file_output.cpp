/*
 * Feeds a sound file's frames into the mix that the card's thread plays. Write folds surplus
 * channels down to two, converts them to the card's rate and goes through Pass, which queues the
 * result and takes hold of the card once enough is queued or the file has ended. If the card is
 * refused at that point, Write and Finish do nothing until the next Open.
 */
#include "output/alsa/alsa_file_output.h"

#include <string>

#include "output/alsa/alsa_pcm.h"

namespace output {

namespace {

constexpr std::size_t PrefillFrames = AlsaPcm::Rate / 5;  // 200 ms
// What the converter may hold back, at the card's rate.
constexpr std::size_t ConverterSlackFrames = 64;

}  // namespace

AlsaFileOutput::AlsaFileOutput(std::shared_ptr<AlsaOutput> card) : card_(std::move(card)) {}

AlsaFileOutput::~AlsaFileOutput() { Close(); }

// Leaves the card alone and so succeeds even without one; a refusal shows later, through Lost.
bool AlsaFileOutput::Open(const SoundFormat& format) {
    format_ = format;
    if (format.Channels() > 2) {
        downmix_.emplace(format.speakers);
    } else {
        downmix_.reset();
    }
    converter_.emplace(format.rate, AlsaPcm::Rate, format.Channels() == 1 ? 1 : 2);
    replacing_ = true;
    refused_ = false;
    return true;
}

// Counted in the file's own frames, rounded down: with 1,000 frames free and a 44,100 Hz file, 936
// remain after the slack, which makes room for 1,872. While replacing_ is set the whole ring
// counts as free, as Pass clears it before the new sound goes in.
std::size_t AlsaFileOutput::Room() {
    std::size_t free = 0;
    card_->Change([&](CardMix& mix) { free = replacing_ ? CardMix::FilesFrames : mix.files.Room(); });
    free = free > ConverterSlackFrames ? free - ConverterSlackFrames : 0;
    return free * format_.rate / AlsaPcm::Rate;
}

void AlsaFileOutput::Write(const float* frames, std::size_t count) {
    if (!converter_ || refused_) {
        return;
    }
    if (downmix_) {
        stereo_.resize(count * 2);
        downmix_->Apply(frames, count, stereo_.data());
        frames = stereo_.data();
    }
    converter_->Put(frames, count);
    Pass(false);
}

void AlsaFileOutput::Finish() {
    if (!converter_ || refused_) {
        return;
    }
    converter_->Finish();
    // A sound shorter than the 4,410 prefill frames starts only through this flag.
    Pass(true);
}

void AlsaFileOutput::Pass(bool last) {
    converted_.clear();
    const std::size_t frames = converter_->Take(converted_);
    // What sounds goes on until the new sound's first frames are there.
    const bool replacing = replacing_ && frames > 0;
    replacing_ = replacing_ && !replacing;
    bool started = false;
    card_->Change([&](CardMix& mix) {
        if (replacing) {
            mix.files.Clear();
        }
        mix.files.Push(converted_.data(), frames);
        mix.files.started = mix.files.started || last || mix.files.Frames() >= PrefillFrames;
        started = mix.files.started;
    });
    // Outside Change, which runs its function under the card's mutex: HoldNow takes that same
    // mutex.
    if (started && !held_) {
        held_ = card_->HoldNow(AlsaOutput::Files);
        refused_ = !held_;
        if (refused_) {
            card_->Change([](CardMix& mix) { mix.files.Clear(); });
        }
    }
}

bool AlsaFileOutput::Sounding() {
    // Frames still gathering before the card is held do not count as sounding.
    if (!held_) {
        return false;
    }
    bool sounding = false;
    card_->Change([&](CardMix& mix) { sounding = mix.files.Frames() > 0; });
    return sounding;
}

void AlsaFileOutput::Close() {
    converter_.reset();
    // Cut short if it still sounds; a sound all handed over plays out what the card holds.
    card_->Silence([](CardMix& mix) {
        // A queue that never started has put nothing in the card, so there is nothing to drop.
        const bool sounding = mix.files.started && mix.files.Frames() > 0;
        mix.files.Clear();
        return sounding;
    });
    if (held_) {
        card_->Release(AlsaOutput::Files);
        held_ = false;
    }
}

// The card that would not open was said at the time.
bool AlsaFileOutput::Lost() {
    if (refused_) {
        return true;
    }
    std::string why;
    const bool lost = held_ && card_->Lost(&why);
    if (lost) {
        card_->Tell("went away: " + why + "; no sound");
    }
    return lost;
}

}  // namespace output
