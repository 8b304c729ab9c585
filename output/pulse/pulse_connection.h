#pragma once

#include <cstdint>
#include <string>

#include "output/pulse/pulse_handles.h"
#include "output/pulse/pulse_timer.h"
#include "output/reporter.h"

namespace output {

// The program's one client on the sound server, shared by the tone's stream and the sound
// files' stream: a main loop thread of libpulse's and the connection behind it. Everything
// but Started and Lock is called with the main loop locked; callbacks run on the main
// loop's thread, locked too.
//
// It is the one judge of the server: Ready says whether it is there, Unanswered whether it
// is there but silent. A server that has said nothing for a while is taken to be stopped or
// hung: for 80 ms when the window waits, for a second when the player's thread does, as it
// holds nothing up and a busy machine may keep the server from answering sooner. While a
// caller waits, the server is asked something small every 25 ms, so one that is only busy
// keeps answering; one that keeps answering is waited for up to 5 s.
class PulseConnection {
public:
    enum class Patience { Window, Background };

    // Starts the main loop's thread and the first connection behind it, so that the first
    // play finds the server ready.
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // False when libpulse's thread could not start.
    bool Started() const { return loop_ != nullptr; }
    // Holds the main loop's lock for the caller's scope. Only once started.
    MainloopLock Lock() const { return MainloopLock(loop_.get()); }

    // Connected anew at each call after a failure: the server may have restarted since.
    bool Connect(Reporter& report, Patience patience);
    bool Ready() const;
    // True after a wait that ended because the server stopped answering: it is there,
    // but anything else that needs it would only wait too.
    bool Unanswered() const { return unanswered_; }
    std::string Error() const;

    pa_context* Context() const { return context_.get(); }
    // Waits on the main loop until `done()` holds or the server stops answering; true when done.
    template <typename Done>
    bool WaitUntil(Done done, Patience patience);
    // For the state callbacks of streams on this connection, with the connection as `self`:
    // every change the server brings about counts as an answer.
    static void Answered(void* self);
    // `timer` fires `delay` from now on the main loop; only while connected.
    void StartTimer(PulseTimer& timer, pa_usec_t delay);

private:
    pa_mainloop_api* Api() const { return pa_threaded_mainloop_get_api(loop_.get()); }
    bool BeginConnect();
    void Probe();
    bool WaitFor(bool (*done)(const void* state), const void* state, Patience patience);

    // Guarded by the main loop's lock, but for loop_, set before anything else.
    MainloopHandle loop_;  // first in, last out
    ContextHandle context_;
    std::uint64_t answers_ = 0;
    bool unanswered_ = false;
};

template <typename Done>
bool PulseConnection::WaitUntil(Done done, Patience patience) {
    return WaitFor([](const void* state) { return (*static_cast<const Done*>(state))(); }, &done, patience);
}

// The properties the mixer shows for the program's client and for each of its streams.
ProplistHandle ClientProperties();
ProplistHandle StreamProperties();

}  // namespace output
