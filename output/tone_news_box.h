#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "output/tone_device.h"

namespace output {

// Carries a device's news from its thread to the window's: the device puts news in, and the
// window, woken, takes all of it out. Nothing here waits but for the box's own lock.
class ToneNewsBox final : public ToneListener {
public:
    // Any thread. `wake` is called on the device's thread whenever news has come in; it must
    // only ask the window's thread to take it, and not call here. Empty for none.
    void WhenNewsComes(std::function<void()> wake);
    void Heard(const ToneNews& news) override;
    // The news that has come since the last call, oldest first.
    std::vector<ToneNews> Take();

private:
    std::mutex mutex_;
    std::vector<ToneNews> news_;    // under mutex_
    std::function<void()> wake_;    // under mutex_
};

}  // namespace output
