#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "output/pulse/pulse_handles.h"
#include "output/pulse/pulse_timer.h"

namespace output {

// The program's link to the sound server and its one playback stream, in signed 16-bit
// stereo. Everything but Start and Lock is called with the main loop locked; callbacks
// run on the main loop's thread, locked too.
class PulseConnection {
public:
    inline static constexpr std::uint32_t Channels = 2;
    inline static constexpr std::uint32_t SampleBytes = 2;
    inline static constexpr std::uint32_t FrameBytes = Channels * SampleBytes;

    // Starts the main loop's thread and the first connection behind it, so that the
    // first play finds the server ready; false when the thread could not start.
    bool Start();
    bool Started() const { return loop_ != nullptr; }
    // Holds the main loop's lock for the caller's scope. Only once started.
    MainloopLock Lock() const { return MainloopLock(loop_.get()); }

    // Connected again at each call after a failure: the server may have restarted since.
    bool Connect();
    // A ready stream at `rate`, kept when there is one; `queueBytes` is what the server
    // holds ahead, `aheadBytes` what the output renders ahead of what is heard.
    bool OpenStream(std::uint32_t rate, std::uint32_t queueBytes, std::uint32_t aheadBytes,
                    pa_stream_request_cb_t onWritable, void* data);
    bool HasStream() const { return stream_ != nullptr; }
    bool StreamReady() const;
    std::uint32_t StreamRate() const { return streamRate_; }
    void CloseStream() { stream_.reset(); }
    // The stream and the connection gone; the main loop's thread goes with the object.
    void Disconnect();

    // Writing to the ready stream: room for up to `bytes` from the server, filled, then
    // handed over at `seek` or given back.
    void* BeginWrite(std::size_t& bytes);
    void CommitWrite(const void* data, std::size_t bytes, pa_seek_mode_t seek);
    void CancelWrite();
    // Paused with what it holds thrown away; and playing again.
    void CorkAndFlush();
    void Uncork();

    // `timer` fires `delay` from now on the main loop; only while connected.
    void StartTimer(PulseTimer& timer, pa_usec_t delay);

    // True after a wait that ended because the server stopped answering: it is there,
    // but anything else that needs it would only wait too.
    bool Unanswered() const { return unanswered_; }
    // One line on standard error, once per reason in a row: a machine without a sound
    // server says so once, not at every play.
    void Report(const std::string& what, const std::string& reason);
    // After a success: the next failure is told again.
    void ForgetReports() { lastReport_.clear(); }
    std::string ContextError() const;

private:
    pa_mainloop_api* Api() const { return pa_threaded_mainloop_get_api(loop_.get()); }
    bool BeginConnect();
    template <typename Done>
    bool WaitUntil(Done done);
    static void Answered(void* self);

    // Guarded by the main loop's lock, but for loop_, set by Start before anything else.
    MainloopHandle loop_;  // first in, last out
    ContextHandle context_;
    StreamHandle stream_;
    std::uint32_t streamRate_ = 0;
    std::string lastReport_;
    std::uint64_t answers_ = 0;  // every state change the server brought about
    bool unanswered_ = false;
};

}  // namespace output
