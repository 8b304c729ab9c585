/*
 * Answers the first --help or --version, read left to right, with text for the caller to print; an
 * argument it does not know is passed over, not refused.
 */
#include "app/command_line.h"

#include <string_view>

namespace app {

namespace {

constexpr std::string_view Usage =
    "Usage: tonegen [--help | --version]\n"
    "Two tones, one per stereo channel, set in a Japanese window; starts with the menu bar.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

}  // namespace

std::optional<std::string> CommandLineReply(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            return std::string(Usage);
        }
        if (argument == "--version") {
            // TONEGEN_VERSION has to be a string literal, since it is joined to its neighbours at
            // compile time.
            return "tonegen " TONEGEN_VERSION "\n";
        }
    }
    return std::nullopt;
}

}  // namespace app
