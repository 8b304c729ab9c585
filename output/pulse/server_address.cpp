/*
 * Turns a failed connection to the sound server into one line a user can act on. ReadServerAddress
 * captures the address from the environment, and ServerLine later words the trouble around it.
 * Only a refusal goes on to WhyRefused, which looks at the file system at that moment, so its
 * answer can differ from what held at connection time.
 */
#include "output/pulse/server_address.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace output {

namespace {

constexpr const char* SocketName = "native";  // in the runtime folder, as libpulse names it

// A variable set to nothing counts as unset, so the callers fall through to the next one.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The local socket a server string names when it names only one: "unix:/path" or "/path",
// after an optional "{machine id}".
std::string SocketOf(std::string server) {
    // "{ab}unix:/run/p" becomes "unix:/run/p" here and "/run/p" below; an unclosed brace leaves
    // nothing.
    if (!server.empty() && server.front() == '{') {
        const std::size_t close = server.find('}');
        server = close == std::string::npos ? "" : server.substr(close + 1);
    }
    // Blanks separate several servers, and one socket's state could not explain the failure of
    // them all.
    if (server.find_first_of(" \t") != std::string::npos) {
        return {};
    }
    if (server.rfind("unix:", 0) == 0) {
        return server.substr(5);
    }
    // A network address such as "tcp:host" ends up empty, which leaves WhyRefused with libpulse's
    // reason.
    return !server.empty() && server.front() == '/' ? server : "";
}

}  // namespace

ServerAddress ReadServerAddress() {
    if (const std::string server = Env("PULSE_SERVER"); !server.empty()) {
        return {server + " (from PULSE_SERVER)", SocketOf(server)};
    }
    if (const std::string runtime = Env("PULSE_RUNTIME_PATH"); !runtime.empty()) {
        const std::string socket = runtime + "/" + SocketName;
        return {socket + " (from PULSE_RUNTIME_PATH)", socket};
    }
    if (const std::string runtime = Env("XDG_RUNTIME_DIR"); !runtime.empty()) {
        const std::string socket = runtime + "/pulse/" + SocketName;
        return {socket, socket};
    }
    return {"", "", true};
}

std::string WhyRefused(const ServerAddress& address, const std::string& libpulseReason) {
    // Tested before the empty socket, which an unknown address has too.
    if (address.unknown) {
        return "XDG_RUNTIME_DIR is not set, so its socket cannot be found";
    }
    if (address.socket.empty()) {
        return libpulseReason;
    }
    struct stat status{};
    if (stat(address.socket.c_str(), &status) != 0) {
        return std::strerror(errno);
    }
    // A socket file can outlast its server, so its presence alone explains nothing.
    return S_ISSOCK(status.st_mode) ? libpulseReason : "not a socket";
}

std::string ServerLine(ServerTrouble trouble, const ServerAddress& address, const std::string& reason) {
    // Carries its own leading space, so the sentences still join up when it is empty.
    const std::string at = address.unknown ? "" : " at " + address.shown;
    switch (trouble) {
        case ServerTrouble::Refused:
            return "no sound server" + at + ": " + WhyRefused(address, reason) + "; the sound goes to the sound card";
        case ServerTrouble::Silent:
            return "the sound server" + at + " does not answer; no sound until it does";
        case ServerTrouble::NoStream:
            return "the sound server" + at +
                   " makes no stream for the sound (is its session manager running?); no sound until it does";
        case ServerTrouble::Gone:
            return "the sound server" + at + " went away (" + reason + "); the sound stopped";
        case ServerTrouble::NotTaken:
            return "the sound server" + at + " did not take the sound (" + reason + "); no sound";
    }
    return {};
}

}  // namespace output
