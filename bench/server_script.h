// The private sound server's script, as scripts/bench names it in TONEGEN_TEST_SERVER_SCRIPT and
// TONEGEN_TEST_SERVER_DIR.
#pragma once

#include <cstdlib>
#include <string>

namespace bench {

// Runs the script with `what` (pause, resume); false when there is none or it failed.
inline bool ServerScript(const char* what) {
    const char* script = std::getenv("TONEGEN_TEST_SERVER_SCRIPT");
    const char* dir = std::getenv("TONEGEN_TEST_SERVER_DIR");
    if (script == nullptr || dir == nullptr) {
        return false;
    }
    return std::system((std::string(script) + " " + what + " " + dir).c_str()) == 0;
}

}  // namespace bench
