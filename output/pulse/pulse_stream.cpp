/*
 * Carries one libpulse playback stream from request to release. Begin drops the old stream and
 * asks for a new one; the server's answer arrives later through Changed, which records a failure
 * and then calls the owner. Begin and Close both let go of a stream through Release, which first
 * forgets a pending drain, as its callback points at this object.
 */
#include "output/pulse/pulse_stream.h"

namespace output {

namespace {

// Null means libpulse could not issue the request. Dropping the reference does not cancel a
// request already sent.
void Forget(pa_operation* operation) {
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
}

}  // namespace

PulseStream::PulseStream(PulseConnection& link, void (*onChange)(void* owner), void* owner)
    : link_(link), onChange_(onChange), owner_(owner) {
    link_.Enlist(this);
}

PulseStream::~PulseStream() {
    Close();
    link_.Discharge(this);
}

bool PulseStream::Making() const { return stream_ && pa_stream_get_state(stream_.get()) == PA_STREAM_CREATING; }

bool PulseStream::Ready() const { return stream_ && pa_stream_get_state(stream_.get()) == PA_STREAM_READY; }

bool PulseStream::Failed() const { return stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get())); }

// The reason is the connection's last error: read at once, before another call overwrites it.
void PulseStream::Changed(pa_stream*, void* self) {
    auto* stream = static_cast<PulseStream*>(self);
    PulseConnection::Answered(&stream->link_);
    if (stream->Failed()) {
        stream->failure_ = stream->link_.Error();
    }
    // Comes last, with failure_ already set: the tone device reads Failure() inside this call and
    // may close the stream there.
    if (stream->onChange_ != nullptr) {
        stream->onChange_(stream->owner_);
    }
}

bool PulseStream::Begin(const Settings& settings, pa_stream_request_cb_t onWritable, void* data) {
    // Release and not Close, so the connection is not told of a closed stream when another is
    // about to replace it.
    Release();
    failure_.clear();
    switch (link_.State()) {
        case ServerState::Ready: break;
        case ServerState::Connecting: link_.Tell(ServerTrouble::Silent); return false;
        case ServerState::Refused: link_.Tell(ServerTrouble::Refused); return false;
    }
    const ProplistHandle props = StreamProperties();
    stream_.reset(pa_stream_new_with_proplist(link_.Context(), settings.name, &settings.spec, &settings.map, props.get()));
    if (!stream_) {
        link_.Tell(ServerTrouble::NotTaken);
        return false;
    }
    spec_ = settings.spec;
    map_ = settings.map;
    // Set before connecting, so that no state change is missed.
    pa_stream_set_state_callback(stream_.get(), &PulseStream::Changed, this);
    pa_stream_set_write_callback(stream_.get(), onWritable, data);
    // Null device and volume leave both to the server's defaults. A negative result means the
    // request was not sent; a refusal by the server shows up later in Changed.
    if (pa_stream_connect_playback(stream_.get(), nullptr, &settings.buffer, settings.flags, nullptr, nullptr) < 0) {
        link_.Tell(ServerTrouble::NotTaken);
        stream_.reset();
        return false;
    }
    return true;
}

void PulseStream::Close() {
    if (stream_) {
        Release();
        link_.StreamClosed();
    }
}

void PulseStream::Release() {
    ForgetDrain();
    // The move leaves stream_ empty, so the reset below releases only a stream that is not being
    // made.
    if (Making()) {
        pa_stream_set_write_callback(stream_.get(), nullptr, nullptr);
        link_.Abandon(std::move(stream_));
    }
    stream_.reset();
}

std::size_t PulseStream::Writable() const {
    if (!Ready()) {
        return 0;
    }
    const std::size_t bytes = pa_stream_writable_size(stream_.get());
    // libpulse's error value is the largest size_t, which would otherwise pass for enormous room.
    return bytes == static_cast<std::size_t>(-1) ? 0 : bytes;
}

// On return `bytes` is the room granted, which can be less than was asked: Feed loops for the
// rest.
void* PulseStream::BeginWrite(std::size_t& bytes) {
    void* room = nullptr;
    if (pa_stream_begin_write(stream_.get(), &room, &bytes) < 0) {
        return nullptr;
    }
    return room;
}

bool PulseStream::CommitWrite(const void* data, std::size_t bytes, pa_seek_mode_t seek) {
    return pa_stream_write(stream_.get(), data, bytes, nullptr, 0, seek) == 0;
}

void PulseStream::CancelWrite() { pa_stream_cancel_write(stream_.get()); }

void PulseStream::Write(const void* data, std::size_t bytes) {
    if (Ready()) {
        // With no free callback libpulse copies the data, so the caller may reuse its buffer at
        // once.
        pa_stream_write(stream_.get(), data, bytes, nullptr, 0, PA_SEEK_RELATIVE);
    }
}

void PulseStream::Flush() {
    ForgetDrain();
    if (Ready()) {
        Forget(pa_stream_flush(stream_.get(), nullptr, nullptr));
    }
}

// Corked as well as emptied: a running stream with nothing queued is filled by the server,
// and not every server fills it with silence.
void PulseStream::CorkAndFlush() {
    if (Ready()) {
        Forget(pa_stream_cork(stream_.get(), 1, nullptr, nullptr));
        Forget(pa_stream_flush(stream_.get(), nullptr, nullptr));
    }
}

void PulseStream::Uncork() {
    // Compared with 1 because an error comes back negative, which would count as true.
    if (Ready() && pa_stream_is_corked(stream_.get()) == 1) {
        Forget(pa_stream_cork(stream_.get(), 0, nullptr, nullptr));
    }
}

// Started even short of the stream's prebuffer, as a sound shorter than it would never be.
void PulseStream::Drain() {
    ForgetDrain();
    if (!Ready()) {
        return;
    }
    Forget(pa_stream_trigger(stream_.get(), nullptr, nullptr));
    drain_ = pa_stream_drain(
        stream_.get(),
        [](pa_stream*, int, void* self) {
            auto* stream = static_cast<PulseStream*>(self);
            stream->drained_ = true;
            PulseConnection::Answered(&stream->link_);
        },
        this);
}

// A drain still under way no longer calls back.
void PulseStream::ForgetDrain() {
    if (drain_ != nullptr) {
        pa_operation_cancel(drain_);
        pa_operation_unref(drain_);
        drain_ = nullptr;
    }
    // Cleared even with no drain held, so the end of an earlier sound is not taken for the end of
    // the next.
    drained_ = false;
}

}  // namespace output
