// What the stock PipeWire tests share: a float recording's channels measured over one sound,
// and the check that a sound was a steady tone at its pitch and level, without gaps.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/float_capture.h"
#include "tests/support/tone_analysis.h"

namespace stocksound {

using testsupport::FloatCaptureChannels;
using testsupport::FloatCaptureRate;

// Far finer than any fault of rate or resampling would show, far coarser than the analysis.
inline constexpr double PitchSlackHz = 0.05;
inline constexpr double LevelSlackDb = 0.5;

// Each channel of `recording` over `span`.
inline std::vector<testsupport::ToneFigures> Measure(const std::vector<float>& recording, testsupport::Span span) {
    std::vector<testsupport::ToneFigures> channels;
    for (int c = 0; c < FloatCaptureChannels; ++c) {
        channels.push_back(testsupport::Analyse(testsupport::ChannelOf(recording, FloatCaptureChannels, c),
                                                FloatCaptureRate, span));
    }
    return channels;
}

struct Expected {
    double hz;
    double peakDbfs;  // at least `lowestPeakDbfs` and at most this plus the slack
    double lowestPeakDbfs;
};

// Each channel at its pitch and level, with no hole but whole graph cycles the recording lost
// (`cycleFrames`, as the graph ran then).
inline void ExpectSteadyTone(const std::vector<testsupport::ToneFigures>& channels,
                             const std::vector<Expected>& expected, std::size_t cycleFrames) {
    for (std::size_t c = 0; c < channels.size(); ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_NEAR(channels[c].hz, expected[c].hz, PitchSlackHz);
        EXPECT_GE(channels[c].peakDbfs, expected[c].lowestPeakDbfs - LevelSlackDb);
        EXPECT_LE(channels[c].peakDbfs, expected[c].peakDbfs + LevelSlackDb);
    }
    for (const testsupport::Hole& gap : testsupport::Gaps(channels, FloatCaptureRate, cycleFrames)) {
        ADD_FAILURE() << (gap.silent ? "silence of " : "a jump of ") << gap.frames << " frames at frame " << gap.at
                      << " (graph cycle " << cycleFrames << " frames)";
    }
}

}  // namespace stocksound
