/*
 * Checks how two tables of signed samples are packed into unsigned 8-bit sound, where 128 is
 * silence. Stereo alternates the channels' bytes, mono stores one clamped sum per sample, and
 * either way one second is repeated ten times. The tests fill both tables, build a block and look
 * at bytes by their offset; the last one synthesizes real tones and compares a hash of the result.
 * Blocks start out filled with a marker, so bytes the packing did not write can be told apart.
 */
#include "engine/pcm_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using engine::OutputMode;
using engine::PcmBlockBytes;
using engine::PlayedBytes;
using engine::SampleRate;
using engine::SampleTable;

// A sample of 37 packs to this same byte, 37 + 128 = 165, so a test that looks for the marker has
// to use samples that land elsewhere.
constexpr std::uint8_t Untouched = 0xA5;

struct Fixture {
    std::unique_ptr<SampleTable> channel1 = std::make_unique<SampleTable>();
    std::unique_ptr<SampleTable> channel2 = std::make_unique<SampleTable>();
    std::vector<std::uint8_t> block = std::vector<std::uint8_t>(PcmBlockBytes, Untouched);

    void Build(OutputMode mode) { engine::BuildPcmBlock(mode, *channel1, *channel2, block.data()); }
};

// The xor comes before the multiplication, as FNV-1a requires, and the unsigned product wraps
// modulo 2^64. Each step feeds the next, so the order of the bytes counts as well as their values.
std::uint64_t Fnv1a(const std::uint8_t* bytes, std::size_t count) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (std::size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    return hash;
}

// Bytes watched on either side of the block.
constexpr std::size_t Guard = 64;

// Stereo fills the whole block and mono the half the device loops, to the last byte of their
// last second; nothing before the block, after it, or in the rest of a mono block is touched.
TEST(PcmBlock, WritesItsWholeExtentAndNothingAroundIt) {
    struct Extent {
        OutputMode mode;
        std::size_t written;
        std::uint8_t lastByte;  // right in stereo, the sum in mono
    };
    for (const Extent& e : {Extent{OutputMode::Stereo, PcmBlockBytes, 125}, Extent{OutputMode::Mono, PlayedBytes, 225}}) {
        Fixture f;
        // Bytes 228 and 125 in stereo, 225 in mono: none of them the untouched value.
        f.channel1->fill(100);
        f.channel2->fill(-3);
        // The margins belong to the vector, so a write up to Guard bytes outside the block lands
        // in memory the test owns and shows up as a changed marker.
        std::vector<std::uint8_t> guarded(Guard + PcmBlockBytes + Guard, Untouched);
        const auto block = guarded.begin() + Guard;
        engine::BuildPcmBlock(e.mode, *f.channel1, *f.channel2, &*block);
        const auto untouched = [](std::uint8_t b) { return b == Untouched; };
        EXPECT_TRUE(std::all_of(guarded.begin(), block, untouched));
        EXPECT_TRUE(std::none_of(block, block + e.written, untouched));
        EXPECT_EQ(block[e.written - 1], e.lastByte);
        EXPECT_TRUE(std::all_of(block + e.written, guarded.end(), untouched));
    }
}

TEST(PcmBlock, ZeroTablesGiveSilenceEverywhereWritten) {
    for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
        Fixture f;
        f.channel1->fill(0);
        f.channel2->fill(0);
        f.Build(mode);
        // A mono build leaves the rest of the block at the marker value, which is not 128, so the
        // check must stop at the bytes written.
        const std::size_t written = mode == OutputMode::Stereo ? PcmBlockBytes : PlayedBytes;
        EXPECT_TRUE(std::all_of(f.block.begin(), f.block.begin() + written, [](std::uint8_t b) { return b == 128; }));
    }
}

TEST(PcmBlock, StereoInterleavesLeftThenRightInEveryCopy) {
    Fixture f;
    f.channel1->fill(0);
    f.channel2->fill(0);
    // Sample i of a stereo second sits at bytes 2i and 2i + 1: 1234 gives 2468 for the left, 49 +
    // 128 = 177, and 2469 for the right, -50 + 128 = 78. The last sample, 22049, gives 44098 and
    // 44099, which catches a copy that stops short.
    const std::size_t i = 1234;
    (*f.channel1)[i] = 49;
    (*f.channel2)[i] = -50;
    (*f.channel1)[SampleRate - 1] = 125;
    (*f.channel2)[SampleRate - 1] = -125;
    f.Build(OutputMode::Stereo);
    for (std::size_t k = 0; k < 10; ++k) {
        const std::size_t second = 44100 * k;
        EXPECT_EQ(f.block[second + 2 * i], 177);
        EXPECT_EQ(f.block[second + 2 * i + 1], 78);
        EXPECT_EQ(f.block[second + 44098], 253);
        EXPECT_EQ(f.block[second + 44099], 3);
    }
}

// Two samples and the byte they should give: the sum is held to -128..127 and then moved up by
// 128. So 100 + 100 = 200 is cut to 127 and becomes 255, while 49 - 50 = -1 becomes 127.
struct MonoCase {
    std::int32_t left;
    std::int32_t right;
    std::uint8_t byte;
};

TEST(PcmBlock, MonoAddsTheChannelsAndClampsLoudSums) {
    const std::vector<MonoCase> cases = {
        {125, 125, 255},  // would have wrapped to 122
        {-125, -125, 0},  // would have wrapped to 134
        {100, 100, 255},
        {-50, 50, 128},
        {64, 63, 255},    // 127: the loudest sum that needs no clamp
        {-64, -64, 0},    // -128: likewise at the bottom
        {64, 64, 255},
        {-64, -65, 0},
        {49, -50, 127},
        {0, 5, 133},
    };
    Fixture f;
    f.channel1->fill(0);
    f.channel2->fill(0);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        (*f.channel1)[n] = cases[n].left;
        (*f.channel2)[n] = cases[n].right;
    }
    f.Build(OutputMode::Mono);
    for (std::size_t n = 0; n < cases.size(); ++n) {
        // Mono takes one byte per sample, so case n is at byte n of each 22050-byte second.
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_EQ(f.block[22050 * k + n], cases[n].byte) << cases[n].left << " + " << cases[n].right << " copy " << k;
        }
    }
}

TEST(PcmBlock, EverySecondRepeatsTheFirst) {
    for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
        Fixture f;
        // The patterns repeat after 251 and 241 samples, and as a pair only after 60491, longer
        // than a second. A stereo copy begun at the wrong sample therefore cannot match the first.
        for (std::int32_t i = 0; i < SampleRate; ++i) {
            (*f.channel1)[i] = (i * 7) % 251 - 125;
            (*f.channel2)[i] = (i * 13) % 241 - 120;
        }
        f.Build(mode);
        const std::size_t second = mode == OutputMode::Stereo ? 44100 : 22050;
        // This compares the seconds with each other only; what the first one holds is left to the
        // other tests.
        for (std::size_t k = 1; k < 10; ++k) {
            EXPECT_EQ(std::memcmp(f.block.data(), f.block.data() + second * k, second), 0) << "copy " << k;
        }
    }
}

TEST(PcmBlock, DefaultTonesPackToTheKnownBlocks) {
    // Whole-block fingerprints of 400 Hz and 398 Hz sines at amplitude 50, computed independently.
    Fixture f;
    engine::ToneSettings settings;
    settings.channel1 = {400, 50, engine::WaveKind::Sine};
    settings.channel2 = {398, 50, engine::WaveKind::Sine};
    engine::SynthesizeChannels(settings, *f.channel1, *f.channel2);
    f.Build(OutputMode::Stereo);
    EXPECT_EQ(Fnv1a(f.block.data(), PcmBlockBytes), 0xcb8c73b98922a88dull);
    // The same block is built over again, and its second half still holds stereo bytes, so the
    // mono hash covers PlayedBytes only.
    f.Build(OutputMode::Mono);
    EXPECT_EQ(Fnv1a(f.block.data(), PlayedBytes), 0xc8dc07bee398b1b5ull);
}

}  // namespace
