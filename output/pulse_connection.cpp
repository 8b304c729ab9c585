/*
 * Keeps a PulseAudio context and one playback stream on a threaded main loop, and turns that
 * library's asynchronous calls into ones that return a result. Start must succeed first, then
 * Connect, then OpenStream, as each builds on the handle made before. State callbacks on the
 * loop's thread signal the loop, and WaitUntil, on the caller's thread, wakes and looks at the
 * state again. A step that fails drops the handle it made, so the next call begins anew.
 */
#include "output/pulse_connection.h"

#include <cstdio>

#include "output/stream_identity.h"

namespace output {

namespace {

constexpr pa_usec_t WaitMicroseconds = 5'000'000;  // for the server to answer

// The 0 means that the loop's thread does not wait for the woken thread to take note of the
// signal.
void SignalLoop(void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }

}  // namespace

bool PulseConnection::Start() {
    loop.reset(pa_threaded_mainloop_new());
    if (loop && pa_threaded_mainloop_start(loop.get()) < 0) {
        // Released as it is freed, so that the handle is null for the return below.
        pa_threaded_mainloop_free(loop.release());
    }
    return loop != nullptr;
}

void PulseConnection::Report(const std::string& what, const std::string& reason) {
    const std::string line = "tone output: " + what + ": " + reason;
    // Only the last line is remembered: reasons A, A, B, A print A, B, A.
    if (line != lastReport) {
        std::fprintf(stderr, "%s\n", line.c_str());
        lastReport = line;
    }
}

std::string PulseConnection::ContextError() const {
    return context ? pa_strerror(pa_context_errno(context.get())) : "no connection";
}

// Waits on the main loop, at most WaitMicroseconds, so that a server that hangs
// cannot hang the window.
template <typename Done>
bool PulseConnection::WaitUntil(Done done) {
    // Lives on this stack frame, so the timer that points to it must be freed before the return.
    struct Timeout {
        pa_threaded_mainloop* loop;
        bool passed = false;
    } timeout{loop.get()};
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, WaitMicroseconds);
    pa_time_event* timer = Api()->time_new(
        Api(), &when,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* data) {
            auto* t = static_cast<Timeout*>(data);
            t->passed = true;
            pa_threaded_mainloop_signal(t->loop, 0);
        },
        &timeout);
    // A signal does not tell its cause, so both conditions are checked at each wake. The wait
    // gives up the loop's lock while it sleeps, which lets the callbacks run.
    while (!done() && !timeout.passed) {
        pa_threaded_mainloop_wait(loop.get());
    }
    Api()->time_free(timer);
    // Asked again rather than taken from the timer: a state reached just as the time ran out still
    // counts.
    return done();
}

bool PulseConnection::Connect() {
    if (context && pa_context_get_state(context.get()) == PA_CONTEXT_READY) {
        return true;
    }
    stream.reset();
    context.reset();
    ProplistHandle props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, StreamAppName);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, StreamIconName);
    context.reset(pa_context_new_with_proplist(Api(), StreamAppName, props.get()));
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
    // Ends on failure as well as on success, so the state is read again below to tell them apart.
    const bool settled = WaitUntil([this] {
        const pa_context_state_t state = pa_context_get_state(context.get());
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!settled || pa_context_get_state(context.get()) != PA_CONTEXT_READY) {
        Report("cannot connect to the sound server", settled ? ContextError() : "it does not answer");
        context.reset();
        return false;
    }
    return true;
}

bool PulseConnection::StreamReady() const { return stream && pa_stream_get_state(stream.get()) == PA_STREAM_READY; }

bool PulseConnection::OpenStream(std::uint32_t rate, std::uint32_t queueBytes, std::uint32_t aheadBytes,
                                 pa_stream_request_cb_t onWritable, void* data) {
    // A kept stream also keeps its buffer sizes and callback: the other arguments count only for a
    // new one.
    if (StreamReady() && streamRate == rate) {
        return true;
    }
    stream.reset();
    const pa_sample_spec spec{PA_SAMPLE_U8, rate, Channels};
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
    pa_stream_set_write_callback(stream.get(), onWritable, data);
    // Without latency adjustment the server renders about tlength - 2 * minreq ahead and
    // holds the rest of the queue for us.
    pa_buffer_attr attr{};
    attr.maxlength = queueBytes;
    attr.tlength = queueBytes;
    attr.prebuf = static_cast<std::uint32_t>(-1);
    // Solves the formula above for minreq: a queue of 8000 bytes with 2000 ahead gives 3000, and
    // 8000 - 2 * 3000 is 2000 again. aheadBytes must not exceed queueBytes, or the unsigned
    // difference wraps.
    attr.minreq = (queueBytes - aheadBytes) / 2;
    attr.fragsize = static_cast<std::uint32_t>(-1);
    // Corked, the stream plays nothing until it is uncorked.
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

}  // namespace output
