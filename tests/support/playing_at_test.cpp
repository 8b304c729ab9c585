// Where a recording stood at a moment, read from when its pieces came: the yardstick of every
// test that a stop is heard at once.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/pulse_capture.h"

namespace {

using namespace testsupport;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto Period = milliseconds(10);  // parec's reads, as the tests ask for them
constexpr std::size_t Reads = 400;          // four seconds
constexpr auto Moment = milliseconds(2005);
const Clock::time_point Start{std::chrono::hours(1)};

std::size_t BytesIn(Clock::duration span) {
    return static_cast<std::size_t>(std::chrono::duration<double>(span).count() * CaptureBytesPerSecond);
}

// The reads of a sink that plays from Start on, each `late(n)` after its last byte was played,
// `lost(n)` bytes short of what was played by then.
std::vector<Arrival> Recorded(const std::function<Clock::duration(std::size_t)>& late,
                              const std::function<std::size_t(std::size_t)>& lost) {
    std::vector<Arrival> reads;
    for (std::size_t n = 1; n <= Reads; ++n) {
        const Clock::duration played = Period * n;
        reads.push_back({Start + played + late(n), BytesIn(played) - lost(n)});
    }
    return reads;
}

struct Case {
    const char* name;
    std::function<Clock::duration(std::size_t)> late;
    std::function<std::size_t(std::size_t)> lost;
    Clock::duration placedEarlier;  // than the sink was; never later
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

auto OnTime = [](std::size_t) { return Clock::duration::zero(); };
auto NoneLost = [](std::size_t) { return std::size_t{0}; };

class PlayingAtTest : public testing::TestWithParam<Case> {};

TEST_P(PlayingAtTest, PlacesTheMomentWhereTheSinkWasAndNeverLater) {
    const Case& c = GetParam();
    const std::size_t placed = PlayingAt(Recorded(c.late, c.lost), Start + Moment);
    const std::size_t truth = BytesIn(Moment - c.placedEarlier);
    EXPECT_LE(placed, truth + 1);
    EXPECT_GE(placed + 2, truth);
}

TEST(PlayingAt, AMomentNoReadCameNearIsTheRecordingsStart) {
    const std::vector<Arrival> reads = Recorded(OnTime, NoneLost);
    EXPECT_EQ(PlayingAt(reads, Start + std::chrono::hours(1)), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayingAtTest,
    testing::Values(
        Case{"EveryReadOnTime", OnTime, NoneLost, {}},
        // A busy machine: most reads held up, a few on time, the rest in bursts.
        Case{"MostReadsLate", [](std::size_t n) { return n % 17 == 0 ? milliseconds(0) : milliseconds(5 * (n % 40)); },
             NoneLost, {}},
        Case{"AllReadsNearItLate", [](std::size_t) { return milliseconds(30); }, NoneLost, milliseconds(30)},
        // A cycle the server lost two seconds earlier: the reads before it lie too far back to count.
        Case{"ACycleLostLongBefore", OnTime, [](std::size_t n) { return n > 5 ? ServerCycleBytes : 0; },
             std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                 static_cast<double>(ServerCycleBytes) / CaptureBytesPerSecond))}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
