/*
 * Waits for a connecting server to settle and reports the outcome, telling of trouble only when it
 * had to wait.
 */
#include "output/pulse/pulse_verdict.h"

namespace output {

ServerState PulseVerdict::Settle() {
    if (!link_->Started()) {
        return ServerState::Refused;
    }
    const MainloopLock lock = link_->Lock();
    if (link_->Reconnect() != ServerState::Connecting) {
        return link_->State();
    }
    link_->WaitUntil([this] { return link_->State() != ServerState::Connecting; });
    switch (link_->State()) {
        case ServerState::Refused: link_->Tell(ServerTrouble::Refused); break;
        // Still connecting here means the wait ended without an answer.
        case ServerState::Connecting: link_->Tell(ServerTrouble::Silent); break;
        case ServerState::Ready: break;
    }
    return link_->State();
}

}  // namespace output
