#include "tests/support/graph_quantum.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/support/command_output.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

std::size_t GraphQuantum(const std::string& runtimeDir) {
    std::string runtime = runtimeDir;
    if (runtime.empty()) {
        const char* server = std::getenv("TONEGEN_TEST_SERVER_DIR");
        if (server == nullptr) {
            return 0;
        }
        runtime = std::string(server) + "/runtime";
    }
    // The profiler writes its log, and plotting scripts beside it, in the working folder.
    const TempFolder folder("graph_quantum");
    const std::string environment = "cd '" + folder.Path().string() + "' && export XDG_RUNTIME_DIR='" + runtime + "'";
    // The test servers allow one rate only, so the configured rate is the graph's.
    const std::string rateLine = CommandOutput(environment + " && pw-metadata -n settings 0 clock.rate 2>/dev/null");
    const std::size_t value = rateLine.find("value:'");
    if (value == std::string::npos) {
        return 0;
    }
    const double rate = std::atof(rateLine.c_str() + value + 7);
    // The fourth column is the driver's cycle, in microseconds.
    std::istringstream cycles(
        CommandOutput(environment + " && timeout -s INT 1 pw-profiler >/dev/null 2>&1; cut -f4 profiler.log 2>/dev/null"));
    std::map<std::size_t, int> seen;
    for (double micros; cycles >> micros;) {
        ++seen[static_cast<std::size_t>(std::lround(micros * rate / 1e6))];
    }
    std::size_t common = 0;
    int most = 0;
    for (const auto& [frames, times] : seen) {
        if (times > most) {
            common = frames;
            most = times;
        }
    }
    return common;
}

}  // namespace testsupport
