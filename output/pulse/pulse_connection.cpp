#include "output/pulse/pulse_connection.h"

#include "output/stream_identity.h"

namespace output {

namespace {

// A server that has said nothing for this long is taken to be stopped or hung: the window
// must not wait on it any longer; the player's thread may.
constexpr pa_usec_t WindowSilenceMicroseconds = 80'000;
constexpr pa_usec_t BackgroundSilenceMicroseconds = 1'000'000;
// A server that keeps answering but never gets there.
constexpr pa_usec_t WaitMicroseconds = 5'000'000;
// While a wait lasts, the server is asked something small this often, so that one that is
// busy (making a stream takes PipeWire more than one cycle of its graph) still answers.
constexpr pa_usec_t ProbeMicroseconds = 25'000;

}  // namespace

ProplistHandle ClientProperties() {
    ProplistHandle props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_NAME, StreamAppName);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, StreamIconName);
    return props;
}

ProplistHandle StreamProperties() {
    ProplistHandle props(pa_proplist_new());
    pa_proplist_sets(props.get(), PA_PROP_MEDIA_ROLE, StreamMediaRole);
    pa_proplist_sets(props.get(), PA_PROP_APPLICATION_ICON_NAME, StreamIconName);
    return props;
}

PulseConnection::PulseConnection() {
    loop_.reset(pa_threaded_mainloop_new());
    if (loop_ && pa_threaded_mainloop_start(loop_.get()) < 0) {
        pa_threaded_mainloop_free(loop_.release());
    }
    if (loop_) {
        const MainloopLock lock = Lock();
        BeginConnect();
    }
}

PulseConnection::~PulseConnection() {
    if (loop_) {
        const MainloopLock lock = Lock();
        context_.reset();
    }
}

bool PulseConnection::Ready() const {
    return context_ && pa_context_get_state(context_.get()) == PA_CONTEXT_READY;
}

std::string PulseConnection::Error() const {
    return context_ ? pa_strerror(pa_context_errno(context_.get())) : "no connection";
}

void PulseConnection::Answered(void* self) {
    auto* link = static_cast<PulseConnection*>(self);
    ++link->answers_;
    pa_threaded_mainloop_signal(link->loop_.get(), 0);
}

// Asks the connected server for its name: the answer only tells that it is there.
void PulseConnection::Probe() {
    if (!Ready()) {
        return;
    }
    auto answered = [](pa_context*, const pa_server_info*, void* self) { Answered(self); };
    if (pa_operation* probe = pa_context_get_server_info(context_.get(), answered, this)) {
        pa_operation_unref(probe);
    }
}

// Waits on the main loop while the server keeps answering, probed as it is waited for: at
// most the caller's silence past its last answer, and WaitMicroseconds in all, so that a
// server that hangs cannot hang the caller, while one that is only slow on a busy machine
// is still waited for.
bool PulseConnection::WaitFor(bool (*done)(const void* state), const void* state, Patience patience) {
    const pa_usec_t silenceMicroseconds =
        patience == Patience::Window ? WindowSilenceMicroseconds : BackgroundSilenceMicroseconds;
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
    pa_timeval_add(pa_gettimeofday(&giveUp), WaitMicroseconds);
    timeval silentFrom{};
    pa_timeval_add(pa_gettimeofday(&silentFrom), silenceMicroseconds);
    pa_time_event* overall = Api()->time_new(Api(), &giveUp, expire, &timeout);
    pa_time_event* silence = Api()->time_new(Api(), &silentFrom, expire, &timeout);
    auto probe = [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
        static_cast<PulseConnection*>(self)->Probe();
        timeval next{};
        pa_timeval_add(pa_gettimeofday(&next), ProbeMicroseconds);
        api->time_restart(event, &next);
    };
    timeval firstProbe{};
    pa_timeval_add(pa_gettimeofday(&firstProbe), ProbeMicroseconds);
    pa_time_event* prober = Api()->time_new(Api(), &firstProbe, probe, this);
    std::uint64_t seen = answers_;
    unanswered_ = false;
    while (!done(state) && !timeout.passed) {
        pa_threaded_mainloop_wait(loop_.get());
        if (answers_ != seen) {
            seen = answers_;
            pa_timeval_add(pa_gettimeofday(&silentFrom), silenceMicroseconds);
            Api()->time_restart(silence, &silentFrom);
        }
    }
    Api()->time_free(prober);
    Api()->time_free(silence);
    Api()->time_free(overall);
    const bool reached = done(state);
    unanswered_ = !reached;
    return reached;
}

// Without waiting: the server's answers arrive on the main loop. A connection that fails
// at once is kept, for its reason.
bool PulseConnection::BeginConnect() {
    context_.reset();
    const ProplistHandle props = ClientProperties();
    context_.reset(pa_context_new_with_proplist(Api(), StreamAppName, props.get()));
    if (!context_) {
        return false;
    }
    pa_context_set_state_callback(context_.get(), [](pa_context*, void* self) { Answered(self); }, this);
    return pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool PulseConnection::Connect(Reporter& report, Patience patience) {
    if (!context_ || !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_.get()))) {
        if (!BeginConnect()) {
            report.Report("cannot connect to the sound server", context_ ? Error() : "out of memory");
            context_.reset();
            return false;
        }
    }
    // The other thread may give up on the connection while this one waits.
    const bool settled = WaitUntil([this] {
        if (!context_) {
            return true;
        }
        const pa_context_state_t state = pa_context_get_state(context_.get());
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    }, patience);
    if (!settled) {
        // Left connecting: the next play finds it further on.
        report.Report("cannot connect to the sound server", "it does not answer");
        return false;
    }
    if (!Ready()) {
        report.Report("cannot connect to the sound server", Error());
        context_.reset();
        return false;
    }
    return true;
}

void PulseConnection::StartTimer(PulseTimer& timer, pa_usec_t delay) {
    if (context_) {
        timer.Start(Api(), context_.get(), delay);
    }
}

}  // namespace output
