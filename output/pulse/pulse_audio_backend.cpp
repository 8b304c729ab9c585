#include "output/pulse/pulse_audio_backend.h"

#include <string>

#include "output/loop_playback.h"
#include "output/pulse/pulse_connection.h"
#include "output/pulse/pulse_timer.h"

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

}  // namespace

// Touched only with the main loop locked (through link): the server's requests for more
// sound arrive on the main loop's thread.
// Shared with the main loop's thread (Feed, the timers): all but `link` itself is read and
// written with the main loop locked.
struct PulseAudioBackend::Device {
    PulseConnection link;
    LoopPlayback playback;  // under the main loop's lock; read by Feed until a Reset
    bool open = false;      // under the main loop's lock
    PulseTimer idleClose{[](void* self) { static_cast<Device*>(self)->CloseStream(); }, this};
    PulseTimer pendingFlush{[](void* self) { static_cast<Device*>(self)->link.CorkAndFlush(); }, this};

    static void OnWritable(pa_stream* stream, std::size_t, void* self) {
        static_cast<Device*>(self)->Feed(pa_stream_writable_size(stream), PA_SEEK_RELATIVE);
    }
    void Feed(std::size_t bytes, pa_seek_mode_t seek);
    void CloseStream();
};

// Hands the server up to `bytes` more of the loop, the first of it at `seek`.
void PulseAudioBackend::Device::Feed(std::size_t bytes, pa_seek_mode_t seek) {
    constexpr std::size_t FrameBytes = PulseConnection::FrameBytes;
    bytes -= bytes % FrameBytes;
    while (bytes > 0 && !Finished(playback)) {
        std::size_t room = bytes;
        void* chunk = link.BeginWrite(room);
        if (chunk == nullptr) {
            return;
        }
        room -= room % FrameBytes;
        const std::size_t filled =
            CopyStereoS16FromLoop(playback, static_cast<std::int16_t*>(chunk), room / sizeof(std::int16_t)) *
            sizeof(std::int16_t);
        if (filled == 0) {
            link.CancelWrite();
            return;
        }
        link.CommitWrite(chunk, filled, seek);
        seek = PA_SEEK_RELATIVE;
        bytes -= filled;
    }
}

void PulseAudioBackend::Device::CloseStream() {
    pendingFlush.Cancel();
    link.CloseStream();
}

PulseAudioBackend::PulseAudioBackend() : device_(std::make_unique<Device>()) { device_->link.Start(); }

PulseAudioBackend::~PulseAudioBackend() {
    Device& d = *device_;
    if (!d.link.Started()) {
        return;
    }
    const MainloopLock lock = d.link.Lock();
    d.idleClose.Cancel();
    d.CloseStream();
    d.link.Disconnect();
}

bool PulseAudioBackend::Unanswered() const {
    if (!device_->link.Started()) {
        return false;
    }
    const MainloopLock lock = device_->link.Lock();
    return device_->link.Unanswered();
}

bool PulseAudioBackend::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    Device& d = *device_;
    if (!d.link.Started()) {
        d.link.Report("cannot open the audio device", "the sound server's client did not start");
        return false;
    }
    const MainloopLock lock = d.link.Lock();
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
    d.link.ForgetReports();
    return true;
}

bool PulseAudioBackend::Write(const LoopBuffer& buffer) {
    Device& d = *device_;
    if (!d.link.Started()) {
        return false;
    }
    const MainloopLock lock = d.link.Lock();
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
    d.Feed(BytesFor(d.link.StreamRate(), QueueMilliseconds), PA_SEEK_RELATIVE_ON_READ);
    d.link.Uncork();
    return true;
}

void PulseAudioBackend::Reset() {
    Device& d = *device_;
    if (!d.link.Started()) {
        return;
    }
    const MainloopLock lock = d.link.Lock();
    d.playback = PlaybackOf(LoopBuffer{}, d.playback.channels);
    if (d.link.StreamReady() && !d.pendingFlush.Pending()) {
        d.link.StartTimer(d.pendingFlush, StopFlushMicroseconds);
    }
}

void PulseAudioBackend::Close() {
    Device& d = *device_;
    if (!d.link.Started()) {
        return;
    }
    const MainloopLock lock = d.link.Lock();
    d.playback = PlaybackOf(LoopBuffer{}, d.playback.channels);
    d.open = false;
    if (d.link.HasStream()) {
        d.link.StartTimer(d.idleClose, IdleCloseMicroseconds);
    }
}

}  // namespace output
