#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace output {

// One line on standard error per reason in a row, so a machine without a sound server says
// so once, not at every play: "<prefix>: <what>: <reason>".
class Reporter {
public:
    explicit Reporter(std::string prefix) : prefix_(std::move(prefix)) {}

    void Report(const std::string& what, const std::string& reason) {
        const std::string line = prefix_ + ": " + what + ": " + reason;
        if (line != last_) {
            std::fprintf(stderr, "%s\n", line.c_str());
            last_ = line;
        }
    }
    // After a success: the next failure is told again.
    void Forget() { last_.clear(); }

private:
    const std::string prefix_;
    std::string last_;
};

}  // namespace output
