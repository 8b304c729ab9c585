#pragma once

#include <memory>

#include "output/pulse/pulse_connection.h"
#include "output/tone_device.h"

namespace output {

// The tone on the sound server (PulseAudio, or PipeWire's PulseAudio service), at its default
// output, as one signed 16-bit stereo stream "Tone" of the program's client; mono is heard on
// both sides. Where the server refuses the connection, the tone goes to `card` instead.
//
// Nothing here waits on the server; its work is done on the main loop as the server answers:
// - A play is kept until the server has made the stream, and told not to have opened when
//   it has not within 2 s. A stream the server is still making is kept for the next play.
// - A play on a made stream replaces the server's queue from its read position on, so the
//   new sound follows the old without a gap.
// - Stop corks and empties the stream at once; the stream stays 500 ms for a play to come,
//   then goes.
// The server holds a second ahead, so a busy machine does not starve the tone.
class PulseToneDevice final : public ToneDevice {
public:
    PulseToneDevice(std::shared_ptr<PulseConnection> link, std::unique_ptr<ToneDevice> card);
    ~PulseToneDevice() override;
    PulseToneDevice(const PulseToneDevice&) = delete;
    PulseToneDevice& operator=(const PulseToneDevice&) = delete;

    void Listen(ToneListener* listener) override;
    void Play(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play) override;
    void Stop() override;

private:
    struct Device;
    std::shared_ptr<PulseConnection> link_;
    std::unique_ptr<ToneDevice> card_;
    std::unique_ptr<Device> device_;
};

}  // namespace output
