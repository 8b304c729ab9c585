// A plain libpulse client at pacat's default buffer, whose queued sound can be replaced: what
// a change costs on a stream that asks nothing of the server, for comparison with the tone.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soak {

class QueueClient {
public:
    // Connects to the default server (PULSE_SERVER) and plays 8-bit stereo at 22,050 Hz with
    // every buffer attribute left to the server, as pacat does unless told otherwise.
    QueueClient();
    ~QueueClient();
    QueueClient(const QueueClient&) = delete;
    QueueClient& operator=(const QueueClient&) = delete;

    bool Ready() const { return stream_ != nullptr; }
    // From now on plays `loop` over and over: written over everything queued and not yet read
    // (PA_SEEK_RELATIVE_ON_READ), so only what the server has already taken still sounds.
    void Replace(std::vector<std::uint8_t> loop);

private:
    static void OnState(pa_context* context, void* self);
    static void OnStreamState(pa_stream* stream, void* self);
    static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
    void Feed(pa_stream* stream, std::size_t bytes, pa_seek_mode_t seek);

    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::vector<std::uint8_t> sound_;
    std::size_t at_ = 0;
};

}  // namespace soak
