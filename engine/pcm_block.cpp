#include "engine/pcm_block.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

constexpr std::uint8_t SilenceOffset = 128;
constexpr std::int32_t MonoMin = -128;
constexpr std::int32_t MonoMax = 127;

// The low 8 bits of the sample, offset so that silence is 128.
std::uint8_t ToUnsigned8(std::int32_t sample) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(sample) + SilenceOffset);
}

// Copies the block's first second forward until RepeatCount seconds stand in it.
void RepeatFirstSecond(std::uint8_t* block, std::size_t secondBytes) {
    std::uint8_t* cursor = block + secondBytes;
    for (std::int32_t copy = 1; copy < RepeatCount; ++copy) {
        std::memcpy(cursor, block, secondBytes);
        cursor += secondBytes;
    }
}

}  // namespace

void BuildPcmBlock(OutputMode mode, const SampleTable& channel1, const SampleTable& channel2,
                   std::uint8_t* block) {
    std::uint8_t* cursor = block;
    if (mode == OutputMode::Stereo) {
        for (std::int32_t i = 0; i < SampleRate; ++i) {
            *cursor++ = ToUnsigned8(channel1[i]);
            *cursor++ = ToUnsigned8(channel2[i]);
        }
        RepeatFirstSecond(block, static_cast<std::size_t>(SampleRate) * 2);
        return;
    }
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        // Clamped rather than wrapped: a loud sum must not fold over into noise.
        // By value, so the loop vectorizes.
        const std::int32_t sum = channel1[i] + channel2[i];
        *cursor++ = ToUnsigned8(std::min(std::max(sum, MonoMin), MonoMax));
    }
    RepeatFirstSecond(block, static_cast<std::size_t>(SampleRate));
}

}  // namespace engine
