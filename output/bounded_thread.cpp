#include "output/bounded_thread.h"

#include <pthread.h>

#include <cstdio>
#include <string>
#include <thread>
#include <utility>

namespace output {

void BoundedThread::Start(const char* name, std::function<void()> body) {
    std::promise<void> ended;
    ended_ = ended.get_future();
    // Detached, so that the end can wait for it with a bound.
    std::thread([name = std::string(name), body = std::move(body), ended = std::move(ended)]() mutable {
        pthread_setname_np(pthread_self(), name.c_str());
        body();
        body = nullptr;  // what it holds goes before the end is told
        ended.set_value();
    }).detach();
}

void BoundedThread::Await(std::chrono::milliseconds wait, const char* heldUp) {
    if (ended_.valid() && ended_.wait_for(wait) != std::future_status::ready) {
        std::fprintf(stderr, "%s\n", heldUp);
    }
}

}  // namespace output
