/*
 * Feeds a playback stream from a looping sound on libpulse's own mainloop thread. The constructor
 * blocks until the stream is ready or has failed. From then on the write callback has Feed supply
 * the bytes asked for, and Replace swaps the sound and rewrites the queue through Feed too. Both
 * threads use the sound and its position, under the mainloop lock, which libpulse holds during
 * callbacks.
 */
#include "soak/queue_client.h"

#include <utility>

namespace soak {

namespace {

constexpr std::uint8_t Silence = 0x80;
constexpr std::size_t FrameBytes = 2;

}  // namespace

QueueClient::QueueClient() : mainloop_(pa_threaded_mainloop_new()) {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "queue client");
    pa_context_set_state_callback(context_, OnState, this);
    pa_threaded_mainloop_lock(mainloop_);
    pa_threaded_mainloop_start(mainloop_);
    bool ready = pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0;
    while (ready && pa_context_get_state(context_) != PA_CONTEXT_READY) {
        ready = PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
        if (ready) {
            // Gives up the lock while asleep; OnState wakes it, and the loop then reads the state
            // afresh.
            pa_threaded_mainloop_wait(mainloop_);
        }
    }
    if (ready) {
        const pa_sample_spec spec{PA_SAMPLE_U8, 22050, 2};
        pa_stream* stream = pa_stream_new(context_, "queue", &spec, nullptr);
        pa_stream_set_state_callback(stream, OnStreamState, this);
        pa_stream_set_write_callback(stream, OnWrite, this);
        ready = pa_stream_connect_playback(stream, nullptr, nullptr, PA_STREAM_NOFLAGS, nullptr, nullptr) >= 0;
        while (ready && pa_stream_get_state(stream) != PA_STREAM_READY) {
            ready = PA_STREAM_IS_GOOD(pa_stream_get_state(stream));
            if (ready) {
                pa_threaded_mainloop_wait(mainloop_);
            }
        }
        if (ready) {
            // Set only once ready, so Ready stays false after any failure.
            stream_ = stream;
        } else {
            pa_stream_unref(stream);
        }
    }
    pa_threaded_mainloop_unlock(mainloop_);
}

QueueClient::~QueueClient() {
    pa_threaded_mainloop_lock(mainloop_);
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
    }
    pa_context_disconnect(context_);
    pa_threaded_mainloop_unlock(mainloop_);
    // Only after unlocking: this waits for the mainloop thread to end, which needs the lock.
    pa_threaded_mainloop_stop(mainloop_);
    pa_context_unref(context_);
    pa_threaded_mainloop_free(mainloop_);
}

void QueueClient::OnState(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<QueueClient*>(self)->mainloop_, 0);
}

void QueueClient::OnStreamState(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<QueueClient*>(self)->mainloop_, 0);
}

void QueueClient::OnWrite(pa_stream* stream, std::size_t bytes, void* self) {
    static_cast<QueueClient*>(self)->Feed(stream, bytes, PA_SEEK_RELATIVE);
}

void QueueClient::Feed(pa_stream* stream, std::size_t bytes, pa_seek_mode_t seek) {
    // Whole frames only: 4,411 bytes asked for become 4,410. They stay silence while there is no
    // sound.
    std::vector<std::uint8_t> chunk(bytes / FrameBytes * FrameBytes, Silence);
    for (std::uint8_t& byte : chunk) {
        if (!sound_.empty()) {
            // The position carries over between calls, so the loop goes on unbroken from one chunk
            // to the next.
            byte = sound_[at_++ % sound_.size()];
        }
    }
    pa_stream_write(stream, chunk.data(), chunk.size(), nullptr, 0, seek);
}

void QueueClient::Replace(std::vector<std::uint8_t> loop) {
    pa_threaded_mainloop_lock(mainloop_);
    sound_ = std::move(loop);
    at_ = 0;
    if (stream_ != nullptr) {
        // One target length refills the queue; later callbacks append after it.
        Feed(stream_, pa_stream_get_buffer_attr(stream_)->tlength, PA_SEEK_RELATIVE_ON_READ);
    }
    pa_threaded_mainloop_unlock(mainloop_);
}

}  // namespace soak
