// Every setting the controls can make, on both sine paths, against the plain loops kept
// here: one std::sin or std::fmod per sample, then byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/sine_samples.h"
#include "engine/tone.h"

namespace {

using engine::ChannelSettings;
using engine::OutputMode;
using engine::SampleRate;
using engine::SampleTable;
using engine::SinePath;
using engine::WaveKind;

constexpr std::int32_t MaxFrequency = 2000;
constexpr std::int32_t MaxAmplitude = 125;
constexpr std::int32_t AmplitudeStep = 5;

// sin(2.0 * PiApprox * f * i / SampleRate) for every i: the part of a sine that does not
// depend on the amplitude.
std::vector<double> Sines(std::int32_t f) {
    std::vector<double> sines(SampleRate);
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        sines[i] = std::sin(2.0 * static_cast<double>(engine::PiApprox) * f * i / SampleRate);
    }
    return sines;
}

// fmod(f * i, SampleRate) for every i: where square and sawtooth are in their cycle.
std::vector<double> CyclePositions(std::int32_t f) {
    std::vector<double> positions(SampleRate);
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        positions[i] = std::fmod(static_cast<double>(f * i), SampleRate);
    }
    return positions;
}

// What a sample depends on besides the amplitude, computed once per frequency.
struct Phases {
    Phases(WaveKind kind, std::int32_t f)
        : kind(kind), values(kind == WaveKind::Sine ? Sines(f) : CyclePositions(f)) {}
    WaveKind kind;
    std::vector<double> values;
};

std::int32_t ReferenceSample(WaveKind kind, std::int32_t a, double phase) {
    const double b = phase;
    switch (kind) {
        case WaveKind::Sine: return static_cast<std::int32_t>(phase * a);
        case WaveKind::Square: return b < SampleRate / 2 ? a : -a;
        case WaveKind::Sawtooth: {
            double v = 2.0 * a * b / SampleRate;
            if (b >= SampleRate / 2) {
                v = v - 2.0 * a;
            }
            return static_cast<std::int32_t>(v);
        }
    }
    return 0;
}

// The first index where `table` differs from the plain loop, or SampleRate.
std::int32_t FirstDifference(const SampleTable& table, const Phases& phases, std::int32_t a) {
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        if (table[i] != ReferenceSample(phases.kind, a, phases.values[i])) {
            return i;
        }
    }
    return SampleRate;
}

std::uint8_t ReferenceByte(std::int32_t sample) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(sample) + 128);
}

// One second of the block as the plain loop packs it.
std::vector<std::uint8_t> ReferenceSecond(OutputMode mode, const SampleTable& ch1, const SampleTable& ch2) {
    std::vector<std::uint8_t> second;
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        if (mode == OutputMode::Stereo) {
            second.push_back(ReferenceByte(ch1[i]));
            second.push_back(ReferenceByte(ch2[i]));
        } else {
            second.push_back(ReferenceByte(std::clamp(ch1[i] + ch2[i], -128, 127)));
        }
    }
    return second;
}

// A share of the frequencies, so that the sweep spreads over the processors.
struct Sweep {
    WaveKind kind;
    SinePath path;
    std::int32_t firstFrequency;
    std::int32_t lastFrequency;
};

std::string NameOf(const Sweep& sweep) {
    const char* kinds[] = {"", "Sine", "Square", "Sawtooth"};
    const char* path = sweep.kind != WaveKind::Sine ? "" : sweep.path == SinePath::Vector ? "Vector" : "Plain";
    return std::string(kinds[static_cast<int>(sweep.kind)]) + path + std::to_string(sweep.firstFrequency) + "To" +
           std::to_string(sweep.lastFrequency);
}

std::vector<Sweep> Sweeps() {
    const std::int32_t half = MaxFrequency / 2;
    std::vector<Sweep> sweeps;
    for (auto [kind, path] : {std::pair{WaveKind::Sine, SinePath::Vector}, std::pair{WaveKind::Sine, SinePath::Plain},
                              std::pair{WaveKind::Square, SinePath::Plain},
                              std::pair{WaveKind::Sawtooth, SinePath::Plain}}) {
        sweeps.push_back({kind, path, 0, half});
        sweeps.push_back({kind, path, half + 1, MaxFrequency});
    }
    return sweeps;
}

class EngineSweep : public ::testing::TestWithParam<Sweep> {};

// Channel 1 runs up from 0 Hz while channel 2 runs down from 2000 Hz, at the same amplitude.
TEST_P(EngineSweep, EveryFrequencyAndAmplitudeGivesThePlainLoopsSamples) {
    const Sweep sweep = GetParam();
    // Square and sawtooth use no sine, so they run on every processor.
    if (sweep.kind == WaveKind::Sine && sweep.path == SinePath::Vector && !engine::VectorSineAvailable()) {
        GTEST_SKIP() << "this processor has no AVX2 and FMA";
    }
    auto channel1 = std::make_unique<SampleTable>();
    auto channel2 = std::make_unique<SampleTable>();
    for (std::int32_t f = sweep.firstFrequency; f <= sweep.lastFrequency; ++f) {
        const std::int32_t g = MaxFrequency - f;
        const Phases phases1(sweep.kind, f);
        const Phases phases2(sweep.kind, g);
        for (std::int32_t a = 0; a <= MaxAmplitude; a += AmplitudeStep) {
            const engine::ToneSettings settings{{f, a, sweep.kind}, {g, a, sweep.kind}, OutputMode::Stereo};
            engine::SynthesizeChannels(settings, *channel1, *channel2, sweep.path);
            ASSERT_EQ(FirstDifference(*channel1, phases1, a), SampleRate) << f << " Hz, amplitude " << a;
            ASSERT_EQ(FirstDifference(*channel2, phases2, a), SampleRate) << g << " Hz, amplitude " << a;

            if (a % 25 != 0) {
                continue;  // the packing sees every kind of sample at a few amplitudes
            }
            std::vector<std::uint8_t> block(engine::PcmBlockBytes);
            for (OutputMode mode : {OutputMode::Stereo, OutputMode::Mono}) {
                engine::BuildPcmBlock(mode, *channel1, *channel2, block.data());
                const std::vector<std::uint8_t> expected = ReferenceSecond(mode, *channel1, *channel2);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), block.begin()))
                    << f << " Hz and " << g << " Hz, amplitude " << a << (mode == OutputMode::Mono ? ", mono" : "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, EngineSweep, ::testing::ValuesIn(Sweeps()),
                         [](const auto& info) { return NameOf(info.param); });

// Where the vector sine's last bit could move a truncation, the scalar sine decides:
// amplitudes between the steps of the controls, and frequencies past them.
TEST(VectorSine, MatchesThePlainSineOffTheControlsSteps) {
    if (!engine::VectorSineAvailable()) {
        GTEST_SKIP() << "this processor has no AVX2 and FMA";
    }
    std::vector<std::int32_t> plain(SampleRate);
    std::vector<std::int32_t> vector(SampleRate);
    for (std::int32_t f : {1, 3, 7, 441, 1999, 2001, 4410, 11025, 22050}) {
        for (std::int32_t a = 0; a <= MaxAmplitude; ++a) {
            engine::PlainSineSamples(f, a, plain.data(), SampleRate);
            engine::VectorSineSamples(f, a, vector.data(), SampleRate);
            ASSERT_EQ(plain, vector) << f << " Hz, amplitude " << a;
        }
    }
}

}  // namespace
