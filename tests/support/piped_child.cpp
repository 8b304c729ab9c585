/*
 * Starts a child with one end of a pipe as its standard input or output, and hands the other end
 * to `serve` on a thread. The child's end of the pipe governs the thread's life: once nobody holds
 * it for writing, ReadChunks sees the end of the data and returns.
 */
#include "tests/support/piped_child.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

extern char** environ;

namespace testsupport {

PipedChild::PipedChild(const std::vector<std::string>& arguments, Pipe pipe, std::function<void(int fd)> serve) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return;
    }
    const bool fromChild = pipe == Pipe::FromChild;
    const int childEnd = fromChild ? pipeFds[1] : pipeFds[0];
    const int ownEnd = fromChild ? pipeFds[0] : pipeFds[1];
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childEnd, fromChild ? STDOUT_FILENO : STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    if (posix_spawnp(&child_, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ) != 0) {
        child_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy. Were this one kept open, a reader here would never meet the end
    // of the pipe, and the destructor's join would hang.
    close(childEnd);
    thread_ = std::thread([serve = std::move(serve), ownEnd] { serve(ownEnd); });
}

PipedChild::~PipedChild() {
    if (child_ > 0) {
        // The child goes before the join, since its death closes the pipe that the thread may be
        // blocked on; waitpid then reaps it.
        kill(child_, SIGTERM);
        waitpid(child_, nullptr, 0);
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ReadChunks(int fd, std::size_t chunk, const std::function<void(const char* data, std::size_t size)>& got) {
    std::vector<char> buffer(chunk);
    for (;;) {
        const ssize_t size = read(fd, buffer.data(), buffer.size());
        // Zero is the end of the pipe and a negative size an error; both end the reading.
        if (size <= 0) {
            break;
        }
        got(buffer.data(), static_cast<std::size_t>(size));
    }
    close(fd);
}

}  // namespace testsupport
