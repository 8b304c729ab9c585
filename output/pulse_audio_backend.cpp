#include "output/pulse_audio_backend.h"

#include <string>

#include "output/loop_playback.h"
#include "output/pulse_connection.h"
#include "output/pulse_timer.h"

namespace output {

namespace {

constexpr std::uint32_t QueueMilliseconds = 1000;       // what the server holds for us
constexpr std::uint32_t OutputLatencyMilliseconds = 20;  // what the output renders ahead
constexpr pa_usec_t IdleCloseMicroseconds = 500'000;     // a stream kept for the next restart
// A stop empties the server's queue only after this: a restart writes its new block
// within it, replacing the queue seamlessly, where an empty queue in between would be
// heard as a moment of silence.
constexpr pa_usec_t StopFlushMicroseconds = 40'000;

std::uint32_t BytesFor(std::uint32_t rate, std::uint32_t milliseconds) {
    return rate * PulseConnection::FrameBytes * milliseconds / 1000;
}

bool Playable(const WaveFormat& format) {
    return format.formatTag == PcmFormatTag && format.bitsPerSample == 8 &&
           (format.channels == 1 || format.channels == 2) && format.samplesPerSec > 0;
}

}  // namespace

// Touched only with the main loop locked: the server's requests for more sound arrive
// on the main loop's thread.
struct PulseAudioBackend::Device {
    PulseConnection link;
    LoopPlayback playback;  // read by Feed until a Reset
    bool open = false;
    PulseTimer idleClose{[](void* self) { static_cast<Device*>(self)->CloseStream(); }, this};
    PulseTimer pendingFlush{[](void* self) { static_cast<Device*>(self)->Flush(); }, this};

    static void OnWritable(pa_stream* stream, std::size_t, void* self) {
        static_cast<Device*>(self)->Feed(pa_stream_writable_size(stream), PA_SEEK_RELATIVE);
    }
    void Feed(std::size_t bytes, pa_seek_mode_t seek);
    void Flush();
    void CloseStream();
};

// Hands the server up to `bytes` more of the loop, the first of it at `seek`.
void PulseAudioBackend::Device::Feed(std::size_t bytes, pa_seek_mode_t seek) {
    constexpr std::size_t FrameBytes = PulseConnection::FrameBytes;
    bytes -= bytes % FrameBytes;
    while (bytes > 0 && !Finished(playback)) {
        void* chunk = nullptr;
        std::size_t room = bytes;
        if (pa_stream_begin_write(link.stream.get(), &chunk, &room) < 0 || chunk == nullptr) {
            return;
        }
        room -= room % FrameBytes;
        const std::size_t filled =
            CopyStereoS16FromLoop(playback, static_cast<std::int16_t*>(chunk), room / sizeof(std::int16_t)) *
            sizeof(std::int16_t);
        if (filled == 0) {
            pa_stream_cancel_write(link.stream.get());
            return;
        }
        pa_stream_write(link.stream.get(), chunk, filled, nullptr, 0, seek);
        seek = PA_SEEK_RELATIVE;
        bytes -= filled;
    }
}

// Corked as well as emptied: a running stream with nothing queued is filled by the server,
// and not every server fills it with silence.
void PulseAudioBackend::Device::Flush() {
    if (link.StreamReady()) {
        for (pa_operation* op : {pa_stream_cork(link.stream.get(), 1, nullptr, nullptr),
                                 pa_stream_flush(link.stream.get(), nullptr, nullptr)}) {
            if (op != nullptr) {
                pa_operation_unref(op);
            }
        }
    }
}

void PulseAudioBackend::Device::CloseStream() {
    pendingFlush.Cancel();
    link.CloseStream();
}

PulseAudioBackend::PulseAudioBackend() : device_(std::make_unique<Device>()) { device_->link.Start(); }

bool PulseAudioBackend::Unanswered() const {
    if (!device_->link.loop) {
        return false;
    }
    MainloopLock lock(device_->link.loop.get());
    return device_->link.Unanswered();
}

PulseAudioBackend::~PulseAudioBackend() {
    if (!device_->link.loop) {
        return;
    }
    MainloopLock lock(device_->link.loop.get());
    device_->idleClose.Cancel();
    device_->CloseStream();
    device_->link.context.reset();
}

bool PulseAudioBackend::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    Device& d = *device_;
    if (!d.link.loop) {
        d.link.Report("cannot open the audio device", "the sound server's client did not start");
        return false;
    }
    MainloopLock lock(d.link.loop.get());
    // A stream lost with its server no longer holds the device: the next play opens it anew.
    if (d.open && d.link.StreamReady()) {
        d.link.Report("cannot open the audio device", "it is already open");
        return false;
    }
    d.open = false;
    if (deviceNumber != FirstDevice) {
        d.link.Report("cannot open the audio device", "there is no playback device number " + std::to_string(deviceNumber));
        return false;
    }
    if (!Playable(format)) {
        d.link.Report("cannot open the audio device", "only 8-bit PCM in one or two channels is supported");
        return false;
    }
    d.idleClose.Cancel();
    const std::uint32_t rate = format.samplesPerSec;
    if (!d.link.Connect() || !d.link.OpenStream(rate, BytesFor(rate, QueueMilliseconds),
                                                BytesFor(rate, OutputLatencyMilliseconds), &Device::OnWritable, &d)) {
        return false;
    }
    d.playback = PlaybackOf(LoopBuffer{}, format.channels);
    d.open = true;
    d.link.Reported();
    return true;
}

bool PulseAudioBackend::Write(const LoopBuffer& buffer) {
    Device& d = *device_;
    if (!d.link.loop) {
        return false;
    }
    MainloopLock lock(d.link.loop.get());
    if (!d.open || buffer.data == nullptr || buffer.length == 0) {
        d.link.Report("cannot play", "no open device or no data");
        return false;
    }
    if (!d.link.StreamReady()) {
        d.link.Report("cannot play", d.link.ContextError());
        return false;
    }
    d.pendingFlush.Cancel();
    d.playback = PlaybackOf(buffer, d.playback.channels);
    // Whatever is still queued is replaced from the server's read position on.
    d.Feed(BytesFor(d.link.streamRate, QueueMilliseconds), PA_SEEK_RELATIVE_ON_READ);
    if (pa_stream_is_corked(d.link.stream.get()) == 1) {
        if (pa_operation* op = pa_stream_cork(d.link.stream.get(), 0, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
    }
    return true;
}

void PulseAudioBackend::Reset() {
    Device& d = *device_;
    if (!d.link.loop) {
        return;
    }
    MainloopLock lock(d.link.loop.get());
    d.playback = PlaybackOf(LoopBuffer{}, d.playback.channels);
    if (d.link.StreamReady() && !d.pendingFlush.Pending()) {
        d.pendingFlush.Start(d.link.Api(), d.link.context.get(), StopFlushMicroseconds);
    }
}

void PulseAudioBackend::Close() {
    Device& d = *device_;
    if (!d.link.loop) {
        return;
    }
    MainloopLock lock(d.link.loop.get());
    d.playback = PlaybackOf(LoopBuffer{}, d.playback.channels);
    d.open = false;
    if (d.link.stream) {
        d.idleClose.Start(d.link.Api(), d.link.context.get(), IdleCloseMicroseconds);
    }
}

}  // namespace output
