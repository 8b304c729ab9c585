#include "output/pulse/pulse_tone_device.h"

#include <string>

#include "output/loop_playback.h"
#include "output/pulse/pulse_stream.h"
#include "output/stream_identity.h"

namespace output {

namespace {

constexpr std::uint32_t Channels = 2;
constexpr std::uint32_t FrameBytes = Channels * sizeof(std::int16_t);
constexpr std::uint32_t QueueMilliseconds = 1000;       // what the server holds for us
constexpr std::uint32_t OutputLatencyMilliseconds = 20;  // what the output renders ahead
constexpr pa_usec_t IdleCloseMicroseconds = 500'000;     // a stream kept for the next restart
constexpr pa_usec_t StopFlushMicroseconds = 40'000;      // a stop's queue kept for a restart

std::uint32_t BytesFor(std::uint32_t rate, std::uint32_t milliseconds) { return rate * FrameBytes * milliseconds / 1000; }

PulseStream::Settings ToneStream(std::uint32_t rate) {
    PulseStream::Settings settings{};
    settings.name = ToneStreamName;
    settings.spec = {PA_SAMPLE_S16LE, rate, Channels};
    pa_channel_map_init_stereo(&settings.map);
    // Without latency adjustment the server renders about tlength - 2 * minreq ahead and
    // holds the rest of the queue for us.
    const std::uint32_t queueBytes = BytesFor(rate, QueueMilliseconds);
    settings.buffer.maxlength = queueBytes;
    settings.buffer.tlength = queueBytes;
    settings.buffer.prebuf = static_cast<std::uint32_t>(-1);
    settings.buffer.minreq = (queueBytes - BytesFor(rate, OutputLatencyMilliseconds)) / 2;
    settings.buffer.fragsize = static_cast<std::uint32_t>(-1);
    settings.flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_NOT_MONOTONIC);
    return settings;
}

}  // namespace

// Shared with the main loop's thread (Feed, the timers): all of it is read and written with
// the main loop locked.
struct PulseToneDevice::Device {
    explicit Device(PulseConnection& link) : stream(link, PulseConnection::Patience::Window) {}

    PulseStream stream;
    Reporter report{"tone output"};
    LoopPlayback playback;  // read by Feed until a Reset
    bool open = false;
    PulseTimer idleClose{[](void* self) { static_cast<Device*>(self)->CloseStream(); }, this};
    PulseTimer pendingFlush{[](void* self) { static_cast<Device*>(self)->stream.CorkAndFlush(); }, this};

    static void OnWritable(pa_stream* stream, std::size_t, void* self) {
        static_cast<Device*>(self)->Feed(pa_stream_writable_size(stream), PA_SEEK_RELATIVE);
    }
    void Feed(std::size_t bytes, pa_seek_mode_t seek);
    void CloseStream();
};

// Hands the server up to `bytes` more of the loop, the first of it at `seek`.
void PulseToneDevice::Device::Feed(std::size_t bytes, pa_seek_mode_t seek) {
    bytes -= bytes % FrameBytes;
    while (bytes > 0 && !Finished(playback)) {
        std::size_t room = bytes;
        void* chunk = stream.BeginWrite(room);
        if (chunk == nullptr) {
            return;
        }
        room -= room % FrameBytes;
        const std::size_t filled =
            CopyStereoS16FromLoop(playback, static_cast<std::int16_t*>(chunk), room / sizeof(std::int16_t)) *
            sizeof(std::int16_t);
        if (filled == 0) {
            stream.CancelWrite();
            return;
        }
        stream.CommitWrite(chunk, filled, seek);
        seek = PA_SEEK_RELATIVE;
        bytes -= filled;
    }
}

void PulseToneDevice::Device::CloseStream() {
    pendingFlush.Cancel();
    stream.Close();
}

PulseToneDevice::PulseToneDevice(std::shared_ptr<PulseConnection> link)
    : link_(std::move(link)), device_(std::make_unique<Device>(*link_)) {}

PulseToneDevice::~PulseToneDevice() {
    if (!link_->Started()) {
        return;
    }
    const MainloopLock lock = link_->Lock();
    device_->idleClose.Cancel();
    device_->CloseStream();
}

bool PulseToneDevice::Unanswered() const {
    if (!link_->Started()) {
        return false;
    }
    const MainloopLock lock = link_->Lock();
    return link_->Unanswered();
}

bool PulseToneDevice::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    Device& d = *device_;
    if (!link_->Started()) {
        d.report.Report("cannot open the audio device", "the sound server's client did not start");
        return false;
    }
    const MainloopLock lock = link_->Lock();
    // A stream lost with its server no longer holds the device: the next play opens it anew.
    if (d.open && d.stream.Ready()) {
        d.report.Report("cannot open the audio device", "it is already open");
        return false;
    }
    d.open = false;
    if (deviceNumber != FirstDevice) {
        d.report.Report("cannot open the audio device", "there is no playback device number " + std::to_string(deviceNumber));
        return false;
    }
    if (!Playable(format)) {
        d.report.Report("cannot open the audio device", "only 8-bit PCM in one or two channels is supported");
        return false;
    }
    d.idleClose.Cancel();
    if (!d.stream.Connect(d.report)) {
        return false;
    }
    const bool kept = d.stream.Ready() && d.stream.Spec().rate == format.samplesPerSec;
    if (!kept && !d.stream.Open(ToneStream(format.samplesPerSec), &Device::OnWritable, &d, d.report)) {
        return false;
    }
    d.playback = PlaybackOf(LoopBuffer{}, format.channels);
    d.open = true;
    d.report.Forget();
    return true;
}

bool PulseToneDevice::Write(const LoopBuffer& buffer) {
    Device& d = *device_;
    if (!link_->Started()) {
        return false;
    }
    const MainloopLock lock = link_->Lock();
    if (!d.open || buffer.data == nullptr || buffer.length == 0) {
        d.report.Report("cannot play", "no open device or no data");
        return false;
    }
    if (!d.stream.Ready()) {
        d.report.Report("cannot play", link_->Error());
        return false;
    }
    d.pendingFlush.Cancel();
    d.playback = PlaybackOf(buffer, d.playback.channels);
    // Whatever is still queued is replaced from the server's read position on.
    d.Feed(BytesFor(d.stream.Spec().rate, QueueMilliseconds), PA_SEEK_RELATIVE_ON_READ);
    d.stream.Uncork();
    return true;
}

void PulseToneDevice::Reset() {
    Device& d = *device_;
    if (!link_->Started()) {
        return;
    }
    const MainloopLock lock = link_->Lock();
    d.playback = PlaybackOf(LoopBuffer{}, d.playback.channels);
    if (d.stream.Ready() && !d.pendingFlush.Pending()) {
        link_->StartTimer(d.pendingFlush, StopFlushMicroseconds);
    }
}

void PulseToneDevice::Close() {
    Device& d = *device_;
    if (!link_->Started()) {
        return;
    }
    const MainloopLock lock = link_->Lock();
    d.playback = PlaybackOf(LoopBuffer{}, d.playback.channels);
    d.open = false;
    if (d.stream.Has()) {
        link_->StartTimer(d.idleClose, IdleCloseMicroseconds);
    }
}

}  // namespace output
