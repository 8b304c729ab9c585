#pragma once

#include <pulse/pulseaudio.h>

#include <memory>

namespace output {

// Owning handles for the libpulse objects the program keeps.

struct MainloopRelease {
    void operator()(pa_threaded_mainloop* loop) const {
        pa_threaded_mainloop_stop(loop);
        pa_threaded_mainloop_free(loop);
    }
};
using MainloopHandle = std::unique_ptr<pa_threaded_mainloop, MainloopRelease>;

// Call with the main loop locked.
struct ContextRelease {
    void operator()(pa_context* context) const {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
using ContextHandle = std::unique_ptr<pa_context, ContextRelease>;

// Call with the main loop locked. A stream the server is still making cannot be taken back
// this way: its owner hands it to the connection instead.
struct StreamRelease {
    void operator()(pa_stream* stream) const {
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
};
using StreamHandle = std::unique_ptr<pa_stream, StreamRelease>;

struct ProplistRelease {
    void operator()(pa_proplist* list) const { pa_proplist_free(list); }
};
using ProplistHandle = std::unique_ptr<pa_proplist, ProplistRelease>;

// Holds the main loop's lock for a scope.
class MainloopLock {
public:
    explicit MainloopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~MainloopLock() { pa_threaded_mainloop_unlock(loop_); }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

}  // namespace output
