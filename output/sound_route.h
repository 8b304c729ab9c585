#pragma once

namespace output {

// The sound server's connection, as its own state tells it.
enum class ServerState {
    Connecting,  // not yet answered: it may be slow, or there but silent
    Ready,
    Refused,     // no server takes the connection, or libpulse's thread did not start
};

// Where a sound goes.
enum class Route {
    Server,
    Card,  // the card's default pcm, through alsa-lib
    Wait,  // until the server has answered one way or the other
};

// The one rule for the tone and the files alike: the server where it answers, the card only
// where it refuses. A silent server is waited for, not worked around: a card shared through
// the same server would only wait on it too.
constexpr Route RouteFor(ServerState state) {
    switch (state) {
        case ServerState::Ready: return Route::Server;
        case ServerState::Refused: return Route::Card;
        case ServerState::Connecting: break;
    }
    return Route::Wait;
}

// The server's connection as a caller that may wait sees it: once it has answered.
class ServerVerdict {
public:
    virtual ~ServerVerdict() = default;
    // Connects anew after a failure, and waits a while for the server to answer; Connecting
    // when it has not.
    virtual ServerState Settle() = 0;
};

}  // namespace output
