// The arithmetic of the card's mix: a many-channel file mixed down to stereo, and the
// files' ring under the tone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <ostream>
#include <vector>

#include "output/downmix.h"
#include "output/alsa/sound_ring.h"

namespace {

using output::Speaker;
using output::StereoDownmix;

struct Layout {
    const char* name;
    std::vector<Speaker> speakers;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

class DownmixTest : public ::testing::TestWithParam<Layout> {};

// The front pair on its own side at most 6 dB down, nothing of it on the other; the centre
// even on both; the low-frequency channel left out; and no frame can pass full scale.
TEST_P(DownmixTest, KeepsTheFrontPairAndNeverClips) {
    const std::vector<Speaker>& speakers = GetParam().speakers;
    const StereoDownmix mix(speakers);
    for (std::size_t side = 0; side < 2; ++side) {
        float total = 0;
        for (std::size_t c = 0; c < speakers.size(); ++c) {
            const float weight = mix.Weight(side, c);
            EXPECT_GE(weight, 0.0f);
            total += weight;
            const Speaker own = side == 0 ? Speaker::FrontLeft : Speaker::FrontRight;
            const Speaker other = side == 0 ? Speaker::FrontRight : Speaker::FrontLeft;
            if (speakers[c] == own) {
                EXPECT_GE(weight, 0.5f) << "front, side " << side;
            }
            if (speakers[c] == other || speakers[c] == Speaker::LowFrequency) {
                EXPECT_EQ(weight, 0.0f);
            }
            if (speakers[c] == Speaker::FrontCenter) {
                EXPECT_EQ(weight, mix.Weight(1 - side, c));
            }
        }
        EXPECT_LE(total, 1.0f + 1e-6f) << "side " << side;
    }

    // Every channel at full scale at once stays within it.
    const std::vector<float> loud(speakers.size(), 1.0f);
    float out[2];
    mix.Apply(loud.data(), 1, out);
    EXPECT_LE(out[0], 1.0f + 1e-6f);
    EXPECT_LE(out[1], 1.0f + 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DownmixTest,
    ::testing::Values(
        Layout{"Three", {Speaker::FrontLeft, Speaker::FrontRight, Speaker::FrontCenter}},
        Layout{"Quad", {Speaker::FrontLeft, Speaker::FrontRight, Speaker::RearLeft, Speaker::RearRight}},
        Layout{"FivePointOne", output::UsualSpeakers(6)},
        Layout{"SevenPointOne", output::UsualSpeakers(8)},
        Layout{"Unnamed", {Speaker::Other, Speaker::FrontLeft, Speaker::FrontRight, Speaker::Other}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DownmixTest, FivePointOneSendsEachSideItsOwnFront) {
    const StereoDownmix mix(output::UsualSpeakers(6));
    const float frame[6] = {0.5f, -0.25f, 0, 0, 0, 0};  // FL FR FC LFE RL RR
    float out[2];
    mix.Apply(frame, 1, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f * mix.Weight(0, 0));
    EXPECT_FLOAT_EQ(out[1], -0.25f * mix.Weight(1, 1));
}

// The ring wraps, is heard only once started, adds to what is there and clips at the ends.
TEST(SoundRingTest, MixesWhatItHoldsOnceStartedAndClips) {
    output::SoundRing ring(4);
    const std::int16_t first[] = {1, 2, 3, 4, 5, 6};
    ring.Push(first, 3);
    std::int16_t out[4] = {10, 10, 10, 10};
    ring.MixInto(out, 2);
    EXPECT_EQ(std::vector<std::int16_t>(out, out + 4), (std::vector<std::int16_t>{10, 10, 10, 10})) << "not started";

    ring.started = true;
    ring.MixInto(out, 2);
    EXPECT_EQ(std::vector<std::int16_t>(out, out + 4), (std::vector<std::int16_t>{11, 12, 13, 14}));
    const std::int16_t high = std::numeric_limits<std::int16_t>::max();
    const std::int16_t wrapping[] = {7, 8, high, high, 9, 10, 11, 12};  // the last frame does not fit
    ring.Push(wrapping, 4);
    EXPECT_EQ(ring.Frames(), 4u);

    std::int16_t next[8] = {0, 0, 0, 0, 100, -100, 0, 0};
    ring.MixInto(next, 4);
    EXPECT_EQ(std::vector<std::int16_t>(next, next + 8),
              (std::vector<std::int16_t>{5, 6, 7, 8, high, high - 100, 9, 10}));
    std::int16_t after[2] = {1, 1};
    ring.MixInto(after, 1);
    EXPECT_EQ(after[0], 1) << "silence once empty";
}

}  // namespace
