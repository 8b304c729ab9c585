// What the program writes on stderr, readable while it goes on: the player says why from its own thread.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace testsupport {

class StderrCapture {
public:
    // The saved descriptor is not handed on: a server a test starts meanwhile would hold the
    // test's own standard error open after it ends.
    StderrCapture()
        : file_(memfd_create("stderr", MFD_CLOEXEC)), saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
        dup2(file_, STDERR_FILENO);
    }
    ~StderrCapture() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        close(file_);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    std::string Text() const {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = pread(file_, buffer, sizeof buffer, static_cast<off_t>(text.size()))) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }
    std::size_t Lines() const {
        const std::string text = Text();
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

private:
    int file_;
    int saved_;
};

}  // namespace testsupport
