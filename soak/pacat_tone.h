// pacat at its default buffer, playing the program's loop block over and over through a pipe:
// the reference a steady tone's holes are measured against.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace soak {

class PacatTone {
public:
    explicit PacatTone(std::vector<std::uint8_t> loop) : loop_(std::move(loop)) {
        static const char* const arguments[] = {"pacat",        "--raw",        "--format=u8",
                                                "--rate=22050", "--channels=2", nullptr};
        // A pacat gone before the writer stops must not end this program.
        signal(SIGPIPE, SIG_IGN);
        int pipeFds[2];
        if (pipe(pipeFds) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        if (posix_spawnp(&child_, "pacat", &actions, nullptr, const_cast<char* const*>(arguments), environ) != 0) {
            child_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[0]);
        // pacat reads as it plays, so the pipe paces the writes.
        writer_ = std::thread([this, fd = pipeFds[1]] {
            while (!stopped_) {
                if (write(fd, loop_.data(), loop_.size()) <= 0) {
                    break;
                }
            }
            close(fd);
        });
    }

    ~PacatTone() {
        stopped_ = true;
        if (child_ > 0) {
            kill(child_, SIGTERM);
            waitpid(child_, nullptr, 0);
        }
        writer_.join();
    }
    PacatTone(const PacatTone&) = delete;
    PacatTone& operator=(const PacatTone&) = delete;

    bool Started() const { return child_ > 0; }

private:
    std::vector<std::uint8_t> loop_;
    pid_t child_ = -1;
    std::atomic<bool> stopped_{false};
    std::thread writer_;
};

}  // namespace soak
