#pragma once

#include <optional>
#include <string>

namespace app {

// The reply to --help or --version, to print before any window or sound device starts;
// nothing for any other command line, which starts the program as usual.
std::optional<std::string> CommandLineReply(int argc, const char* const argv[]);

}  // namespace app
