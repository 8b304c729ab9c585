#pragma once

#include <cstdint>
#include <string>

#include "output/pulse_handles.h"

namespace output {

// The program's link to the sound server and its one playback stream, in signed 16-bit
// stereo. Everything but Start is called with the main loop locked; callbacks run on the
// main loop's thread, locked too.
struct PulseConnection {
    inline static constexpr std::uint32_t Channels = 2;
    inline static constexpr std::uint32_t SampleBytes = 2;
    inline static constexpr std::uint32_t FrameBytes = Channels * SampleBytes;

    // Starts the main loop's thread and the first connection behind it, so that the
    // first play finds the server ready; false when the thread could not start.
    bool Start();
    pa_mainloop_api* Api() const { return pa_threaded_mainloop_get_api(loop.get()); }
    // Connected again at each call after a failure: the server may have restarted since.
    bool Connect();
    // A ready stream at `rate`, kept when there is one; `queueBytes` is what the server
    // holds ahead, `aheadBytes` what the output renders ahead of what is heard.
    bool OpenStream(std::uint32_t rate, std::uint32_t queueBytes, std::uint32_t aheadBytes,
                    pa_stream_request_cb_t onWritable, void* data);
    bool StreamReady() const;
    void CloseStream() { stream.reset(); }
    // True after a wait that ended because the server stopped answering: it is there,
    // but anything else that needs it would only wait too.
    bool Unanswered() const { return unanswered; }
    // One line on standard error, once per reason in a row: a machine without a sound
    // server says so once, not at every play.
    void Report(const std::string& what, const std::string& reason);
    void Reported() { lastReport.clear(); }
    std::string ContextError() const;

    MainloopHandle loop;  // first in, last out
    ContextHandle context;
    StreamHandle stream;
    std::uint32_t streamRate = 0;

private:
    bool BeginConnect();
    template <typename Done>
    bool WaitUntil(Done done);
    static void Answered(void* self);

    std::string lastReport;
    std::uint64_t answers = 0;  // every state change the server brought about
    bool unanswered = false;
};

}  // namespace output
