// The private sound server's script, as ctest and scripts/bench name it in
// TONEGEN_TEST_SERVER_SCRIPT and TONEGEN_TEST_SERVER_DIR.
#pragma once

#include <cstdlib>
#include <string>

namespace testsupport {

// Runs the script with `what` (start, stop, pause, resume); false when there is none or it failed.
inline bool RunServerScript(const char* what) {
    const char* script = std::getenv("TONEGEN_TEST_SERVER_SCRIPT");
    const char* folder = std::getenv("TONEGEN_TEST_SERVER_DIR");
    if (script == nullptr || folder == nullptr) {
        return false;
    }
    return std::system((std::string(script) + " " + what + " " + folder).c_str()) == 0;
}

}  // namespace testsupport
