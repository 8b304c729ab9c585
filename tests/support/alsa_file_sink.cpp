/*
 * Sets up a named pipe and an alsa-lib configuration whose default pcm writes into it, then
 * empties the pipe on a reader thread at the speed the sound would play. The constructor makes the
 * pipe and the configuration before Plug opens the pipe and starts the reader. Read appends to the
 * samples under the mutex and wakes WaitFor, while Samples and Size read them under the same
 * mutex. Plug and Unplug start and end the reader, so a sink that was unplugged must be plugged
 * again before it is destroyed, as the destructor joins the reader too.
 */
#include "tests/support/alsa_file_sink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t FrameBytes = AlsaFileSink::Channels * sizeof(std::int16_t);
constexpr std::size_t PieceFrames = AlsaFileSink::Rate / 100;  // taken 10 ms at a time
constexpr int PollMilliseconds = 20;
// 1024 frames of two 2-byte samples make 4096 bytes.
constexpr int PipeBytes = AlsaFileSink::PipeFrames * FrameBytes;
// A pause in the data this long is the device closed, or idle: the clock starts anew.
constexpr auto Restart = std::chrono::milliseconds(100);

}  // namespace

AlsaFileSink::AlsaFileSink(Clients clients) : pipe_(folder_ / "card"), lock_(folder_ / "card.lock") {
    mkfifo(pipe_.c_str(), 0600);
    const std::filesystem::path config = folder_ / "asound.conf";
    std::ofstream out(config);
    const std::string file = "{ type file slave { pcm { type null } } file \"" + pipe_.string() + "\" format \"raw\" }";
    if (clients == Clients::One) {
        out << "pcm_hook_type.one_client { lib \"" TONEGEN_ONE_CLIENT_HOOK "\" }\n"
               "pcm.!default {\n"
               "    type hooks\n"
               "    slave.pcm " << file << "\n"
               "    hooks.0 { type one_client hook_args { lock \"" << lock_.string() << "\" } }\n"
               "}\n";
    } else {
        out << "pcm.!default " << file << "\n";
    }
    out.close();
    // Set only once the file is closed, so that alsa-lib finds the whole text.
    config_.emplace("ALSA_CONFIG_PATH", config.c_str());
    Plug();
}

AlsaFileSink::~AlsaFileSink() {
    LetGo();
    Unplug();
}

void AlsaFileSink::Plug() {
    // Read and write, so the reader never sees the end of the pipe between two opens.
    fd_ = open(pipe_.c_str(), O_RDWR | O_CLOEXEC);
    // A page, as little as a card holds: what was written is soon heard.
    fcntl(fd_, F_SETPIPE_SZ, PipeBytes);
    stopping_ = false;
    reader_ = std::thread([this] { Read(); });
}

void AlsaFileSink::Unplug() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Joined with the mutex free, since the reader takes it to see the flag, and before the close,
    // since the reader still uses the descriptor.
    reader_.join();
    close(fd_);
    fd_ = -1;
}

// As a card does: a piece every 10 ms of the stream's time, at the real rate.
void AlsaFileSink::Read() {
    std::vector<std::int16_t> piece(PieceFrames * Channels);
    auto due = Clock::now();
    auto last = Clock::now();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
        }
        pollfd ready{fd_, POLLIN, 0};
        // The timeout lets an idle reader look at the stop flag again.
        if (poll(&ready, 1, PollMilliseconds) <= 0) {
            continue;
        }
        const ssize_t got = read(fd_, piece.data(), piece.size() * sizeof(std::int16_t));
        if (got <= 0) {
            continue;
        }
        const auto now = Clock::now();
        // Without this, the time due would lag behind by the length of the pause, and the reader
        // would rush through the next data to catch up.
        if (now - last > Restart) {
            due = now;
        }
        last = now;
        {
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), piece.begin(), piece.begin() + got / static_cast<ssize_t>(sizeof(std::int16_t)));
        }
        grown_.notify_all();
        // Counts the bytes really read: a full piece adds about 10 ms, half a piece about 5 ms.
        due += std::chrono::microseconds(static_cast<std::int64_t>(got) * 1'000'000 / static_cast<std::int64_t>(Rate * FrameBytes));
        std::this_thread::sleep_until(due);
    }
}

std::vector<std::int16_t> AlsaFileSink::Samples() {
    std::lock_guard lock(mutex_);
    return samples_;
}

std::size_t AlsaFileSink::Size() {
    std::lock_guard lock(mutex_);
    return samples_.size();
}

bool AlsaFileSink::WaitFor(const std::function<bool(const std::vector<std::int16_t>&)>& done,
                           std::chrono::seconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate runs with the mutex held, so it must not call Samples or Size, which lock it
    // again.
    return grown_.wait_for(lock, timeout, [&] { return done(samples_); });
}

bool AlsaFileSink::WaitUntilClosed() {
    const auto closed = [this] {
        if (DeviceOpen()) {
            return false;
        }
        const std::size_t size = Size();
        std::this_thread::sleep_for(Restart);
        // No growth over 100 ms, several poll timeouts long, means the pipe has been drained.
        return Size() == size;
    };
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!closed()) {
        if (Clock::now() > deadline) {
            return false;
        }
    }
    return true;
}

bool AlsaFileSink::Hold() {
    held_ = open(lock_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A flock belongs to one opening of the file, so this also conflicts with a lock taken through
    // another open in this same process.
    return held_ >= 0 && flock(held_, LOCK_EX | LOCK_NB) == 0;
}

void AlsaFileSink::LetGo() {
    if (held_ >= 0) {
        close(held_);
        held_ = -1;
    }
}

bool AlsaFileSink::DeviceOpen() const {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // The reader's own descriptor leads to the pipe too and does not count.
        if (!error && target == pipe_ && entry.path().filename() != std::to_string(fd_)) {
            return true;
        }
    }
    return false;
}

}  // namespace testsupport
