#pragma once

#include <cstddef>
#include <string>

#include "output/pulse/pulse_connection.h"

namespace output {

// One playback stream of the program's client. Everything is called with the main loop
// locked; nothing waits on the server.
class PulseStream {
public:
    // `onChange` (may be null) is called on the main loop's thread whenever the stream's
    // state changes, with `owner`.
    PulseStream(PulseConnection& link, void (*onChange)(void* owner), void* owner);
    ~PulseStream();
    PulseStream(const PulseStream&) = delete;
    PulseStream& operator=(const PulseStream&) = delete;

    struct Settings {
        const char* name;
        pa_sample_spec spec;
        pa_channel_map map;
        pa_buffer_attr buffer;
        pa_stream_flags_t flags;
    };
    // Asks the server for a new stream, in place of any other, on a connection that is ready;
    // false, with the reason told, when it cannot even ask. One still being made in its place
    // is left to the connection, which does not renew itself for it. `onWritable` is called on
    // the main loop's thread whenever the server wants more.
    bool Begin(const Settings& settings, pa_stream_request_cb_t onWritable, void* data);
    bool Has() const { return stream_ != nullptr; }
    // Asked for, and not yet made or refused by the server.
    bool Making() const;
    bool Ready() const;
    // Gone from the server, or refused by it; and libpulse's reason, as it was then.
    bool Failed() const;
    const std::string& Failure() const { return failure_; }
    const pa_sample_spec& Spec() const { return spec_; }
    const pa_channel_map& Map() const { return map_; }
    // Gone from the server at once, with whatever it held; one still being made is left to
    // the connection, which takes it back as soon as it can.
    void Close();

    std::size_t Writable() const;
    // Writing: room for up to `bytes` from the server, filled, then handed over at `seek`
    // or given back.
    void* BeginWrite(std::size_t& bytes);
    bool CommitWrite(const void* data, std::size_t bytes, pa_seek_mode_t seek);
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
    void Release();
    void ForgetDrain();
    static void Changed(pa_stream* stream, void* self);

    PulseConnection& link_;
    void (*onChange_)(void* owner);
    void* owner_;
    StreamHandle stream_;
    pa_sample_spec spec_{};
    pa_channel_map map_{};
    pa_operation* drain_ = nullptr;
    bool drained_ = false;
    std::string failure_;
};

}  // namespace output
