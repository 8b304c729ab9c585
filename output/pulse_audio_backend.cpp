#include "output/pulse_audio_backend.h"

#include <cstdio>
#include <string>

#include "output/loop_playback.h"
#include "output/pulse_handles.h"
#include "output/stream_identity.h"

namespace output {

namespace {

constexpr std::uint32_t StreamChannels = 2;
constexpr std::uint32_t QueueMilliseconds = 1000;       // what the server holds for us
constexpr std::uint32_t OutputLatencyMilliseconds = 20;  // what the output renders ahead
constexpr pa_usec_t IdleCloseMicroseconds = 500'000;     // a stream kept for the next restart
// A stop empties the server's queue only after this: a restart writes its new block
// within it, replacing the queue seamlessly, where an empty queue in between would be
// heard as a moment of silence.
constexpr pa_usec_t StopFlushMicroseconds = 40'000;
constexpr pa_usec_t WaitMicroseconds = 5'000'000;        // for the server to answer

std::uint32_t BytesFor(std::uint32_t rate, std::uint32_t milliseconds) {
    return rate * StreamChannels * milliseconds / 1000;
}

bool Playable(const WaveFormat& format) {
    return format.formatTag == PcmFormatTag && format.bitsPerSample == 8 &&
           (format.channels == 1 || format.channels == 2) && format.samplesPerSec > 0;
}

void SignalLoop(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

}  // namespace

// Everything below is touched only with the main loop locked: the server's requests
// for more sound arrive on the main loop's thread.
struct PulseAudioBackend::Connection {
    MainloopHandle loop;  // first in, last out
    ContextHandle context;
    StreamHandle stream;
    std::uint32_t streamRate = 0;
    pa_time_event* idleClose = nullptr;
    pa_time_event* pendingFlush = nullptr;
    LoopPlayback playback;  // read by Feed until a Reset
    bool open = false;
    std::string lastReport;

    void Report(const std::string& what, const std::string& reason);
    template <typename Done>
    bool WaitUntil(Done done);
    bool Connect();
    bool OpenStream(std::uint32_t rate);
    void Feed(std::size_t bytes, pa_seek_mode_t seek);
    void CancelIdleClose();
    void CloseWhenIdle();
    void CancelFlush();
    void FlushSoon();
    std::string ContextError() const;
};

// Once per reason in a row: a machine without a sound server says so once, not at every play.
void PulseAudioBackend::Connection::Report(const std::string& what, const std::string& reason) {
    const std::string line = "tone output: " + what + ": " + reason;
    if (line != lastReport) {
        std::fprintf(stderr, "%s\n", line.c_str());
        lastReport = line;
    }
}

std::string PulseAudioBackend::Connection::ContextError() const {
    return context ? pa_strerror(pa_context_errno(context.get())) : "no connection";
}

// Waits on the main loop, at most WaitMicroseconds, so that a server that hangs
// cannot hang the window.
template <typename Done>
bool PulseAudioBackend::Connection::WaitUntil(Done done) {
    struct Timeout {
        pa_threaded_mainloop* loop;
        bool passed = false;
    } timeout{loop.get()};
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop.get());
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, WaitMicroseconds);
    pa_time_event* timer = api->time_new(
        api, &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* t = static_cast<Timeout*>(data);
            t->passed = true;
            pa_threaded_mainloop_signal(t->loop, 0);
        },
        &timeout);
    while (!done() && !timeout.passed) {
        pa_threaded_mainloop_wait(loop.get());
    }
    api->time_free(timer);
    return done();
}

// Tried again at each open: the server may have restarted or come up since.
bool PulseAudioBackend::Connection::Connect() {
    if (context && pa_context_get_state(context.get()) == PA_CONTEXT_READY) {
        return true;
    }
    CancelIdleClose();
    CancelFlush();
    stream.reset();
    context.reset();
    ProplistHandle props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, StreamAppName);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, StreamIconName);
    context.reset(pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop.get()), StreamAppName, props.get()));
    if (!context) {
        Report("cannot connect to the sound server", "out of memory");
        return false;
    }
    pa_context_set_state_callback(context.get(), [](pa_context*, void* l) { SignalLoop(l); }, loop.get());
    if (pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Report("cannot connect to the sound server", ContextError());
        context.reset();
        return false;
    }
    const bool ready = WaitUntil([this] {
        const pa_context_state_t state = pa_context_get_state(context.get());
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!ready || pa_context_get_state(context.get()) != PA_CONTEXT_READY) {
        Report("cannot connect to the sound server", ready ? ContextError() : "it does not answer");
        context.reset();
        return false;
    }
    return true;
}

bool PulseAudioBackend::Connection::OpenStream(std::uint32_t rate) {
    if (stream && streamRate == rate && pa_stream_get_state(stream.get()) == PA_STREAM_READY) {
        return true;
    }
    CancelFlush();
    stream.reset();
    const pa_sample_spec spec{PA_SAMPLE_U8, rate, StreamChannels};
    ProplistHandle props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_MEDIA_ROLE, StreamMediaRole);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, StreamIconName);
    stream.reset(pa_stream_new_with_proplist(context.get(), ToneStreamName, &spec, nullptr, props.get()));
    if (!stream) {
        Report("cannot open the audio device", ContextError());
        return false;
    }
    streamRate = rate;
    pa_stream_set_state_callback(stream.get(), [](pa_stream*, void* l) { SignalLoop(l); }, loop.get());
    pa_stream_set_write_callback(
        stream.get(),
        [](pa_stream* s, std::size_t, void* self) {
            static_cast<Connection*>(self)->Feed(pa_stream_writable_size(s), PA_SEEK_RELATIVE);
        },
        this);
    // Without latency adjustment the server renders about tlength - 2 * minreq ahead and
    // holds the rest of the queue for us.
    const std::uint32_t queue = BytesFor(rate, QueueMilliseconds);
    const std::uint32_t ahead = BytesFor(rate, OutputLatencyMilliseconds);
    pa_buffer_attr attr{};
    attr.maxlength = queue;
    attr.tlength = queue;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = (queue - ahead) / 2;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(stream.get(), nullptr, &attr, flags, nullptr, nullptr) < 0) {
        Report("cannot open the audio device", ContextError());
        stream.reset();
        return false;
    }
    const bool settled = WaitUntil([this] { return pa_stream_get_state(stream.get()) != PA_STREAM_CREATING; });
    if (!settled || pa_stream_get_state(stream.get()) != PA_STREAM_READY) {
        Report("cannot open the audio device", settled ? ContextError() : "the sound server does not answer");
        stream.reset();
        return false;
    }
    return true;
}

// Hands the server up to `bytes` more of the loop, the first of it at `seek`.
void PulseAudioBackend::Connection::Feed(std::size_t bytes, pa_seek_mode_t seek) {
    bytes -= bytes % StereoFrameBytes;
    while (bytes > 0 && !Finished(playback)) {
        void* chunk = nullptr;
        std::size_t room = bytes;
        if (pa_stream_begin_write(stream.get(), &chunk, &room) < 0 || chunk == nullptr) {
            return;
        }
        room -= room % StereoFrameBytes;
        const std::size_t filled = CopyStereoFromLoop(playback, static_cast<std::uint8_t*>(chunk), room);
        if (filled == 0) {
            pa_stream_cancel_write(stream.get());
            return;
        }
        pa_stream_write(stream.get(), chunk, filled, nullptr, 0, seek);
        seek = PA_SEEK_RELATIVE;
        bytes -= filled;
    }
}

void PulseAudioBackend::Connection::CancelIdleClose() {
    if (idleClose != nullptr) {
        pa_threaded_mainloop_get_api(loop.get())->time_free(idleClose);
        idleClose = nullptr;
    }
}

void PulseAudioBackend::Connection::CloseWhenIdle() {
    CancelIdleClose();
    if (!stream || !context) {
        return;
    }
    idleClose = pa_context_rttime_new(
        context.get(), pa_rtclock_now() + IdleCloseMicroseconds,
        [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
            auto* connection = static_cast<Connection*>(self);
            api->time_free(event);
            connection->idleClose = nullptr;
            connection->CancelFlush();
            connection->stream.reset();
        },
        this);
}

void PulseAudioBackend::Connection::CancelFlush() {
    if (pendingFlush != nullptr) {
        pa_threaded_mainloop_get_api(loop.get())->time_free(pendingFlush);
        pendingFlush = nullptr;
    }
}

void PulseAudioBackend::Connection::FlushSoon() {
    if (pendingFlush != nullptr || !stream || !context) {
        return;
    }
    pendingFlush = pa_context_rttime_new(
        context.get(), pa_rtclock_now() + StopFlushMicroseconds,
        [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
            auto* connection = static_cast<Connection*>(self);
            api->time_free(event);
            connection->pendingFlush = nullptr;
            if (connection->stream && pa_stream_get_state(connection->stream.get()) == PA_STREAM_READY) {
                if (pa_operation* op = pa_stream_flush(connection->stream.get(), nullptr, nullptr)) {
                    pa_operation_unref(op);
                }
            }
        },
        this);
}

PulseAudioBackend::PulseAudioBackend() : connection_(std::make_unique<Connection>()) {
    connection_->loop.reset(pa_threaded_mainloop_new());
    if (connection_->loop && pa_threaded_mainloop_start(connection_->loop.get()) < 0) {
        pa_threaded_mainloop_free(connection_->loop.release());
    }
}

PulseAudioBackend::~PulseAudioBackend() {
    if (!connection_->loop) {
        return;
    }
    MainloopLock lock(connection_->loop.get());
    connection_->CancelIdleClose();
    connection_->CancelFlush();
    connection_->stream.reset();
    connection_->context.reset();
}

bool PulseAudioBackend::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    Connection& c = *connection_;
    if (!c.loop) {
        c.Report("cannot open the audio device", "the sound server's client did not start");
        return false;
    }
    MainloopLock lock(c.loop.get());
    if (c.open) {
        c.Report("cannot open the audio device", "it is already open");
        return false;
    }
    if (deviceNumber != FirstDevice) {
        c.Report("cannot open the audio device", "there is no playback device number " + std::to_string(deviceNumber));
        return false;
    }
    if (!Playable(format)) {
        c.Report("cannot open the audio device", "only 8-bit PCM in one or two channels is supported");
        return false;
    }
    if (!c.Connect() || !c.OpenStream(format.samplesPerSec)) {
        return false;
    }
    c.CancelIdleClose();
    c.playback = PlaybackOf(LoopBuffer{}, format.channels);
    c.open = true;
    c.lastReport.clear();
    return true;
}

bool PulseAudioBackend::Write(const LoopBuffer& buffer) {
    Connection& c = *connection_;
    if (!c.loop) {
        return false;
    }
    MainloopLock lock(c.loop.get());
    if (!c.open || buffer.data == nullptr || buffer.length == 0) {
        c.Report("cannot play", "no open device or no data");
        return false;
    }
    if (!c.stream || pa_stream_get_state(c.stream.get()) != PA_STREAM_READY) {
        c.Report("cannot play", c.ContextError());
        return false;
    }
    c.CancelFlush();
    c.playback = PlaybackOf(buffer, c.playback.channels);
    // Whatever is still queued is replaced from the server's read position on.
    c.Feed(BytesFor(c.streamRate, QueueMilliseconds), PA_SEEK_RELATIVE_ON_READ);
    if (pa_stream_is_corked(c.stream.get()) == 1) {
        if (pa_operation* op = pa_stream_cork(c.stream.get(), 0, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
    }
    return true;
}

void PulseAudioBackend::Reset() {
    Connection& c = *connection_;
    if (!c.loop) {
        return;
    }
    MainloopLock lock(c.loop.get());
    c.playback = PlaybackOf(LoopBuffer{}, c.playback.channels);
    c.FlushSoon();
}

void PulseAudioBackend::Close() {
    Connection& c = *connection_;
    if (!c.loop) {
        return;
    }
    MainloopLock lock(c.loop.get());
    c.playback = PlaybackOf(LoopBuffer{}, c.playback.channels);
    c.open = false;
    c.CloseWhenIdle();
}

}  // namespace output
