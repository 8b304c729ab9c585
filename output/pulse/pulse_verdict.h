#pragma once

#include <memory>

#include "output/pulse/pulse_connection.h"
#include "output/sound_route.h"

namespace output {

// The connection's state for the sound files' thread, which may wait for it to settle; a
// server that refuses or does not answer is told.
class PulseVerdict final : public ServerVerdict {
public:
    explicit PulseVerdict(std::shared_ptr<PulseConnection> link) : link_(std::move(link)) {}

    ServerState Settle() override;

private:
    std::shared_ptr<PulseConnection> link_;
};

}  // namespace output
