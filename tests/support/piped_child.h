#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A recorder or player run as a child with a pipe on its standard output or input, and a
// thread here that reads or writes the pipe's other end. Ends the child, then the thread,
// when destroyed.
class PipedChild {
public:
    enum class Pipe { FromChild, ToChild };

    // `arguments` holds the program's name first; `serve` runs on the thread with this end of
    // the pipe, which it closes when done.
    PipedChild(const std::vector<std::string>& arguments, Pipe pipe, std::function<void(int fd)> serve);
    ~PipedChild();
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    bool Running() const { return child_ > 0; }

private:
    pid_t child_ = -1;
    std::thread thread_;
};

// Reads `fd` to its end, `chunk` bytes at a time at the most, handing each read to `got`; then
// closes it.
void ReadChunks(int fd, std::size_t chunk, const std::function<void(const char* data, std::size_t size)>& got);

}  // namespace testsupport
