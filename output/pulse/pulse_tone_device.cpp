#include "output/pulse/pulse_tone_device.h"

#include "output/loop_playback.h"
#include "output/pulse/pulse_stream.h"
#include "output/stream_identity.h"

namespace output {

namespace {

constexpr std::uint32_t Channels = 2;
constexpr std::uint32_t FrameBytes = Channels * sizeof(std::int16_t);
constexpr std::uint32_t QueueMilliseconds = 1000;  // what the server holds for us
// What the server renders ahead of its read position, so how soon a new sound is heard. No
// less than a stock PipeWire's 1024-frame cycle at 48 kHz (21.3 ms), which a shorter one
// would force down for every program on the desktop.
constexpr std::uint32_t RenderAheadMilliseconds = 25;
constexpr pa_usec_t LinkTimeoutMicroseconds = 2'000'000;  // for the server to make the stream
constexpr pa_usec_t IdleCloseMicroseconds = 500'000;      // a stopped stream kept for the next play

std::uint32_t BytesFor(std::uint32_t rate, std::uint32_t milliseconds) { return rate * FrameBytes * milliseconds / 1000; }

PulseStream::Settings ToneStream(std::uint32_t rate) {
    PulseStream::Settings settings{};
    settings.name = ToneStreamName;
    settings.spec = {PA_SAMPLE_S16LE, rate, Channels};
    pa_channel_map_init_stereo(&settings.map);
    // Without latency adjustment the server renders tlength - 2 * minreq ahead and holds the
    // rest of the queue for us.
    const std::uint32_t queueBytes = BytesFor(rate, QueueMilliseconds);
    settings.buffer.maxlength = queueBytes;
    settings.buffer.tlength = queueBytes;
    settings.buffer.prebuf = static_cast<std::uint32_t>(-1);
    settings.buffer.minreq = (queueBytes - BytesFor(rate, RenderAheadMilliseconds)) / 2 / FrameBytes * FrameBytes;
    settings.buffer.fragsize = static_cast<std::uint32_t>(-1);
    settings.flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_NOT_MONOTONIC);
    return settings;
}

}  // namespace

// Shared with the main loop's thread: all of it is read and written with the main loop locked.
struct PulseToneDevice::Device final : ConnectionWatcher {
    Device(PulseConnection& link, ToneDevice& card) : link(link), card(card) { link.Watch(this); }
    ~Device() override { link.Unwatch(this); }

    void Start(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play);
    void Silence();
    void ServerChanged() override;
    void StreamChanged();
    void ToCard();
    void Link();
    void Sound();
    void GiveUp();
    void Fail(ToneNews::What what);
    void Tell(ToneNews::What what);
    std::size_t Feed(std::size_t bytes, pa_seek_mode_t seek);
    static void OnWritable(pa_stream* stream, std::size_t, void* self) {
        static_cast<Device*>(self)->Feed(pa_stream_writable_size(stream), PA_SEEK_RELATIVE);
    }

    PulseConnection& link;
    ToneDevice& card;
    PulseStream stream{link, [](void* self) { static_cast<Device*>(self)->StreamChanged(); }, this};
    ToneListener* listener = nullptr;
    WaveFormat wantedFormat;
    LoopBuffer wantedBuffer;  // of the last play, kept for the card
    LoopPlayback playback;    // read by Feed until a play or a stop
    std::uint32_t rate = 0;
    std::uint64_t play = 0;
    std::uint64_t askedMark = 0;  // the server's answers when the play began to wait
    bool pending = false;  // the play waits for the server, and has not sounded
    bool onCard = false;   // the play went to the card
    PulseTimer linkTimeout{[](void* self) { static_cast<Device*>(self)->GiveUp(); }, this};
    PulseTimer idleClose{[](void* self) { static_cast<Device*>(self)->stream.Close(); }, this};
};

void PulseToneDevice::Device::Start(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t number) {
    play = number;
    wantedFormat = format;
    wantedBuffer = buffer;
    rate = format.samplesPerSec;
    // Not waiting yet: a connection begun here may tell its refusal within the call, and the
    // route below takes that answer.
    pending = false;
    linkTimeout.Cancel();
    idleClose.Cancel();
    if (!Playable(format)) {
        link.Tell(ServerTrouble::NotTaken, "only 8-bit PCM in one or two channels is supported");
        Fail(ToneNews::What::NotOpened);
        return;
    }
    const Route route = RouteFor(link.Reconnect());
    if (route == Route::Card) {
        ToCard();
        return;
    }
    if (onCard) {
        card.Stop();
        onCard = false;
    }
    playback = PlaybackOf(buffer, format.channels);
    pending = true;
    link.StartTimer(linkTimeout, LinkTimeoutMicroseconds);
    if (route == Route::Server) {
        Link();
    }
    // A play that waits asks the server something, to tell later whether it said anything.
    if (pending) {
        askedMark = link.Ask();
    }
}

void PulseToneDevice::Device::ToCard() {
    pending = false;
    linkTimeout.Cancel();
    playback = PlaybackOf(LoopBuffer{}, Channels);
    onCard = true;
    card.Play(wantedFormat, wantedBuffer, play);
}

void PulseToneDevice::Device::Silence() {
    playback = PlaybackOf(LoopBuffer{}, Channels);
    pending = false;
    linkTimeout.Cancel();
    if (onCard) {
        card.Stop();
        onCard = false;
    }
    if (stream.Ready()) {
        stream.CorkAndFlush();
    }
    if (stream.Has()) {
        link.StartTimer(idleClose, IdleCloseMicroseconds);
    }
}

// The server's answer to a connection that a waiting play needs.
void PulseToneDevice::Device::ServerChanged() {
    if (!pending) {
        return;
    }
    switch (link.State()) {
        case ServerState::Ready:
            Link();
            break;
        case ServerState::Refused:
            // Only now is it known that the card is the way.
            link.Tell(ServerTrouble::Refused);
            ToCard();
            break;
        case ServerState::Connecting:
            break;
    }
}

void PulseToneDevice::Device::StreamChanged() {
    if (stream.Ready()) {
        if (pending) {
            Sound();
        }
    } else if (stream.Failed()) {
        // Refused, or gone with its server: the next play opens it anew. A play the card has
        // taken over was told so, and a stopped stream takes no sound with it.
        if (pending) {
            link.Tell(ServerTrouble::NotTaken, stream.Failure());
        } else if (!onCard && !Finished(playback)) {
            link.Tell(ServerTrouble::Gone, stream.Failure());
        }
        stream.Close();
        if (pending) {
            Fail(ToneNews::What::NotOpened);
        }
    }
}

// A stream for the waiting play: the one there is, once the server has made it. One of
// another rate gives way to a new one on the same connection.
void PulseToneDevice::Device::Link() {
    const bool fits = stream.Has() && stream.Spec().rate == rate;
    if (fits && stream.Ready()) {
        Sound();
    } else if (!(fits && stream.Making()) && !stream.Begin(ToneStream(rate), &Device::OnWritable, this)) {
        Fail(ToneNews::What::NotOpened);
    }
}

void PulseToneDevice::Device::Sound() {
    pending = false;
    linkTimeout.Cancel();
    // Whatever is still queued is replaced from the server's read position on.
    if (Feed(BytesFor(rate, QueueMilliseconds), PA_SEEK_RELATIVE_ON_READ) == 0) {
        link.Tell(ServerTrouble::NotTaken);
        Fail(ToneNews::What::NotWritten);
        return;
    }
    stream.Uncork();
    link.Back();
    Tell(ToneNews::What::Sounding);
}

void PulseToneDevice::Device::GiveUp() {
    if (!pending) {
        return;
    }
    const bool answering = link.State() == ServerState::Ready && link.AnsweredSince(askedMark);
    link.Tell(answering ? ServerTrouble::NoStream : ServerTrouble::Silent);
    // A stream still being made stays, for the next play.
    Fail(ToneNews::What::NotOpened);
}

void PulseToneDevice::Device::Fail(ToneNews::What what) {
    pending = false;
    linkTimeout.Cancel();
    playback = PlaybackOf(LoopBuffer{}, Channels);
    Tell(what);
}

void PulseToneDevice::Device::Tell(ToneNews::What what) {
    if (listener != nullptr) {
        listener->Heard({play, what});
    }
}

// Hands the server up to `bytes` more of the loop, the first of it at `seek`; returns how many.
std::size_t PulseToneDevice::Device::Feed(std::size_t bytes, pa_seek_mode_t seek) {
    std::size_t handed = 0;
    if (pending) {
        return handed;
    }
    bytes -= bytes % FrameBytes;
    while (bytes > 0 && !Finished(playback)) {
        std::size_t room = bytes;
        void* chunk = stream.BeginWrite(room);
        if (chunk == nullptr) {
            break;
        }
        room -= room % FrameBytes;
        const std::size_t filled =
            CopyStereoS16FromLoop(playback, static_cast<std::int16_t*>(chunk), room / sizeof(std::int16_t)) *
            sizeof(std::int16_t);
        if (filled == 0 || !stream.CommitWrite(chunk, filled, seek)) {
            stream.CancelWrite();
            break;
        }
        seek = PA_SEEK_RELATIVE;
        bytes -= filled;
        handed += filled;
    }
    return handed;
}

PulseToneDevice::PulseToneDevice(std::shared_ptr<PulseConnection> link, std::unique_ptr<ToneDevice> card)
    : link_(std::move(link)), card_(std::move(card)) {
    if (link_->Started()) {
        const MainloopLock lock = link_->Lock();
        device_ = std::make_unique<Device>(*link_, *card_);
    }
}

PulseToneDevice::~PulseToneDevice() {
    if (device_) {
        const MainloopLock lock = link_->Lock();
        device_.reset();
    }
}

void PulseToneDevice::Listen(ToneListener* listener) {
    if (!device_) {
        card_->Listen(listener);
        return;
    }
    const MainloopLock lock = link_->Lock();
    device_->listener = listener;
    card_->Listen(listener);
}

// Without libpulse's thread there is no server to ask: the card it is.
void PulseToneDevice::Play(const WaveFormat& format, const LoopBuffer& buffer, std::uint64_t play) {
    if (!device_) {
        card_->Play(format, buffer, play);
        return;
    }
    const MainloopLock lock = link_->Lock();
    device_->Start(format, buffer, play);
}

void PulseToneDevice::Stop() {
    if (!device_) {
        card_->Stop();
        return;
    }
    const MainloopLock lock = link_->Lock();
    device_->Silence();
}

}  // namespace output
