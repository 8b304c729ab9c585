#include "output/pulse/pulse_file_output.h"

#include "output/pulse/pulse_stream.h"
#include "output/stream_identity.h"

namespace output {

namespace {

constexpr std::uint32_t QueueMilliseconds = 1000;   // what the server holds for us, as for the tone
constexpr std::uint32_t PrebufMilliseconds = 100;  // queued before it sounds, again after running dry
constexpr pa_usec_t LinkTimeoutMicroseconds = 2'000'000;  // for the server to make the stream
constexpr pa_usec_t MakingWaitMicroseconds = 20'000;      // at a time, as the player looks at its orders

pa_channel_position_t PositionOf(Speaker speaker, unsigned& aux) {
    switch (speaker) {
        case Speaker::Mono: return PA_CHANNEL_POSITION_MONO;
        case Speaker::FrontLeft: return PA_CHANNEL_POSITION_FRONT_LEFT;
        case Speaker::FrontRight: return PA_CHANNEL_POSITION_FRONT_RIGHT;
        case Speaker::FrontCenter: return PA_CHANNEL_POSITION_FRONT_CENTER;
        case Speaker::LowFrequency: return PA_CHANNEL_POSITION_LFE;
        case Speaker::RearLeft: return PA_CHANNEL_POSITION_REAR_LEFT;
        case Speaker::RearRight: return PA_CHANNEL_POSITION_REAR_RIGHT;
        case Speaker::RearCenter: return PA_CHANNEL_POSITION_REAR_CENTER;
        case Speaker::SideLeft: return PA_CHANNEL_POSITION_SIDE_LEFT;
        case Speaker::SideRight: return PA_CHANNEL_POSITION_SIDE_RIGHT;
        case Speaker::FrontLeftOfCenter: return PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER;
        case Speaker::FrontRightOfCenter: return PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER;
        case Speaker::Other: break;
    }
    return static_cast<pa_channel_position_t>(PA_CHANNEL_POSITION_AUX0 + aux++);
}

// A map the server can use: the file's own, else the usual one for its channel count, as a
// file naming one speaker twice would be refused.
pa_channel_map MapOf(const SoundFormat& format) {
    pa_channel_map map{};
    map.channels = static_cast<std::uint8_t>(format.Channels());
    unsigned aux = 0;
    for (std::size_t i = 0; i < format.Channels(); ++i) {
        map.map[i] = PositionOf(format.speakers[i], aux);
    }
    if (!pa_channel_map_valid(&map)) {
        aux = 0;
        const std::vector<Speaker> usual = UsualSpeakers(format.Channels());
        for (std::size_t i = 0; i < usual.size(); ++i) {
            map.map[i] = PositionOf(usual[i], aux);
        }
    }
    return map;
}

PulseStream::Settings FileStream(const SoundFormat& format) {
    PulseStream::Settings settings{};
    settings.name = SoundFileStreamName;
    settings.spec = {PA_SAMPLE_FLOAT32NE, format.rate, static_cast<std::uint8_t>(format.Channels())};
    settings.map = MapOf(format);
    const auto bytesFor = [&](std::uint32_t milliseconds) {
        return static_cast<std::uint32_t>(pa_bytes_per_second(&settings.spec) * milliseconds / 1000);
    };
    settings.buffer.maxlength = bytesFor(QueueMilliseconds);
    settings.buffer.tlength = bytesFor(QueueMilliseconds);
    settings.buffer.prebuf = bytesFor(PrebufMilliseconds);
    settings.buffer.minreq = static_cast<std::uint32_t>(-1);
    settings.buffer.fragsize = static_cast<std::uint32_t>(-1);
    settings.flags = PA_STREAM_NOT_MONOTONIC;
    return settings;
}

}  // namespace

// Read and written with the main loop locked.
struct PulseFileOutput::Stream {
    explicit Stream(PulseConnection& link) : stream(link, nullptr, nullptr) {}

    PulseStream stream;
    std::size_t frameBytes = 0;
    bool replacing = false;  // the next write takes the place of what is queued
    pa_usec_t askedAt = 0;   // when the stream was asked for
    std::uint64_t askedMark = 0;  // and the server's answers then
};

PulseFileOutput::PulseFileOutput(std::shared_ptr<PulseConnection> link)
    : link_(std::move(link)), stream_(std::make_unique<Stream>(*link_)) {}

PulseFileOutput::~PulseFileOutput() {
    if (link_->Started()) {
        const MainloopLock lock = link_->Lock();
        stream_.reset();
    }
}

bool PulseFileOutput::Open(const SoundFormat& format) {
    Stream& s = *stream_;
    if (!link_->Started()) {
        return false;
    }
    const MainloopLock lock = link_->Lock();
    // The connection may be renewing itself since the route was chosen: the play waits for it.
    if (link_->State() == ServerState::Connecting) {
        link_->WaitUntil([this] { return link_->State() != ServerState::Connecting; });
    }
    const PulseStream::Settings settings = FileStream(format);
    // A stream still being made is kept as well: it is the server's to finish.
    if ((s.stream.Ready() || s.stream.Making()) && pa_sample_spec_equal(&s.stream.Spec(), &settings.spec) &&
        pa_channel_map_equal(&s.stream.Map(), &settings.map)) {
        s.replacing = true;
        return true;
    }
    if (!s.stream.Begin(settings, nullptr, nullptr)) {
        return false;
    }
    s.frameBytes = pa_frame_size(&settings.spec);
    s.replacing = false;
    s.askedAt = pa_rtclock_now();
    s.askedMark = link_->Ask();
    return true;
}

// Nothing until the server has made the stream, which is waited for a moment: the first
// sound then follows at once, and a new order still finds the player soon.
std::size_t PulseFileOutput::Room() {
    Stream& s = *stream_;
    const MainloopLock lock = link_->Lock();
    if (s.stream.Making()) {
        link_->WaitUntil([&s] { return !s.stream.Making(); }, MakingWaitMicroseconds);
    }
    return s.frameBytes == 0 ? 0 : s.stream.Writable() / s.frameBytes;
}

void PulseFileOutput::Write(const float* frames, std::size_t count) {
    Stream& s = *stream_;
    const MainloopLock lock = link_->Lock();
    if (s.replacing) {
        // In the same round trip as the write: the old sound is heard up to the new one.
        s.stream.Flush();
        s.replacing = false;
    }
    s.stream.Write(frames, count * s.frameBytes);
    link_->Back();
}

void PulseFileOutput::Finish() {
    const MainloopLock lock = link_->Lock();
    stream_->stream.Drain();
}

bool PulseFileOutput::Sounding() {
    const MainloopLock lock = link_->Lock();
    return stream_->stream.Ready() && !stream_->stream.Drained();
}

void PulseFileOutput::Close() {
    if (link_->Started()) {
        const MainloopLock lock = link_->Lock();
        stream_->stream.Close();
        stream_->frameBytes = 0;
    }
}

bool PulseFileOutput::Lost() {
    Stream& s = *stream_;
    const MainloopLock lock = link_->Lock();
    if (s.stream.Making() && pa_rtclock_now() - s.askedAt > LinkTimeoutMicroseconds) {
        link_->Tell(link_->AnsweredSince(s.askedMark) ? ServerTrouble::NoStream : ServerTrouble::Silent);
        return true;
    }
    const bool lost = s.stream.Failed();
    if (lost) {
        link_->Tell(ServerTrouble::Gone, s.stream.Failure());
    }
    return lost;
}

}  // namespace output
