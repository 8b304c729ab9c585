// This process's own figures, as the kernel reports them.
#pragma once

#include <fstream>
#include <string>

namespace testsupport {

// A figure from /proc/self/status in kB (VmRSS, VmHWM), or -1 when there is none.
inline long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

}  // namespace testsupport
