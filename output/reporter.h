#pragma once

#include <cstdio>
#include <string>
#include <utility>

namespace output {

// One line on standard error per reason in a row, for one part of the card's own: "<prefix>:
// <what>: <reason>". What concerns the program as a whole goes through SoundReport.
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
