// The comparison of recordings the sound tests rest on: a gap in a played sound fails it,
// and only whole cycles the server lost pass.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/sound_bytes.h"

namespace {

using namespace testsupport;

constexpr std::size_t Cycle = 2048;
// 2 * 2,048 + 100 = 4,196.
constexpr std::size_t At = 2 * Cycle + 100;  // not on a cycle's edge: a loss starts anywhere

// Takes bytes out, so what follows comes early. `at + count` must not pass the end.
Bytes Cut(const Bytes& b, std::size_t at, std::size_t count) {
    Bytes out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(at + count), b.end());
    return out;
}

// Overwrites bytes, so the length stays and what follows keeps its place.
Bytes Silenced(Bytes b, std::size_t at, std::size_t count) {
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at), count, Silence);
    return b;
}

// Puts silence in, so what follows comes late.
Bytes Inserted(const Bytes& b, std::size_t at, std::size_t count) {
    Bytes out(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(at));
    out.insert(out.end(), count, Silence);
    out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(at), b.end());
    return out;
}

struct Recording {
    const char* name;
    const char* cycleBytes;  // as the server's test environment sets it; null: a server that loses none
    // Turns the block played into the recording that the case pretends was made of it.
    std::function<Bytes(const Bytes&)> heard;
    bool matches;
    friend void PrintTo(const Recording& r, std::ostream* os) { *os << r.name; }
};

class ComparedRecording : public testing::TestWithParam<Recording> {};

TEST_P(ComparedRecording, MatchesOnlyWhereNothingButLostCyclesIsMissing) {
    const Recording& r = GetParam();
    // Null becomes 0, the cycle size with which Follow allows no skip.
    const ScopedEnv cycle("TONEGEN_TEST_CAPTURE_CYCLE_BYTES", r.cycleBytes ? r.cycleBytes : "0");
    // Sixteen cycles leave room for the largest loss: eight cut at 4,196 reach to 20,580 of
    // 32,768, with ample sound after them to agree again.
    const Bytes played = NoisyBlock(16 * Cycle, 3);
    // Sound trims the silence at both ends first, so only silence within the sound can count as a
    // gap.
    EXPECT_EQ(Matches(Sound(r.heard(played)), played), r.matches);
}

// The cases keep only a pointer into this text, so it must outlive them and be defined before
// them.
const std::string CycleText = std::to_string(Cycle);

// The failing cases each break one condition. Half a cycle, 1,024 bytes, is no multiple of 2,048,
// so neither kind of skip fits. AGapOfACycle has silence of the right length, but the sound after
// it goes on from 4,196 and not from 6,244, so it does not agree again. In SilenceAroundIt the
// second insertion lands at the very end, as the first has already made the block a cycle longer.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparedRecording,
    testing::Values(
        Recording{"Whole", nullptr, [](const Bytes& b) { return b; }, true},
        Recording{"ACycleMissing", CycleText.c_str(), [](const Bytes& b) { return Cut(b, At, Cycle); }, true},
        Recording{"EightCyclesMissing", CycleText.c_str(), [](const Bytes& b) { return Cut(b, At, 8 * Cycle); }, true},
        Recording{"ACycleSilencedInItsPlace", CycleText.c_str(), [](const Bytes& b) { return Silenced(b, At, Cycle); },
                  true},
        Recording{"ACycleMissingWhereTheServerLosesNone", nullptr, [](const Bytes& b) { return Cut(b, At, Cycle); },
                  false},
        Recording{"PartOfACycleMissing", CycleText.c_str(), [](const Bytes& b) { return Cut(b, At, Cycle / 2); }, false},
        Recording{"HalfACycleSilenced", CycleText.c_str(), [](const Bytes& b) { return Silenced(b, At, Cycle / 2); },
                  false},
        // Silence put in, the sound going on late: a gap, whatever its length.
        Recording{"AGapOfACycle", CycleText.c_str(), [](const Bytes& b) { return Inserted(b, At, Cycle); }, false},
        Recording{"AGapOfAFewSamples", CycleText.c_str(), [](const Bytes& b) { return Inserted(b, At, 40); }, false},
        Recording{"AGapWhereTheServerLosesNone", nullptr, [](const Bytes& b) { return Inserted(b, At, 40); }, false},
        Recording{"SilenceAroundIt", nullptr,
                  [](const Bytes& b) { return Inserted(Inserted(b, 0, Cycle), Cycle + b.size(), Cycle); }, true}),
    [](const testing::TestParamInfo<Recording>& info) { return std::string(info.param.name); });

}  // namespace
