/*
 * Feeds sound files into the mix that SdlOutput's device plays. Open makes a converter for the
 * file's format; Write and Finish put float samples into it, and Pass moves what comes out into
 * the mix's ring and takes hold of the device once enough is queued. The ring is shared with the
 * audio callback, so it is touched only inside Change. Open comes before Room and Write, and Close
 * gives up both queue and device.
 */
#include "output/sdl/sdl_file_output.h"

#include <algorithm>
#include <string>

namespace output {

namespace {

constexpr std::size_t PrefillFrames = SdlOutput::Rate / 5;     // 200 ms
// Pushed after a sound's end: the converter holds back the last of a sound it resamples
// until more follows, and gives nothing more when flushed.
constexpr std::size_t EndPaddingFrames = SdlOutput::Rate / 10;  // 100 ms
// What the converter may hold back, at the device's rate.
constexpr std::size_t ConverterSlackFrames = 1024;

std::size_t DeviceChannelsFor(const SoundFormat& format) { return format.Channels() == 1 ? 1 : 2; }

}  // namespace

SdlFileOutput::SdlFileOutput(std::shared_ptr<SdlOutput> sdl) : sdl_(std::move(sdl)) {}

SdlFileOutput::~SdlFileOutput() { Close(); }

bool SdlFileOutput::Open(const SoundFormat& format) {
    std::string why;
    const SdlLibrary* sdl = SdlLibrary::Load(why);
    if (sdl == nullptr) {
        report_.Report("cannot open the audio device", "cannot load SDL: " + why);
        return false;
    }
    sdlCalls_ = sdl;
    const auto channels = static_cast<Uint8>(DeviceChannelsFor(format));
    converter_ = {sdl->SDL_NewAudioStream(AUDIO_F32SYS, channels, static_cast<int>(format.rate), AUDIO_S16SYS,
                                          SdlOutput::Channels, SdlOutput::Rate),
                  sdl->SDL_FreeAudioStream};
    if (!converter_) {
        report_.Report("cannot convert the sound", sdl->SDL_GetError());
        Close();
        return false;
    }
    format_ = format;
    if (format.Channels() > 2) {
        downmix_.emplace(format.speakers);
    } else {
        downmix_.reset();
    }
    // Whatever is still in the ring plays on until Pass has frames to put in its place.
    replacing_ = true;
    refused_ = false;
    return true;
}

std::size_t SdlFileOutput::Room() {
    std::size_t free = 0;
    // A ring about to be cleared counts as empty.
    sdl_->Change([&](SdlMix& mix) { free = replacing_ ? SdlMix::FilesFrames : mix.files.Room(); });
    free = free > ConverterSlackFrames ? free - ConverterSlackFrames : 0;
    // From device frames to the sound's own: 4800 free at the device give 2400 for a sound at half
    // its rate. Multiplied first, so that the division loses less than one frame.
    return free * format_.rate / SdlOutput::Rate;
}

void SdlFileOutput::Write(const float* frames, std::size_t count) {
    if (!converter_ || refused_) {
        return;
    }
    const float* sound = frames;
    std::size_t channels = format_.Channels();
    if (downmix_) {
        stereo_.resize(count * 2);
        downmix_->Apply(frames, count, stereo_.data());
        sound = stereo_.data();
        channels = 2;
    }
    sdlCalls_->SDL_AudioStreamPut(converter_.get(), sound, static_cast<int>(count * channels * sizeof(float)));
    Pass(false);
}

void SdlFileOutput::Finish() {
    if (!converter_ || refused_) {
        return;
    }
    // Zeros, hence silence, at the sound's own rate and in the channels the converter takes, which
    // after a downmix are two.
    const std::vector<float> padding(EndPaddingFrames * format_.rate / SdlOutput::Rate * DeviceChannelsFor(format_));
    sdlCalls_->SDL_AudioStreamPut(converter_.get(), padding.data(), static_cast<int>(padding.size() * sizeof(float)));
    sdlCalls_->SDL_AudioStreamFlush(converter_.get());
    Pass(true);
}

void SdlFileOutput::Pass(bool last) {
    converted_.resize(static_cast<std::size_t>(sdlCalls_->SDL_AudioStreamAvailable(converter_.get())) /
                      sizeof(std::int16_t));
    const int got = sdlCalls_->SDL_AudioStreamGet(converter_.get(), converted_.data(),
                                       static_cast<int>(converted_.size() * sizeof(std::int16_t)));
    // Bytes to samples to frames; an error, which is negative, counts as no frames.
    const std::size_t frames = got > 0 ? static_cast<std::size_t>(got) / sizeof(std::int16_t) / SdlOutput::Channels : 0;
    // What sounds goes on until the new sound's first frames are there.
    const bool replacing = replacing_ && frames > 0;
    replacing_ = replacing_ && !replacing;
    bool started = false;
    sdl_->Change([&](SdlMix& mix) {
        // Cleared and refilled within one Change, so the callback cannot meet an empty ring in
        // between.
        if (replacing) {
            mix.files.Clear();
        }
        mix.files.Push(converted_.data(), frames);
        // The last pass also starts a sound too short to reach PrefillFrames.
        mix.files.started = mix.files.started || last || mix.files.Frames() >= PrefillFrames;
        started = mix.files.started;
    });
    // Outside Change, which holds the mutex that HoldNow needs. This can block the caller until
    // the device has opened or the wait runs out.
    if (started && !held_) {
        held_ = sdl_->HoldNow(SdlOutput::Files, report_);
        // Write and Finish then do nothing until the next Open.
        refused_ = !held_;
        if (refused_) {
            sdl_->Change([](SdlMix& mix) { mix.files.Clear(); });
        }
    }
}

bool SdlFileOutput::Sounding() {
    if (!held_) {
        return false;
    }
    bool sounding = false;
    sdl_->Change([&](SdlMix& mix) { sounding = mix.files.Frames() > 0; });
    return sounding;
}

void SdlFileOutput::Close() {
    converter_.reset();
    sdl_->Change([](SdlMix& mix) { mix.files.Clear(); });
    // Only a hold that was granted is released here; a refused one was already given back by
    // HoldNow.
    if (held_) {
        sdl_->Release(SdlOutput::Files);
        held_ = false;
    }
}

// The device that would not open was said at the time.
bool SdlFileOutput::Lost() {
    if (refused_) {
        return true;
    }
    const bool lost = held_ && sdl_->Lost();
    if (lost) {
        report_.Report("the sound device went away", "the file stopped");
    }
    return lost;
}

}  // namespace output
