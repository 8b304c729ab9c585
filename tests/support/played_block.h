#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/tone.h"

namespace testsupport {

// The bytes the device loops for these settings, built as the wave output builds them.
inline std::vector<std::uint8_t> PlayedBlock(const engine::ToneSettings& settings) {
    auto channel1 = std::make_unique<engine::SampleTable>();
    auto channel2 = std::make_unique<engine::SampleTable>();
    engine::SynthesizeChannels(settings, *channel1, *channel2);
    std::vector<std::uint8_t> block(engine::PcmBlockBytes);
    engine::BuildPcmBlock(settings.outputMode, *channel1, *channel2, block.data());
    block.resize(engine::PlayedBytes);
    return block;
}

}  // namespace testsupport
