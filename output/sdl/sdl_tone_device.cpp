#include "output/sdl/sdl_tone_device.h"

#include <string>

namespace output {

SdlToneDevice::SdlToneDevice(std::shared_ptr<SdlOutput> sdl) : sdl_(std::move(sdl)) {}

SdlToneDevice::~SdlToneDevice() { Close(); }

bool SdlToneDevice::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    if (open_) {
        if (!sdl_->Lost()) {
            report_.Report("cannot open the audio device", "it is already open");
            return false;
        }
        // A lost device no longer counts as open: held again, it opens anew.
        sdl_->Release(SdlOutput::Tone);
        open_ = false;
    }
    if (deviceNumber != FirstDevice) {
        report_.Report("cannot open the audio device", "there is no playback device number " + std::to_string(deviceNumber));
        return false;
    }
    if (!Playable(format) || format.samplesPerSec != SdlOutput::Rate) {
        report_.Report("cannot open the audio device", "only 8-bit PCM at 22,050 Hz in one or two channels is supported");
        return false;
    }
    if (!sdl_->Hold(SdlOutput::Tone, report_)) {
        return false;
    }
    open_ = true;
    channels_ = format.channels;
    return true;
}

bool SdlToneDevice::Write(const LoopBuffer& buffer) {
    if (!open_ || buffer.data == nullptr || buffer.length == 0) {
        report_.Report("cannot play", "no open device or no data");
        return false;
    }
    const LoopPlayback playback = PlaybackOf(buffer, channels_);
    sdl_->Change([&](SdlMix& mix) { mix.tone = playback; });
    return true;
}

void SdlToneDevice::Reset() {
    sdl_->Change([](SdlMix& mix) { mix.tone = LoopPlayback{}; });
}

void SdlToneDevice::Close() {
    if (open_) {
        Reset();
        sdl_->Release(SdlOutput::Tone);
        open_ = false;
    }
}

}  // namespace output
