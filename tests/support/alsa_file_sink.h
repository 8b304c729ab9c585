#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/tone.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

// A sound card with no kernel device behind it: a private alsa-lib configuration
// (ALSA_CONFIG_PATH, for this process, while it lives) whose default pcm is a `file` pcm over
// `null`, writing raw frames into a named pipe. A reader takes them at the real rate, the
// tone's, in signed 16-bit stereo frames, as a card would, and keeps them. The file pcm
// writes out what it holds when dropped, so what a card would throw away is heard here too.
// With `Clients::One`, the pcm takes one client at a time, as a card without dmix does, and
// Hold() stands for another program that has it.
class AlsaFileSink {
public:
    static constexpr std::size_t Rate = engine::SampleRate;
    static constexpr std::size_t Channels = 2;
    static constexpr std::size_t PipeFrames = 1024;  // what the pipe holds on its way to the reader

    enum class Clients { Many, One };
    explicit AlsaFileSink(Clients clients = Clients::Many);
    ~AlsaFileSink();
    AlsaFileSink(const AlsaFileSink&) = delete;
    AlsaFileSink& operator=(const AlsaFileSink&) = delete;

    // Every sample the device has been given so far.
    std::vector<std::int16_t> Samples();
    std::size_t Size();
    // Waits until `done` holds for the samples so far, at most `timeout`; false on timeout.
    bool WaitFor(const std::function<bool(const std::vector<std::int16_t>&)>& done,
                 std::chrono::seconds timeout = std::chrono::seconds(30));
    // True while a pcm of this process has the pipe open: the device is open.
    bool DeviceOpen() const;
    // Until the device has closed and all it wrote has been taken; false after 20 s.
    bool WaitUntilClosed();
    // Another program has the card (true) until Let go; false if a client of ours has it.
    bool Hold();
    void LetGo();
    // The card goes away, as one unplugged does: the pipe has no reader, and a write to it
    // fails (with SIGPIPE ignored). Plug brings it back.
    void Unplug();
    void Plug();

private:
    void Read();

    TempFolder folder_{"alsa_file_sink"};
    std::filesystem::path pipe_;
    std::filesystem::path lock_;
    int held_ = -1;
    std::optional<ScopedEnv> config_;
    int fd_ = -1;
    bool stopping_ = false;  // under mutex_
    std::mutex mutex_;
    std::condition_variable grown_;
    std::vector<std::int16_t> samples_;  // under mutex_
    std::thread reader_;
};

}  // namespace testsupport
