// The card behind the tone's server device, recording what it is asked, for a test on
// another thread to wait on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "output/tone_device.h"

namespace testsupport {

// The card as the tone's server device hands to it: what it is asked, kept for another thread.
class RecordingCard final : public output::ToneDevice {
public:
    void Listen(output::ToneListener*) override {}
    void Play(const output::WaveFormat&, const output::LoopBuffer&, std::uint64_t play) override {
        std::lock_guard lock(mutex_);
        plays_.push_back(play);
        changed_.notify_all();
    }
    void Stop() override {
        std::lock_guard lock(mutex_);
        ++stops_;
    }
    // Far beyond the device's own waits.
    bool WaitForPlay(std::uint64_t play) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return !plays_.empty() && plays_.back() == play; });
    }
    int Stops() {
        std::lock_guard lock(mutex_);
        return stops_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint64_t> plays_;
    int stops_ = 0;
};

}  // namespace testsupport
