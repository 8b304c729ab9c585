#include "output/wave_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/pcm_block.h"
#include "tests/output/fakes.h"

namespace {

using output::MessageButtons;
using output::MessageIcon;

const fakes::Message BusyMessage{"ただ今出力中です", "Output Error", MessageIcon::None, MessageButtons::Ok};
const fakes::Message MemoryMessage{"メモリーが充分ではありません", "Error", MessageIcon::Error, MessageButtons::Ok};
const fakes::Message WriteMessage{"Could not play data.", "Error", MessageIcon::None, MessageButtons::Ok};

struct Harness {
    fakes::Log log;
    fakes::Backend backend{log};
    fakes::Player player{log};
    fakes::Owner owner{log};
    fakes::Allocator allocator;
    engine::ToneSettings settings{{400, 50, engine::WaveKind::Sine}, {398, 50, engine::WaveKind::Sine}};
    std::unique_ptr<engine::SampleTable> channel1 = std::make_unique<engine::SampleTable>();
    std::unique_ptr<engine::SampleTable> channel2 = std::make_unique<engine::SampleTable>();
    output::PlayingFlag playing = 0;
    output::WaveOutput wave{backend, player, allocator, {settings, *channel1, *channel2, playing}};

    Harness() {
        channel1->fill(0);
        channel2->fill(0);
    }
};

enum class Act { Play, Stop, Change, LoopsRunOut, DeviceBusy, DeviceFree, WriteFails, MemoryShort, MemoryBack };

void Perform(Harness& h, Act act) {
    switch (act) {
        case Act::Play: h.wave.StartOutput(h.owner); break;
        case Act::Stop: h.wave.StopAndClearPlaying(); break;
        case Act::Change: h.wave.RestartIfPlaying(h.owner); break;
        case Act::LoopsRunOut: h.backend.playing = false; break;  // no notice reaches the program
        case Act::DeviceBusy: h.backend.refuseOpen = true; break;
        case Act::DeviceFree: h.backend.refuseOpen = false; break;
        case Act::WriteFails: h.backend.refuseWrite = true; break;
        case Act::MemoryShort: h.allocator.refuse = true; break;
        case Act::MemoryBack: h.allocator.refuse = false; break;
    }
}

// After the last action: the flag, whether the device is open and sounding, and the messages shown.
struct Transition {
    const char* name;
    std::vector<Act> acts;
    output::PlayingFlag flag;
    bool deviceOpen;
    bool sounding;
    std::vector<fakes::Message> messages;
    friend void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }
};

class WaveOutputStates : public testing::TestWithParam<Transition> {};

TEST_P(WaveOutputStates, EndsWhereTheTransitionLeads) {
    const Transition& t = GetParam();
    Harness h;
    for (Act act : t.acts) Perform(h, act);
    EXPECT_EQ(h.playing, t.flag);
    EXPECT_EQ(h.backend.open, t.deviceOpen);
    EXPECT_EQ(h.wave.DeviceOpen(), t.deviceOpen);
    EXPECT_EQ(h.wave.HoldsBlock(), t.deviceOpen);  // a block is held exactly while the device is
    EXPECT_EQ(h.backend.playing, t.sounding);
    EXPECT_EQ(h.owner.messages, t.messages);
    EXPECT_TRUE(h.backend.blockIntactAtReset);
}

using A = Act;
INSTANTIATE_TEST_SUITE_P(
    Table, WaveOutputStates,
    testing::Values(
        Transition{"IdleStaysIdle", {}, 0, false, false, {}},
        Transition{"IdlePlayIsPlaying", {A::Play}, 1, true, true, {}},
        Transition{"PlayingStopIsIdle", {A::Play, A::Stop}, 0, false, false, {}},
        Transition{"PlayingChangeIsPlaying", {A::Play, A::Change}, 1, true, true, {}},
        Transition{"PlayingPlayShowsBusyAndPlaysOn", {A::Play, A::Play}, 1, true, true, {BusyMessage}},
        Transition{"PlayingPlayThenStop", {A::Play, A::Play, A::Stop}, 0, false, false, {BusyMessage}},
        Transition{"PlayingLoopsRunOutIsSilent", {A::Play, A::LoopsRunOut}, 1, true, false, {}},
        Transition{"SilentPlayStillBusy", {A::Play, A::LoopsRunOut, A::Play}, 1, true, false, {BusyMessage}},
        Transition{"SilentChangePlaysAgain", {A::Play, A::LoopsRunOut, A::Change}, 1, true, true, {}},
        Transition{"SilentStopIsIdle", {A::Play, A::LoopsRunOut, A::Stop}, 0, false, false, {}},
        Transition{"IdleChangeStartsNothing", {A::Change}, 0, false, false, {}},
        Transition{"IdlePlayOnBusyDeviceIsWanted", {A::DeviceBusy, A::Play}, 1, false, false, {BusyMessage}},
        Transition{"WantedPlayRetries", {A::DeviceBusy, A::Play, A::Play}, 1, false, false, {BusyMessage, BusyMessage}},
        Transition{"WantedChangeRetries", {A::DeviceBusy, A::Play, A::Change}, 1, false, false, {BusyMessage, BusyMessage}},
        Transition{"WantedChangeOnFreeDevicePlays", {A::DeviceBusy, A::Play, A::DeviceFree, A::Change}, 1, true, true, {BusyMessage}},
        Transition{"WantedPlayOnFreeDevicePlays", {A::DeviceBusy, A::Play, A::DeviceFree, A::Play}, 1, true, true, {BusyMessage}},
        Transition{"WantedStopIsIdle", {A::DeviceBusy, A::Play, A::Stop}, 0, false, false, {BusyMessage}},
        Transition{"RestartOnBusyDeviceIsWanted", {A::Play, A::DeviceBusy, A::Change}, 1, false, false, {BusyMessage}},
        Transition{"WriteFailureClosesTheDevice", {A::WriteFails, A::Play}, 1, false, false, {WriteMessage}},
        Transition{"WriteFailureThenStop", {A::WriteFails, A::Play, A::Stop}, 0, false, false, {WriteMessage}},
        Transition{"MemoryShortFromIdleChangesNothing", {A::MemoryShort, A::Play}, 0, false, false, {MemoryMessage}},
        Transition{"MemoryShortWhilePlayingKeepsPlaying", {A::Play, A::MemoryShort, A::Play}, 1, true, true, {MemoryMessage}},
        Transition{"MemoryShortInARestartLeavesItWanted", {A::Play, A::MemoryShort, A::Change}, 1, false, false, {MemoryMessage}},
        Transition{"MemoryBackThenChangePlays", {A::Play, A::MemoryShort, A::Change, A::MemoryBack, A::Change}, 1, true, true, {MemoryMessage}}),
    [](const testing::TestParamInfo<Transition>& info) { return info.param.name; });

TEST(WaveOutput, StartHandsTheDeviceTheLoopedBlockOfTheCurrentSettings) {
    Harness h;
    h.wave.StartOutput(h.owner);
    EXPECT_EQ(h.backend.deviceNumber, 0u);
    EXPECT_EQ(h.allocator.requested, std::vector<std::size_t>{engine::PcmBlockBytes});
    const output::LoopBuffer& buffer = h.backend.lastBuffer;
    EXPECT_EQ(buffer.length, 220500u);
    EXPECT_EQ(buffer.flags, 12u);
    EXPECT_EQ(buffer.loops, 100u);
    // 400 Hz left and 398 Hz right, both 5 at entry 1; the tables hold what was played.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.data, buffer.data + 4), (std::vector<std::uint8_t>{128, 128, 133, 133}));
    EXPECT_EQ((*h.channel1)[1], 5);
    EXPECT_EQ((*h.channel2)[1], 5);
    EXPECT_TRUE(std::equal(buffer.data, buffer.data + 44100, buffer.data + 44100 * 4));
}

struct FormatCase {
    engine::OutputMode mode;
    output::WaveFormat format;
};

TEST(WaveOutput, FormatRecordFollowsTheMode) {
    const std::vector<FormatCase> cases = {
        {engine::OutputMode::Stereo, {1, 2, 22050, 44100, 2, 8, 0}},
        {engine::OutputMode::Mono, {1, 1, 22050, 22050, 1, 8, 0}},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(output::FormatFor(c.mode), c.format);
        Harness h;
        h.settings.outputMode = c.mode;
        h.wave.StartOutput(h.owner);
        EXPECT_EQ(h.backend.formats, std::vector<output::WaveFormat>{c.format});
        EXPECT_EQ(h.backend.lastBuffer.length, 220500u);  // ten seconds of mono, five of stereo
    }
}

TEST(WaveOutput, RestartPlaysTheNewSettingsFromAFreshBlock) {
    Harness h;
    h.wave.StartOutput(h.owner);
    h.settings.channel1 = {0, 75, engine::WaveKind::Square};
    h.log.clear();
    h.wave.RestartIfPlaying(h.owner);
    EXPECT_EQ(h.log, (fakes::Log{"stop sound", "reset", "close", "open", "write", "draw"}));
    EXPECT_EQ(h.backend.lastBuffer.data[0], 128 + 75);
    // A whole block asked for anew; the heap may well hand back the address just freed.
    EXPECT_EQ(h.allocator.requested, (std::vector<std::size_t>{engine::PcmBlockBytes, engine::PcmBlockBytes}));
}

TEST(WaveOutput, ScopesAreDrawnOnlyAfterASuccessfulWrite) {
    Harness h;
    h.wave.StartOutput(h.owner);
    EXPECT_EQ(h.log, (fakes::Log{"open", "write", "draw"}));
    h.log.clear();
    h.wave.StartOutput(h.owner);  // busy
    h.backend.refuseOpen = true;
    h.wave.StopAndClearPlaying();
    h.wave.StartOutput(h.owner);
    h.backend.refuseOpen = false;
    h.backend.refuseWrite = true;
    h.wave.StartOutput(h.owner);
    EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "draw"), 0);
}

TEST(WaveOutput, StopSilencesSoundFilesEvenWithNothingOpen) {
    Harness h;
    h.wave.StopOutput();
    h.wave.RestartIfPlaying(h.owner);
    EXPECT_EQ(h.log, (fakes::Log{"stop sound", "stop sound"}));
    h.log.clear();
    h.wave.StartOutput(h.owner);
    h.wave.StopAndClearPlaying();
    EXPECT_EQ(h.log, (fakes::Log{"open", "write", "draw", "stop sound", "reset", "close"}));
}

TEST(WaveOutput, CaptionChangesAtTheFirstStartThatGetsItsMemory) {
    Harness h;
    h.allocator.refuse = true;
    h.wave.StartOutput(h.owner);
    EXPECT_EQ(h.owner.caption, "Form3");
    EXPECT_EQ(h.playing, 0);
    EXPECT_EQ((*h.channel1)[1], 0);  // nothing synthesized either
    h.allocator.refuse = false;
    h.backend.refuseOpen = true;
    h.wave.StartOutput(h.owner);
    EXPECT_EQ(h.owner.caption, "WaveIn1");
    h.owner.caption = "something else";
    h.backend.refuseOpen = false;
    h.wave.StopAndClearPlaying();
    EXPECT_EQ(h.owner.caption, "something else");  // a stop never touches it
}

TEST(WaveOutput, BusyPressKeepsTheFirstBlockPlayingUntouched) {
    Harness h;
    h.wave.StartOutput(h.owner);
    const output::LoopBuffer first = h.backend.lastBuffer;
    const std::uint64_t sum = fakes::Backend::Sum(first);
    h.settings.channel1.frequency = 1000;
    h.wave.StartOutput(h.owner);
    EXPECT_EQ(h.backend.lastBuffer.data, first.data);
    EXPECT_EQ(fakes::Backend::Sum(first), sum);
    h.wave.StopAndClearPlaying();
    EXPECT_TRUE(h.backend.blockIntactAtReset);
}

TEST(WaveOutput, DestructionLetsGoOfAnOpenDeviceBeforeItsBlock) {
    Harness h;
    {
        output::WaveOutput second{h.backend, h.player, h.allocator, {h.settings, *h.channel1, *h.channel2, h.playing}};
        second.StartOutput(h.owner);
    }
    EXPECT_FALSE(h.backend.open);
    EXPECT_EQ(h.log, (fakes::Log{"open", "write", "draw", "reset", "close"}));
    EXPECT_TRUE(h.backend.blockIntactAtReset);
}

}  // namespace
