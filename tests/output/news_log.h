// A tone device's news as it comes, for a test to wait on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "output/tone_device.h"

namespace tonedevices {

// A device's news, kept as it comes on the device's thread, for a test to wait on.
class NewsLog final : public output::ToneListener {
public:
    void Heard(const output::ToneNews& news) override {
        {
            const std::lock_guard lock(mutex_);
            news_.push_back(news);
        }
        heard_.notify_all();
    }

    // Until the news of `play` has come, at most 20 s (far beyond the device's own 2 s for a
    // server that makes no stream): true when it is `what`.
    bool WaitFor(std::uint64_t play, output::ToneNews::What what) {
        std::unique_lock lock(mutex_);
        std::optional<output::ToneNews::What> heard;
        heard_.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const output::ToneNews& news : news_) {
                if (news.play == play) {
                    heard = news.what;
                    return true;
                }
            }
            return false;
        });
        return heard == what;
    }

    std::vector<output::ToneNews> All() {
        const std::lock_guard lock(mutex_);
        return news_;
    }

private:
    std::mutex mutex_;
    std::condition_variable heard_;
    std::vector<output::ToneNews> news_;  // under mutex_
};

}  // namespace tonedevices
