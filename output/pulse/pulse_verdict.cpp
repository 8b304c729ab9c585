/*
 * Gives the calling thread a settled connection state, blocking while the server has yet to
 * answer, so it must not run on the main loop's own thread.
 */
#include "output/pulse/pulse_verdict.h"

namespace output {

ServerState PulseVerdict::Settle() {
    if (!link_->Started()) {
        return ServerState::Refused;
    }
    const MainloopLock lock = link_->Lock();
    if (link_->Reconnect(report_) == ServerState::Connecting) {
        link_->WaitUntil([this] { return link_->State() != ServerState::Connecting; });
    }
    // Read afresh, since the wait may have outdated Reconnect's result.
    const ServerState state = link_->State();
    if (state == ServerState::Refused) {
        report_.Report("cannot connect to the sound server", link_->Error());
    } else if (state == ServerState::Ready) {
        report_.Forget();
    }
    return state;
}

}  // namespace output
