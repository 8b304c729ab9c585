#pragma once

#include <memory>

#include "output/audio_backend.h"
#include "output/pulse/pulse_connection.h"

namespace output {

// The tone's device straight on the sound server (PulseAudio, or PipeWire's PulseAudio
// service): device number 0 is the server's default output. Mono and stereo play on one
// signed 16-bit stereo stream, "Tone", of the program's client.
//
// Its timers, on the main loop:
// - Reset stops reading the buffer at once, but empties the server's queue only 40 ms later:
//   a restart's Write within that time replaces the queue from the server's read position
//   on, without a moment of silence between the two sounds.
// - Close leaves the stream open for 500 ms, so the next Open of a restart reuses it; the
//   stream is closed once that time passes with nothing written.
// The next Write cancels both. The server holds a second ahead, so a busy machine does not
// starve the tone.
class PulseToneDevice final : public AudioBackend {
public:
    explicit PulseToneDevice(std::shared_ptr<PulseConnection> link);
    ~PulseToneDevice() override;
    PulseToneDevice(const PulseToneDevice&) = delete;
    PulseToneDevice& operator=(const PulseToneDevice&) = delete;

    bool Open(std::uint32_t deviceNumber, const WaveFormat& format) override;
    bool Write(const LoopBuffer& buffer) override;
    void Reset() override;
    void Close() override;
    bool Unanswered() const override;

private:
    struct Device;
    std::shared_ptr<PulseConnection> link_;
    std::unique_ptr<Device> device_;
};

}  // namespace output
