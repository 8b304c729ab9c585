// Every setting the controls can make, on both sine paths, against plain loops kept here:
// a sine of this file's own making or one std::fmod per sample, then byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/pcm_block.h"
#include "engine/sine_samples.h"
#include "engine/tone.h"
#include "engine/tone_ranges.h"

namespace {

using engine::AmplitudeStep;
using engine::ChannelSettings;
using engine::MaximumAmplitude;
using engine::MaximumFrequency;
using engine::MinimumAmplitude;
using engine::MinimumFrequency;
using engine::OutputMode;
using engine::SampleRate;
using engine::SampleTable;
using engine::SinePath;
using engine::WaveKind;

// The generator's pi: 3.1416 rounded to a float, 3.1415998935699462890625.
constexpr double GeneratorPi = 0x1.921ff2p+1;

// pi / 2 in three parts, from pi = 0x3.243F6A8885A308D313198A2E03707344A4...: the first two
// short enough that a whole number of quarter turns times them is exact in a long double.
constexpr long double HalfPi1 = 0x3243f6a8885a3p-49L;
constexpr long double HalfPi2 = 0x8d313198a2e0p-101L;
constexpr long double HalfPi3 = 0xdc1cd129024e088ap-167L;

// 1 / (k (k + 1)): a term of the series of sine or cosine over the one before, over r^2.
constexpr auto TermRatios = [] {
    std::array<long double, 22> ratios{};
    for (std::size_t k = 1; k < ratios.size(); ++k) ratios[k] = 1.0L / (static_cast<long double>(k) * (k + 1));
    return ratios;
}();

// 1 - r^2 / (k (k + 1)) (1 - r^2 / ((k - 2) (k - 1)) (1 - ...)), down to k = 1 or 2: from
// k = 20 the series of sin r / r, from k = 21 that of cos r, to r^20 and r^22, both below a
// long double's last bit for |r| <= pi / 4.
long double Series(long double r, int k) {
    const long double r2 = r * r;
    long double sum = 1;
    for (; k > 0; k -= 2) sum = 1 - sum * r2 * TermRatios[static_cast<std::size_t>(k)];
    return sum;
}

// sin x rounded to a double, without the C library's sine: x less the nearest whole number
// of quarter turns, taken off in extended precision, leaves at most an eighth of a turn,
// whose sine or cosine the series give.
double ReferenceSine(double x) {
    // Any whole number next to x / (pi / 2) will do: the eighth moves only by a rounding.
    const long double quarters = std::round(x / static_cast<double>(HalfPi1));
    const long double r = ((x - quarters * HalfPi1) - quarters * HalfPi2) - quarters * HalfPi3;
    switch (static_cast<std::int64_t>(quarters) & 3) {
        case 0: return static_cast<double>(r * Series(r, 20));
        case 1: return static_cast<double>(Series(r, 21));
        case 2: return static_cast<double>(-r * Series(r, 20));
        default: return static_cast<double>(-Series(r, 21));
    }
}

// The sine of every sample's phase, the part of a sample that does not depend on the
// amplitude. The phase is rounded as the generator rounds it: 2 pi, times f, times i, over
// the rate, each step in double.
std::vector<double> Sines(std::int32_t f) {
    std::vector<double> sines(SampleRate);
    for (std::int32_t i = 0; i < SampleRate; ++i) {
        sines[i] = ReferenceSine(2.0 * GeneratorPi * f * i / SampleRate);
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
        // The sine times the amplitude in double, truncated toward zero, as the generator does.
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
    std::string kind;
    switch (sweep.kind) {
        case WaveKind::Sine: kind = sweep.path == SinePath::Vector ? "SineVector" : "SinePlain"; break;
        case WaveKind::Square: kind = "Square"; break;
        case WaveKind::Sawtooth: kind = "Sawtooth"; break;
    }
    return kind + std::to_string(sweep.firstFrequency) + "To" + std::to_string(sweep.lastFrequency);
}

std::vector<Sweep> Sweeps() {
    const std::int32_t half = (MinimumFrequency + MaximumFrequency) / 2;
    std::vector<Sweep> sweeps;
    for (auto [kind, path] : {std::pair{WaveKind::Sine, SinePath::Vector}, std::pair{WaveKind::Sine, SinePath::Plain},
                              std::pair{WaveKind::Square, SinePath::Plain},
                              std::pair{WaveKind::Sawtooth, SinePath::Plain}}) {
        sweeps.push_back({kind, path, MinimumFrequency, half});
        sweeps.push_back({kind, path, half + 1, MaximumFrequency});
    }
    return sweeps;
}

class EngineSweep : public ::testing::TestWithParam<Sweep> {};

// Channel 1 runs up from the lowest frequency while channel 2 runs down from the highest, at the same amplitude.
TEST_P(EngineSweep, EveryFrequencyAndAmplitudeGivesThePlainLoopsSamples) {
    const Sweep sweep = GetParam();
    // Square and sawtooth use no sine, so they run on every processor.
    if (sweep.kind == WaveKind::Sine && sweep.path == SinePath::Vector && !engine::VectorSineAvailable()) {
        GTEST_SKIP() << "this processor has no AVX2 and FMA";
    }
    auto channel1 = std::make_unique<SampleTable>();
    auto channel2 = std::make_unique<SampleTable>();
    for (std::int32_t f = sweep.firstFrequency; f <= sweep.lastFrequency; ++f) {
        const std::int32_t g = MinimumFrequency + MaximumFrequency - f;
        const Phases phases1(sweep.kind, f);
        const Phases phases2(sweep.kind, g);
        for (std::int32_t a = MinimumAmplitude; a <= MaximumAmplitude; a += AmplitudeStep) {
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
        for (std::int32_t a = MinimumAmplitude; a <= MaximumAmplitude; ++a) {
            engine::PlainSineSamples(f, a, plain.data(), SampleRate);
            engine::VectorSineSamples(f, a, vector.data(), SampleRate);
            ASSERT_EQ(plain, vector) << f << " Hz, amplitude " << a;
        }
    }
}

}  // namespace
