#include "output/pulse/pulse_connection.h"

#include <algorithm>
#include <utility>

#include "output/pulse/pulse_stream.h"
#include "output/stream_identity.h"

namespace output {

namespace {

// A server that has said nothing for this long is taken to be stopped or hung.
constexpr pa_usec_t SilenceMicroseconds = 1'000'000;
// While a wait lasts, the server is asked something small this often, so that one that is
// busy (making a stream takes PipeWire more than one cycle of its graph) still answers.
constexpr pa_usec_t ProbeMicroseconds = 25'000;
constexpr const char* LoopThreadName = "sound server";

template <typename T>
void Erase(std::vector<T>& items, const T& item) {
    // Removes every entry equal to the item; an item that is not there changes nothing.
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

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

PulseConnection::PulseConnection(std::shared_ptr<SoundReport> report) : report_(std::move(report)) {
    loop_.reset(pa_threaded_mainloop_new());
    if (loop_) {
        pa_threaded_mainloop_set_name(loop_.get(), LoopThreadName);
    }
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
        // Streams and connection go while the loop still exists and is locked. The lock ends with
        // this block, before loop_ itself is destroyed as a member.
        const MainloopLock lock = Lock();
        abandoned_.clear();
        context_.reset();
    }
}

ServerState PulseConnection::State() const {
    if (!context_) {
        return ServerState::Refused;
    }
    const pa_context_state_t state = pa_context_get_state(context_.get());
    if (state == PA_CONTEXT_READY) {
        return ServerState::Ready;
    }
    // Good but not ready means still on its way; failed, terminated or never connected counts as
    // refused.
    return PA_CONTEXT_IS_GOOD(state) ? ServerState::Connecting : ServerState::Refused;
}

ServerState PulseConnection::Reconnect() {
    if (State() == ServerState::Refused) {
        abandoned_.clear();
        BeginConnect();
    }
    const ServerState state = State();
    if (state == ServerState::Refused) {
        Tell(ServerTrouble::Refused);
    }
    return state;
}

// A connection made anew has no error yet: its reason must not read as a success.
std::string PulseConnection::Error() const {
    if (!context_) {
        return "out of memory";
    }
    const int error = pa_context_errno(context_.get());
    return error != PA_OK ? pa_strerror(error) : "no reason given";
}

void PulseConnection::Tell(ServerTrouble trouble, const std::string& reason) {
    report_->Tell(Topic::Server, ServerLine(trouble, address_, reason.empty() ? Error() : reason));
}

void PulseConnection::Back() { report_->Clear(Topic::Server); }

std::uint64_t PulseConnection::Ask() {
    const std::uint64_t mark = answers_;
    Probe();
    return mark;
}

void PulseConnection::Answered(void* self) {
    auto* link = static_cast<PulseConnection*>(self);
    // WaitFor compares this count with the last one it saw, so an answer is noticed even when its
    // condition does not hold yet.
    ++link->answers_;
    pa_threaded_mainloop_signal(link->loop_.get(), 0);
}

void PulseConnection::ContextChanged(pa_context*, void* self) {
    auto* link = static_cast<PulseConnection*>(self);
    Answered(self);
    // A copy: a watcher may stop watching from here.
    for (ConnectionWatcher* watcher : std::vector<ConnectionWatcher*>(link->watchers_)) {
        watcher->ServerChanged();
    }
}

// Asks the connected server for its name: the answer only tells that it is there.
void PulseConnection::Probe() {
    if (State() != ServerState::Ready) {
        return;
    }
    auto answered = [](pa_context*, const pa_server_info*, void* self) { Answered(self); };
    if (pa_operation* probe = pa_context_get_server_info(context_.get(), answered, this)) {
        // Gives up only our reference: the request goes on and its callback still comes.
        pa_operation_unref(probe);
    }
}

// Needs the main loop locked; waiting gives the lock up, so callbacks can run and change what
// `done` looks at. With `most` at 5 s, a server that keeps answering is waited for all 5 s, while
// a silent one is given up 1 s after its last answer. A wait of 20 ms normally ends before the
// first probe at 25 ms.
bool PulseConnection::WaitFor(bool (*done)(const void* state), const void* state, pa_usec_t most) {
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
    pa_timeval_add(pa_gettimeofday(&giveUp), most);
    timeval silentFrom{};
    pa_timeval_add(pa_gettimeofday(&silentFrom), SilenceMicroseconds);
    pa_time_event* overall = Api()->time_new(Api(), &giveUp, expire, &timeout);
    // Both limits share one callback and one flag, so whichever fires first ends the wait.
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
    // The condition is tested before the first sleep and after each wakeup, since a signal may be
    // meant for something else.
    while (!done(state) && !timeout.passed) {
        pa_threaded_mainloop_wait(loop_.get());
        if (answers_ != seen) {
            seen = answers_;
            pa_timeval_add(pa_gettimeofday(&silentFrom), SilenceMicroseconds);
            Api()->time_restart(silence, &silentFrom);
        }
    }
    // The events point at `timeout` and `this`, and `timeout` is on this stack frame, so they must
    // be gone before returning.
    Api()->time_free(prober);
    Api()->time_free(silence);
    Api()->time_free(overall);
    // Asked once more, as the condition may have come true just as the time ran out.
    return done(state);
}

// Without waiting: the server's answers arrive on the main loop. A connection that fails
// at once is kept, for its reason.
bool PulseConnection::BeginConnect() {
    context_.reset();
    address_ = ReadServerAddress();
    const ProplistHandle props = ClientProperties();
    context_.reset(pa_context_new_with_proplist(Api(), StreamAppName, props.get()));
    if (!context_) {
        return false;
    }
    pa_context_set_state_callback(context_.get(), &PulseConnection::ContextChanged, this);
    return pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

void PulseConnection::StartTimer(PulseTimer& timer, pa_usec_t delay) {
    if (context_) {
        timer.Start(Api(), context_.get(), delay);
    }
}

void PulseConnection::Watch(ConnectionWatcher* watcher) { watchers_.push_back(watcher); }

void PulseConnection::Unwatch(ConnectionWatcher* watcher) { Erase(watchers_, watcher); }

void PulseConnection::Enlist(const PulseStream* stream) { streams_.push_back(stream); }

void PulseConnection::Discharge(const PulseStream* stream) { Erase(streams_, stream); }

void PulseConnection::Abandon(StreamHandle stream) {
    // Once the server has made it, it can be taken back like any other.
    pa_stream_set_state_callback(stream.get(), [](pa_stream*, void* self) {
        auto* link = static_cast<PulseConnection*>(self);
        Answered(self);
        link->DropSettled();
    }, this);
    abandoned_.push_back(std::move(stream));
}

void PulseConnection::DropSettled() {
    // Whatever is no longer being made goes, whether it became ready or failed.
    abandoned_.erase(std::remove_if(abandoned_.begin(), abandoned_.end(),
                                    [](const StreamHandle& s) { return pa_stream_get_state(s.get()) != PA_STREAM_CREATING; }),
                     abandoned_.end());
}

void PulseConnection::StreamClosed() {
    DropSettled();
    // One enlisted stream in use is enough to keep the connection, as renewing would cut it off;
    // the abandoned ones then wait for their own state change or the next close.
    const bool inUse = std::any_of(streams_.begin(), streams_.end(), [](const PulseStream* s) { return s->Has(); });
    if (!abandoned_.empty() && !inUse) {
        Renew();
    }
}

// The server drops a client's every stream with its connection, those it is still making too.
void PulseConnection::Renew() {
    abandoned_.clear();
    // The result is not needed here: a failure shows as Refused in State, and Reconnect tries
    // again.
    BeginConnect();
}

}  // namespace output
