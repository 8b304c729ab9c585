// The card through alsa-lib when the machine is slow, when the card cannot be had (busy with
// another program, or not there), and when it goes away while it plays. Its own card, made of
// alsa-lib's file and null plugins.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "engine/pcm_block.h"
#include "output/alsa/alsa_output.h"
#include "output/alsa/alsa_tone_device.h"
#include "output/wave_output.h"
#include "tests/output/card_rig.h"
#include "tests/output/stderr_capture.h"
#include "tests/support/alsa_config.h"

namespace {

using namespace cardrig;
using engine::OutputMode;
using output::FormatFor;
using testsupport::Bytes;
using What = output::ToneNews::What;

struct Pace {
    const char* name;
    std::chrono::microseconds beforeEachWrite;
};

void PrintTo(const Pace& pace, std::ostream* out) { *out << pace.name; }

class CardPaceTest : public ::testing::TestWithParam<Pace>, protected WithCard<> {
protected:
    const std::shared_ptr<output::AlsaOutput> output = std::make_shared<output::AlsaOutput>(GetParam().beforeEachWrite);
    tonedevices::NewsLog news;  // outlives the tone
    const std::unique_ptr<output::ToneDevice> tone =
        Refused::Listened(std::make_unique<output::AlsaToneDevice>(output), news);
};

// ▶ from rest, again and again, the card closed since the last stop: the first frame the card
// plays is the tone's first, with no silence before it, however slow the writer is. The card
// starts only once the tone fills it.
TEST_P(CardPaceTest, APlayFromRestPutsNoSilenceBeforeTheTone) {
    const Bytes block = testsupport::NoisyBlock(engine::PcmBlockBytes, 22);
    const Samples expected = AsCardSamples(testsupport::AsHeard(tonedevices::Prefix(block, AlsaFileSink::Rate / 10), 2));
    constexpr int Starts = 5;
    for (int start = 1; start <= Starts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_TRUE(card.WaitUntilClosed());
        const std::size_t before = card.Size();
        tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), start);
        EXPECT_TRUE(news.WaitFor(start, What::Sounding));
        ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return so_far.size() >= before + expected.size(); }));
        tone->Stop();

        const Samples samples = card.Samples();
        const Samples played(samples.begin() + static_cast<std::ptrdiff_t>(before), samples.end());
        EXPECT_EQ(SameFor(expected, played), static_cast<std::ptrdiff_t>(expected.size())) << "not the tone from its start";
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, CardPaceTest,
                         ::testing::Values(Pace{"AsBuilt", {}},
                                           // slower than the card's period of 12 ms
                                           Pace{"SlowerThanTheCard", std::chrono::milliseconds(30)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A card that cannot be had, then can.
struct Unavailable {
    const char* name;
    const char* reason;  // as said on standard error
    std::function<void(AlsaFileSink&, std::optional<testsupport::NoAlsaCard>&)> take;
    std::function<void(AlsaFileSink&, std::optional<testsupport::NoAlsaCard>&)> giveBack;
};

void PrintTo(const Unavailable& unavailable, std::ostream* out) { *out << unavailable.name; }

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

class CardUnavailableTest : public ::testing::TestWithParam<Unavailable>,
                            protected WithCard<AlsaFileSink::Clients::One>,
                            protected Refused {};

// A TEST and two ▶ while the card cannot be had: each play is told it did not open, and the
// card's reason is said once, for the tone and the files together. Once it can be had, the next
// ▶ and TEST are heard.
TEST_P(CardUnavailableTest, IsToldOnceAndTriedAgainAtTheNextPlay) {
    const testsupport::TempFolder folder("card_unavailable");
    const std::filesystem::path file = SquareFile(folder);
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    const Bytes block = testsupport::NoisyBlock(engine::PcmBlockBytes, 23);
    const std::string line = std::string("tonegen: the sound card cannot be opened: ") + GetParam().reason + "; no sound";
    std::optional<testsupport::NoAlsaCard> missing;
    {
        const testsupport::StderrCapture errors;
        GetParam().take(card, missing);
        player->PlayOnce(file.string());
        EXPECT_TRUE(testsupport::Eventually([&] { return Occurrences(errors.Text(), line) > 0; })) << errors.Text();
        // The tone meets the same cause: it is the card's, told once for both. Each play's
        // news comes after its reason is told.
        for (std::uint64_t play = 1; play <= 2; ++play) {
            tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), play);
            EXPECT_TRUE(news.WaitFor(play, What::NotOpened));
            tone->Stop();
        }
        EXPECT_EQ(Occurrences(errors.Text(), line), 1u) << errors.Text();
    }

    GetParam().giveBack(card, missing);
    const Samples expected = AsCardSamples(testsupport::AsHeard(tonedevices::Prefix(block, AlsaFileSink::Rate / 10), 2));
    const std::size_t before = card.Size();
    tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 3);
    EXPECT_TRUE(news.WaitFor(3, What::Sounding));
    ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return so_far.size() >= before + expected.size(); }));
    tone->Stop();
    const Samples samples = card.Samples();
    EXPECT_EQ(SameFor(expected, Samples(samples.begin() + static_cast<std::ptrdiff_t>(before), samples.end())),
              static_cast<std::ptrdiff_t>(expected.size()));

    ASSERT_TRUE(card.WaitUntilClosed());
    const std::size_t beforeFile = card.Size();
    player->PlayOnce(file.string());
    ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return SoundFrom(so_far, beforeFile).size() >= 2 * SquareFrames; }))
        << "the file was not heard once the card could be had";
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardUnavailableTest,
    ::testing::Values(
        Unavailable{"BusyWithAnotherProgram", "the card is busy: another program has it",
                    [](AlsaFileSink& card, auto&) { ASSERT_TRUE(card.Hold()); },
                    [](AlsaFileSink& card, auto&) { card.LetGo(); }},
        Unavailable{"NotThere", "there is no such card", [](AlsaFileSink&, auto& missing) { missing.emplace(); },
                    [](AlsaFileSink&, auto& missing) { missing.reset(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// SIGPIPE ignored for a test, as a write to a pipe with no reader would otherwise end it.
class NoSigpipe {
public:
    NoSigpipe() : old_(std::signal(SIGPIPE, SIG_IGN)) {}
    ~NoSigpipe() { std::signal(SIGPIPE, old_); }
    NoSigpipe(const NoSigpipe&) = delete;
    NoSigpipe& operator=(const NoSigpipe&) = delete;

private:
    void (*old_)(int);
};

class CardGoneTest : public ::testing::Test, protected WithCard<>, protected Refused {
protected:
    const NoSigpipe noSigpipe;
};

// The card goes away under the sounding tone: the play is told it is no longer written, the
// reason is said once, and once the card is back the next ▶ opens it anew, heard from its start.
TEST_F(CardGoneTest, UnderThePlayingToneIsToldAndTheNextPlayOpensItAnew) {
    const Bytes block = testsupport::NoisyBlock(engine::PcmBlockBytes, 24);
    tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 1);
    ASSERT_TRUE(news.WaitFor(1, What::Sounding));
    ASSERT_TRUE(card.WaitFor([](const Samples& so_far) { return SoundFrom(so_far).size() >= AlsaFileSink::Rate; }));
    {
        const testsupport::StderrCapture errors;
        card.Unplug();
        EXPECT_TRUE(testsupport::Eventually([&] {
            const auto all = news.All();
            return all.back().play == 1 && all.back().what == What::NotWritten;
        })) << "the play was not told";
        EXPECT_EQ(Occurrences(errors.Text(), "tonegen: the sound card went away: the card went away; no sound"), 1u)
            << errors.Text();
    }

    card.Plug();
    const Samples expected = AsCardSamples(testsupport::AsHeard(tonedevices::Prefix(block, AlsaFileSink::Rate / 10), 2));
    const std::size_t before = card.Size();
    tone->Play(FormatFor(OutputMode::Stereo), tonedevices::LoopOf(block), 2);
    EXPECT_TRUE(news.WaitFor(2, What::Sounding));
    ASSERT_TRUE(card.WaitFor([&](const Samples& so_far) { return so_far.size() >= before + expected.size(); }));
    tone->Stop();
    const Samples samples = card.Samples();
    EXPECT_EQ(SameFor(expected, Samples(samples.begin() + static_cast<std::ptrdiff_t>(before), samples.end())),
              static_cast<std::ptrdiff_t>(expected.size()));
}

}  // namespace
