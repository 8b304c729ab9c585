#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "output/pulse/pulse_handles.h"
#include "output/pulse/pulse_timer.h"
#include "output/pulse/server_address.h"
#include "output/sound_report.h"
#include "output/sound_route.h"

namespace output {

class PulseStream;

// Told on the main loop's thread, locked, whenever the connection's state changes.
class ConnectionWatcher {
public:
    virtual ~ConnectionWatcher() = default;
    virtual void ServerChanged() = 0;
};

// The program's one client on the sound server, shared by the tone's stream and the sound
// files' stream: a main loop thread of libpulse's, "sound server", and the connection
// behind it. Everything but Started and Lock is called with the main loop locked, and never
// from its own thread but for what its callbacks call; callbacks run there, locked too.
//
// It is the one judge of the server: State says, without waiting, whether the server
// answers, refuses, or has not answered yet; and the one voice about it on standard error,
// naming the server as the program read its address.
//
// Nothing of ours is left on the server: a stream the server is still making cannot be taken
// back, so it is handed over here, and once no stream of ours is in use the connection is
// made anew, which ends everything the old one held. A stream asked for in place of one
// being made goes on the same connection, so it is never asked for while it renews.
class PulseConnection {
public:
    // Starts the main loop's thread and the first connection behind it, so that the first
    // play finds the server ready. What goes wrong is told to `report`.
    explicit PulseConnection(std::shared_ptr<SoundReport> report = std::make_shared<SoundReport>());
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // False when libpulse's thread could not start.
    bool Started() const { return loop_ != nullptr; }
    // Holds the main loop's lock for the caller's scope. Only once started.
    MainloopLock Lock() const { return MainloopLock(loop_.get()); }

    ServerState State() const;
    // Connects anew after a failure, without waiting: the server may have come back since.
    // Then as State; a refusal is told.
    ServerState Reconnect();
    // libpulse's reason for the last failure; never a success.
    std::string Error() const;
    // On standard error, once per run of the same trouble, with the server's address and
    // `reason`, by default libpulse's.
    void Tell(ServerTrouble trouble, const std::string& reason = {});
    // The sound is on the server: its return is told after a failure.
    void Back();
    // Asks the server something small; AnsweredSince the mark it returns tells whether the
    // server has said anything since, so a server that makes no stream can be told from one
    // that says nothing at all.
    std::uint64_t Ask();
    bool AnsweredSince(std::uint64_t mark) const { return answers_ != mark; }
    pa_context* Context() const { return context_.get(); }

    // Waits on the main loop, for a caller that holds nothing up, until `done()` holds or the
    // server has said nothing for a second (while a wait lasts it is asked something small
    // every 25 ms, so one that is only busy keeps answering), or `most` in all; true when done.
    template <typename Done>
    bool WaitUntil(Done done, pa_usec_t most = LongestWaitMicroseconds);
    static constexpr pa_usec_t LongestWaitMicroseconds = 5'000'000;
    // For the state callbacks of streams on this connection, with the connection as `self`:
    // every change the server brings about counts as an answer.
    static void Answered(void* self);
    // `timer` fires `delay` from now on the main loop; only while connected.
    void StartTimer(PulseTimer& timer, pa_usec_t delay);

    void Watch(ConnectionWatcher* watcher);
    void Unwatch(ConnectionWatcher* watcher);
    // The streams of ours, so it knows when none is in use.
    void Enlist(const PulseStream* stream);
    void Discharge(const PulseStream* stream);
    // A stream still being made, given up by its owner: dropped once the server has made it,
    // or with the connection once nothing else of ours is in use.
    void Abandon(StreamHandle stream);
    // A stream of ours has been closed, and none takes its place: abandoned ones may now go
    // with the connection.
    void StreamClosed();

private:
    pa_mainloop_api* Api() const { return pa_threaded_mainloop_get_api(loop_.get()); }
    bool BeginConnect();
    void Probe();
    bool WaitFor(bool (*done)(const void* state), const void* state, pa_usec_t most);
    static void ContextChanged(pa_context* context, void* self);
    void Renew();
    void DropSettled();

    // Guarded by the main loop's lock, but for loop_, set before anything else.
    MainloopHandle loop_;  // first in, last out
    const std::shared_ptr<SoundReport> report_;
    ContextHandle context_;
    ServerAddress address_;  // as read when the connection began
    std::uint64_t answers_ = 0;
    std::vector<ConnectionWatcher*> watchers_;
    std::vector<const PulseStream*> streams_;
    std::vector<StreamHandle> abandoned_;
};

template <typename Done>
bool PulseConnection::WaitUntil(Done done, pa_usec_t most) {
    return WaitFor([](const void* state) { return (*static_cast<const Done*>(state))(); }, &done, most);
}

// The properties the mixer shows for the program's client and for each of its streams.
ProplistHandle ClientProperties();
ProplistHandle StreamProperties();

}  // namespace output
