#pragma once

#include <memory>

#include "output/audio_backend.h"

namespace output {

// The tone's device straight on the sound server (PulseAudio, or PipeWire's PulseAudio
// service): device number 0 is the server's default output. The server holds a deep
// queue, so a busy machine does not starve the tone, and a new block replaces what is
// queued, so a change is heard after the output's own short latency. Mono and stereo
// play on one stereo stream, kept across a Close for a moment so that a restart
// reuses it; it is closed while nothing sounds.
class PulseAudioBackend final : public AudioBackend {
public:
    PulseAudioBackend();
    ~PulseAudioBackend() override;
    PulseAudioBackend(const PulseAudioBackend&) = delete;
    PulseAudioBackend& operator=(const PulseAudioBackend&) = delete;

    bool Open(std::uint32_t deviceNumber, const WaveFormat& format) override;
    bool Write(const LoopBuffer& buffer) override;
    void Reset() override;
    void Close() override;
    bool Unanswered() const override;

private:
    struct Device;
    std::unique_ptr<Device> device_;
};

}  // namespace output
