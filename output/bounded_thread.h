#pragma once

#include <chrono>
#include <functional>
#include <future>

namespace output {

// A thread of ours, named so that `top -H` tells it, which the program's end waits for only
// so long: one held up in a sound library is left to end with the process, so the program
// always ends. Whatever the body uses it must own, or share with its starter.
class BoundedThread {
public:
    BoundedThread() = default;
    BoundedThread(const BoundedThread&) = delete;
    BoundedThread& operator=(const BoundedThread&) = delete;

    // `name`: at most 15 characters, as the system keeps them.
    void Start(const char* name, std::function<void()> body);
    bool Started() const { return ended_.valid(); }
    // Waits at most `wait` for the body to return; when it has not, says `heldUp` on
    // standard error and leaves it.
    void Await(std::chrono::milliseconds wait, const char* heldUp);

private:
    std::future<void> ended_;
};

}  // namespace output
