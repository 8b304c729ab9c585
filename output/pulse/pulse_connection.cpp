#include "output/pulse/pulse_connection.h"

#include <cstdio>

#include "output/stream_identity.h"

namespace output {

namespace {

// A server that has said nothing for this long is taken to be stopped or hung: the
// window must not wait on it any longer.
constexpr pa_usec_t SilenceMicroseconds = 80'000;
// A server that answers_ but never gets there.
constexpr pa_usec_t WaitMicroseconds = 5'000'000;

}  // namespace

bool PulseConnection::Start() {
    loop_.reset(pa_threaded_mainloop_new());
    if (loop_ && pa_threaded_mainloop_start(loop_.get()) < 0) {
        pa_threaded_mainloop_free(loop_.release());
    }
    if (!loop_) {
        return false;
    }
    const MainloopLock lock = Lock();
    BeginConnect();
    return true;
}

void PulseConnection::Report(const std::string& what, const std::string& reason) {
    const std::string line = "tone output: " + what + ": " + reason;
    if (line != lastReport_) {
        std::fprintf(stderr, "%s\n", line.c_str());
        lastReport_ = line;
    }
}

std::string PulseConnection::ContextError() const {
    return context_ ? pa_strerror(pa_context_errno(context_.get())) : "no connection";
}

void PulseConnection::Answered(void* self) {
    auto* link = static_cast<PulseConnection*>(self);
    ++link->answers_;
    pa_threaded_mainloop_signal(link->loop_.get(), 0);
}

// Waits on the main loop while the server keeps answering: at most SilenceMicroseconds
// past its last answer, and WaitMicroseconds in all, so that a server that hangs cannot
// hang the window, while one that is only slow on a busy machine is still waited for.
template <typename Done>
bool PulseConnection::WaitUntil(Done done) {
    struct Timeout {
        pa_threaded_mainloop* loop;
        bool passed = false;
    } timeout{loop_.get()};
    auto expire = [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
        auto* t = static_cast<Timeout*>(data);
        t->passed = true;
        pa_threaded_mainloop_signal(t->loop, 0);
    };
    timeval giveUp{};
    pa_gettimeofday(&giveUp);
    pa_timeval_add(&giveUp, WaitMicroseconds);
    timeval silentFrom{};
    pa_timeval_add(pa_gettimeofday(&silentFrom), SilenceMicroseconds);
    pa_time_event* overall = Api()->time_new(Api(), &giveUp, expire, &timeout);
    pa_time_event* silence = Api()->time_new(Api(), &silentFrom, expire, &timeout);
    std::uint64_t seen = answers_;
    unanswered_ = false;
    while (!done() && !timeout.passed) {
        pa_threaded_mainloop_wait(loop_.get());
        if (answers_ != seen) {
            seen = answers_;
            pa_timeval_add(pa_gettimeofday(&silentFrom), SilenceMicroseconds);
            Api()->time_restart(silence, &silentFrom);
        }
    }
    Api()->time_free(silence);
    Api()->time_free(overall);
    const bool reached = done();
    unanswered_ = !reached;
    return reached;
}

// Without waiting: the server's answers_ arrive on the main loop_. A connection that
// fails at once is kept, for its reason.
bool PulseConnection::BeginConnect() {
    stream_.reset();
    context_.reset();
    ProplistHandle props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, StreamAppName);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, StreamIconName);
    context_.reset(pa_context_new_with_proplist(Api(), StreamAppName, props.get()));
    if (!context_) {
        return false;
    }
    pa_context_set_state_callback(context_.get(), [](pa_context*, void* self) { Answered(self); }, this);
    return pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool PulseConnection::Connect() {
    if (!context_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()))) {
        if (!BeginConnect()) {
            Report("cannot connect to the sound server", context_ ? ContextError() : "out of memory");
            context_.reset();
            return false;
        }
    }
    const bool settled = WaitUntil([this] {
        const pa_context_state_t state = pa_context_get_state(context_.get());
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!settled) {
        // Left connecting: the next play finds it further on.
        Report("cannot connect to the sound server", "it does not answer");
        return false;
    }
    if (pa_context_get_state(context_.get()) != PA_CONTEXT_READY) {
        Report("cannot connect to the sound server", ContextError());
        context_.reset();
        return false;
    }
    return true;
}

void PulseConnection::Disconnect() {
    stream_.reset();
    context_.reset();
}

void* PulseConnection::BeginWrite(std::size_t& bytes) {
    void* room = nullptr;
    if (pa_stream_begin_write(stream_.get(), &room, &bytes) < 0) {
        return nullptr;
    }
    return room;
}

void PulseConnection::CommitWrite(const void* data, std::size_t bytes, pa_seek_mode_t seek) {
    pa_stream_write(stream_.get(), data, bytes, nullptr, 0, seek);
}

void PulseConnection::CancelWrite() { pa_stream_cancel_write(stream_.get()); }

namespace {

void Forget(pa_operation* operation) {
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
}

}  // namespace

// Corked as well as emptied: a running stream with nothing queued is filled by the server,
// and not every server fills it with silence.
void PulseConnection::CorkAndFlush() {
    if (StreamReady()) {
        Forget(pa_stream_cork(stream_.get(), 1, nullptr, nullptr));
        Forget(pa_stream_flush(stream_.get(), nullptr, nullptr));
    }
}

void PulseConnection::Uncork() {
    if (StreamReady() && pa_stream_is_corked(stream_.get()) == 1) {
        Forget(pa_stream_cork(stream_.get(), 0, nullptr, nullptr));
    }
}

void PulseConnection::StartTimer(PulseTimer& timer, pa_usec_t delay) {
    if (context_) {
        timer.Start(Api(), context_.get(), delay);
    }
}

bool PulseConnection::StreamReady() const { return stream_ && pa_stream_get_state(stream_.get()) == PA_STREAM_READY; }

bool PulseConnection::OpenStream(std::uint32_t rate, std::uint32_t queueBytes, std::uint32_t aheadBytes,
                                 pa_stream_request_cb_t onWritable, void* data) {
    if (StreamReady() && streamRate_ == rate) {
        return true;
    }
    stream_.reset();
    const pa_sample_spec spec{PA_SAMPLE_S16LE, rate, Channels};
    ProplistHandle props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_MEDIA_ROLE, StreamMediaRole);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, StreamIconName);
    stream_.reset(pa_stream_new_with_proplist(context_.get(), ToneStreamName, &spec, nullptr, props.get()));
    if (!stream_) {
        Report("cannot open the audio device", ContextError());
        return false;
    }
    streamRate_ = rate;
    pa_stream_set_state_callback(stream_.get(), [](pa_stream*, void* self) { Answered(self); }, this);
    pa_stream_set_write_callback(stream_.get(), onWritable, data);
    // Without latency adjustment the server renders about tlength - 2 * minreq ahead and
    // holds the rest of the queue for us.
    pa_buffer_attr attr{};
    attr.maxlength = queueBytes;
    attr.tlength = queueBytes;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = (queueBytes - aheadBytes) / 2;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(stream_.get(), nullptr, &attr, flags, nullptr, nullptr) < 0) {
        Report("cannot open the audio device", ContextError());
        stream_.reset();
        return false;
    }
    const bool settled = WaitUntil([this] { return pa_stream_get_state(stream_.get()) != PA_STREAM_CREATING; });
    if (!settled || pa_stream_get_state(stream_.get()) != PA_STREAM_READY) {
        // A stream still being made is given up, so nothing of ours is left on the server.
        Report("cannot open the audio device", settled ? ContextError() : "the sound server does not answer");
        stream_.reset();
        return false;
    }
    return true;
}

}  // namespace output
