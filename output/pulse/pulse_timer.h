#pragma once

#include <pulse/pulseaudio.h>

namespace output {

// A one-shot timer on the sound server's main loop. Use it with the main loop locked.
class PulseTimer {
public:
    using Action = void (*)(void* owner);

    PulseTimer(Action action, void* owner) : action_(action), owner_(owner) {}
    ~PulseTimer() { Cancel(); }
    PulseTimer(const PulseTimer&) = delete;
    PulseTimer& operator=(const PulseTimer&) = delete;

    // Fires `delay` from now, in place of any start still pending.
    void Start(pa_mainloop_api* api, pa_context* context, pa_usec_t delay) {
        Cancel();
        api_ = api;
        event_ = pa_context_rttime_new(context, pa_rtclock_now() + delay, &PulseTimer::Fired, this);
    }

    void Cancel() {
        if (event_ != nullptr) {
            api_->time_free(event_);
            event_ = nullptr;
        }
    }

    bool Pending() const { return event_ != nullptr; }

private:
    static void Fired(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
        auto* timer = static_cast<PulseTimer*>(self);
        api->time_free(event);
        timer->event_ = nullptr;
        timer->action_(timer->owner_);
    }

    Action action_;
    void* owner_;
    pa_mainloop_api* api_ = nullptr;
    pa_time_event* event_ = nullptr;
};

}  // namespace output
