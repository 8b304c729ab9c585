// What the tone device hands to the sound system, chunk by chunk, always as stereo frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "output/loop_playback.h"
#include "tests/support/sound_bytes.h"

namespace {

using output::CopyStereoS16FromLoop;
using output::FillStereoS16FromLoop;
using output::LoopBuffer;
using output::PlaybackOf;

using testsupport::Silence;
// Runs loop buffers of 8-bit samples through the playback code and checks the signed 16-bit stereo
// samples that come out. PlaybackOf turns a buffer and its channel count into a playback, which
// keeps its place between calls, so the chunked reads in Drain join into one stream. Most
// comparisons turn the output back into bytes first, which lets expected sound be written as the
// source data repeated and then silence. The copy function is also called directly where the
// number of samples it returns matters.
constexpr std::uint32_t LoopFlags = output::LoopBegin | output::LoopEnd;

std::vector<std::uint8_t> Ramp(std::size_t count) {
    std::vector<std::uint8_t> ramp(count);
    // Counting starts at 1, so the longest ramp used here, 1 to 100, never reaches the silence
    // byte 128, and a skipped, repeated or early silent sample shows up. Past 255 the values would
    // wrap to 0.
    std::iota(ramp.begin(), ramp.end(), std::uint8_t{1});
    return ramp;
}

// The 8-bit sample a signed 16-bit one was made from.
std::uint8_t AsByte(std::int16_t sample) { return static_cast<std::uint8_t>(sample / 256 + 128); }

// Everything the device would play, in chunks of whole frames that do not divide the buffer,
// as the 8-bit samples it was made from.
std::vector<std::uint8_t> Drain(output::LoopPlayback& playback, std::size_t total, std::size_t chunk) {
    // Both total and chunk count single samples, two to a frame, so callers pass even numbers to
    // keep left and right together.
    std::vector<std::int16_t> out(total);
    for (std::size_t at = 0; at < total; at += chunk) {
        // The last chunk is cut to what is left: 300 samples in chunks of 64 make four full chunks
        // and one of 44.
        FillStereoS16FromLoop(playback, out.data() + at, std::min(chunk, total - at));
    }
    std::vector<std::uint8_t> bytes(total);
    std::transform(out.begin(), out.end(), bytes.begin(), AsByte);
    return bytes;
}

std::vector<std::uint8_t> RepeatedThenSilence(const std::vector<std::uint8_t>& data, std::size_t times,
                                              std::size_t silence) {
    std::vector<std::uint8_t> out = testsupport::Repeated(data, times);
    out.insert(out.end(), silence, Silence);
    return out;
}

struct Case {
    const char* name;
    std::uint32_t flags;
    std::uint32_t loops;
    // How many times the buffer is expected to be heard, which differs from loops when the flags
    // do not mark a whole loop.
    std::size_t passes;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LoopPlaybackTest : public ::testing::TestWithParam<Case> {};

TEST_P(LoopPlaybackTest, PlaysTheBufferAsOftenAsMarkedThenSilence) {
    const Case c = GetParam();
    const std::vector<std::uint8_t> data = Ramp(100);
    // The buffer claims only 60 of the 100 bytes, so reading past its length would bring out
    // values from 61 up instead of the next pass.
    auto playback = PlaybackOf(LoopBuffer{data.data(), 60, c.flags, c.loops}, 2);

    const std::vector<std::uint8_t> first60(data.begin(), data.begin() + 60);
    // Chunks of 38 samples cross the 60-sample joins: the second covers samples 38 to 75 and has
    // to start the buffer over partway through.
    EXPECT_EQ(Drain(playback, 60 * c.passes + 500, 38), RepeatedThenSilence(first60, c.passes, 500));
}

// The last two cases ask for 100 loops but expect one pass: the count matters only when both the
// begin and end flags are set.
INSTANTIATE_TEST_SUITE_P(Flags, LoopPlaybackTest,
                         ::testing::Values(Case{"HundredLoops", LoopFlags, 100, 100},
                                           Case{"OneLoop", LoopFlags, 1, 1},
                                           Case{"NotMarkedAsLoop", 0, 100, 1},
                                           Case{"OnlyLoopEnd", output::LoopEnd, 100, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoopPlayback, MonoIsHeardOnBothSides) {
    const std::vector<std::uint8_t> data = Ramp(50);
    auto playback = PlaybackOf(LoopBuffer{data.data(), 50, LoopFlags, 2}, 1);

    std::vector<std::uint8_t> frames;
    for (std::uint8_t sample : data) {
        frames.insert(frames.end(), {sample, sample});
    }
    // Each pass of 50 mono bytes becomes 100 stereo samples, so two passes fill 200 and the last
    // 40 are silence.
    EXPECT_EQ(Drain(playback, 2 * 100 + 40, 22), RepeatedThenSilence(frames, 2, 40));
}

TEST(LoopPlayback, CopyStopsWhereTheLoopsRunOut) {
    const std::vector<std::uint8_t> data = Ramp(30);
    auto playback = PlaybackOf(LoopBuffer{data.data(), 30, LoopFlags, 1}, 1);
    // The 7 marks untouched places; no converted sample can equal it, since those are multiples of
    // 256.
    std::vector<std::int16_t> out(100, 7);

    // Thirty mono bytes played once give 60 samples, fewer than the 100 asked for, and the return
    // value reports the shorter count.
    EXPECT_EQ(CopyStereoS16FromLoop(playback, out.data(), out.size()), 60u);
    EXPECT_TRUE(output::Finished(playback));
    EXPECT_EQ(AsByte(out[59]), 30);
    EXPECT_EQ(out[60], 7) << "nothing written past the sound";
    // A finished playback stays finished: asking again yields nothing rather than starting over.
    EXPECT_EQ(CopyStereoS16FromLoop(playback, out.data(), out.size()), 0u);
}

// Exact both ways, and silence (128) becomes zero: what a server fills a dry stream with.
TEST(LoopPlayback, BytesBecomeSigned16BitSamplesExactly) {
    const std::vector<std::uint8_t> data = {0, 1, 127, 128, 129, 255};
    const std::vector<std::int16_t> expected = {-32768, -32512, -256, 0, 256, 32512};
    // With two channels the six bytes are three frames already, so each byte maps to one output
    // sample: 1 becomes (1 - 128) * 256 = -32512.
    auto playback = PlaybackOf(LoopBuffer{data.data(), 6, LoopFlags, 1}, 2);
    std::vector<std::int16_t> out(6);
    ASSERT_EQ(CopyStereoS16FromLoop(playback, out.data(), out.size()), 6u);
    EXPECT_EQ(out, expected);
}

TEST(LoopPlayback, NothingToPlayIsSilence) {
    // A default-made playback has no buffer behind it, and draining it must still end normally.
    output::LoopPlayback playback;
    EXPECT_EQ(Drain(playback, 300, 64), std::vector<std::uint8_t>(300, Silence));
}

}  // namespace
