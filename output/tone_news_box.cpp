#include "output/tone_news_box.h"

#include <utility>

namespace output {

void ToneNewsBox::WhenNewsComes(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

// Woken under the lock, so that once WhenNewsComes has replaced `wake`, it is called no more.
void ToneNewsBox::Heard(const ToneNews& news) {
    std::lock_guard lock(mutex_);
    news_.push_back(news);
    if (wake_) {
        wake_();
    }
}

std::vector<ToneNews> ToneNewsBox::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(news_, {});
}

}  // namespace output
