#pragma once

#include <cstddef>

#include "output/pulse/pulse_connection.h"
#include "output/reporter.h"

namespace output {

// One playback stream of the program's client. Everything is called with the main loop
// locked.
class PulseStream {
public:
    // `patience`: how long its callers may wait on a server that stops answering.
    PulseStream(PulseConnection& link, PulseConnection::Patience patience) : link_(link), patience_(patience) {}
    ~PulseStream() { Close(); }
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    struct Settings {
        const char* name;
        pa_sample_spec spec;
        pa_channel_map map;
        pa_buffer_attr buffer;
        pa_stream_flags_t flags;
    };
    // A new stream, once the server has made it; on failure the reason goes to `report`.
    // `onWritable` is called on the main loop's thread whenever the server wants more.
    bool Open(const Settings& settings, pa_stream_request_cb_t onWritable, void* data, Reporter& report);
    // The connection ready for a stream, made anew after a failure.
    bool Connect(Reporter& report) { return link_.Connect(report, patience_); }
    bool Has() const { return stream_ != nullptr; }
    bool Ready() const;
    const pa_sample_spec& Spec() const { return spec_; }
    const pa_channel_map& Map() const { return map_; }
    // Gone from the server at once, with whatever it held.
    void Close();

    std::size_t Writable() const;
    // Writing: room for up to `bytes` from the server, filled, then handed over at `seek`
    // or given back.
    void* BeginWrite(std::size_t& bytes);
    void CommitWrite(const void* data, std::size_t bytes, pa_seek_mode_t seek);
    void CancelWrite();
    // A copy of `bytes` from `data` handed over.
    void Write(const void* data, std::size_t bytes);
    // Everything queued thrown away; the next write is heard next.
    void Flush();
    // Paused with what it holds thrown away; and playing again.
    void CorkAndFlush();
    void Uncork();
    // Plays out what it holds, however little; Drained() once it has.
    void Drain();
    bool Drained() const { return drained_; }

private:
    void ForgetDrain();

    PulseConnection& link_;
    const PulseConnection::Patience patience_;
    StreamHandle stream_;
    pa_sample_spec spec_{};
    pa_channel_map map_{};
    pa_operation* drain_ = nullptr;
    bool drained_ = false;
};

}  // namespace output
