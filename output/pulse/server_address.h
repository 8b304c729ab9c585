#pragma once

#include <string>

namespace output {

// Where libpulse looks for the sound server, as the program read the environment when it
// connected, so that a failure names what the user can mend.
struct ServerAddress {
    std::string shown;   // as the user is told it, with the variable it came from
    std::string socket;  // the one local socket it names, if it names one alone
    bool unknown = false;  // no PULSE_SERVER, and no runtime folder to find the socket in
};

ServerAddress ReadServerAddress();

// Why the server at `address` took no connection: the socket's own state where it names
// one (missing, not a socket), else libpulse's reason.
std::string WhyRefused(const ServerAddress& address, const std::string& libpulseReason);

// What keeps the sound off the server, each told with where the sound goes instead.
enum class ServerTrouble {
    Refused,   // no server takes the connection: the sound goes to the card
    Silent,    // it is there, or half there, and answers nothing
    NoStream,  // it answers, and makes no stream in time
    Gone,      // it went away under the sound
    NotTaken,  // it would not take the sound handed to it
};

// The line on standard error for `trouble`, with libpulse's `reason` where it helps.
std::string ServerLine(ServerTrouble trouble, const ServerAddress& address, const std::string& reason);

}  // namespace output
