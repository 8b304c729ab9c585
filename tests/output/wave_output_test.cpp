/*
 * Checks output::WaveOutput against a recording device, sound-file player and allocator, so no
 * real sound is needed. The harness plays the window's part: it calls the wave output, applies the
 * returned outcome to a caption, a log and a message list, and can then read the device's news,
 * which a late device delivers from a second thread. A table of action sequences covers the states
 * with both kinds of device. The single tests after it check what the table does not, such as the
 * bytes handed over, the order of calls and news of plays already replaced.
 */
#include "output/wave_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/pcm_block.h"
#include "tests/output/fakes.h"

namespace {

using output::MessageButtons;
using output::MessageIcon;

// Messages are compared whole, icon and buttons included, though a failed check prints only the
// text and caption.
const fakes::Message BusyMessage{"ただ今出力中です", "Output Error", MessageIcon::None, MessageButtons::Ok};
const fakes::Message MemoryMessage{"メモリーが充分ではありません", "Error", MessageIcon::Error, MessageButtons::Ok};
const fakes::Message WriteMessage{"Could not play data.", "Error", MessageIcon::None, MessageButtons::Ok};

// The wave output as its window drives it: each outcome applied, each piece of news read as
// soon as it has come. A late device's news comes from another thread after the call.
struct Harness {
    explicit Harness(bool late = false) {
        device.answerLate = late;
        channel1->fill(0);
        channel2->fill(0);
    }

    // Runs once the start call has returned, so "draw" lands in the log behind the "play" that the
    // device noted during the call.
    void Apply(const output::StartOutcome& outcome) {
        if (outcome.synthesized) caption = output::PlayingCaption;
        if (outcome.handedOver) log.push_back("draw");
        if (outcome.message) messages.push_back(fakes::AsMessage(*outcome.message));
    }
    void ReadNews() {
        // Joining at once means the news has reached the wave output before TakeNews looks, so the
        // late case gives the same result on each run.
        if (device.answerLate) std::thread([this] { device.Deliver(); }).join();
        if (const auto message = wave.TakeNews()) messages.push_back(fakes::AsMessage(*message));
    }

    fakes::Log log;
    fakes::Device device{log};
    fakes::Player player{log};
    fakes::Allocator allocator;
    engine::ToneSettings settings{{400, 50, engine::WaveKind::Sine}, {398, 50, engine::WaveKind::Sine}};
    std::unique_ptr<engine::SampleTable> channel1 = std::make_unique<engine::SampleTable>();
    std::unique_ptr<engine::SampleTable> channel2 = std::make_unique<engine::SampleTable>();
    output::PlayingFlag playing = 0;
    // Declared after all it is built from, so it is destroyed before the device, the tables and
    // the flag. It sees the settings as they stand at each start, which is why tests may change
    // them after construction.
    output::WaveOutput wave{device, player, allocator, {settings, *channel1, *channel2, playing}};
    std::vector<fakes::Message> messages;
    std::string caption = "Form3";
};

// Play, Stop and Change are calls the window makes. The others only set a condition on a fake,
// which a refusal shows no sooner than the next call that meets it; a sound already playing goes
// on.
enum class Act { Play, Stop, Change, LoopsRunOut, DeviceBusy, DeviceFree, WriteFails, MemoryShort, MemoryBack };

void Perform(Harness& h, Act act) {
    switch (act) {
        case Act::Play: h.Apply(h.wave.StartOutput()); break;
        case Act::Stop: h.wave.StopAndClearPlaying(); break;
        case Act::Change: h.Apply(h.wave.RestartIfPlaying()); break;
        case Act::LoopsRunOut: h.device.playing = false; break;  // no notice reaches the program
        case Act::DeviceBusy: h.device.refuseOpen = true; break;
        case Act::DeviceFree: h.device.refuseOpen = false; break;
        case Act::WriteFails: h.device.refuseWrite = true; break;
        case Act::MemoryShort: h.allocator.refuse = true; break;
        case Act::MemoryBack: h.allocator.refuse = false; break;
    }
    // Read after every action, so in the table news never outlives the play it tells of; stale
    // news has a test of its own.
    h.ReadNews();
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

// Each transition with a device that answers within its call and with one that answers later.
class WaveOutputStates : public testing::TestWithParam<std::tuple<Transition, bool>> {};

TEST_P(WaveOutputStates, EndsWhereTheTransitionLeads) {
    const auto& [t, late] = GetParam();
    Harness h(late);
    for (Act act : t.acts) Perform(h, act);
    EXPECT_EQ(h.playing, t.flag);
    EXPECT_EQ(h.wave.DeviceOpen(), t.deviceOpen);
    // The fake sets `reading` even for a play it refuses, and only Stop clears it. A failed start
    // therefore passes only if the wave output also stops the device once it has the bad news.
    EXPECT_EQ(h.device.reading, t.deviceOpen);   // the device reads a block exactly while it is open
    EXPECT_EQ(h.wave.HoldsBlock(), t.deviceOpen);  // and the block is held as long
    EXPECT_EQ(h.device.playing, t.sounding);
    EXPECT_EQ(h.messages, t.messages);
    EXPECT_TRUE(h.device.blockIntact);
}

using A = Act;
// Flag 1 with a closed device means the sound is wanted but could not be had, and a later Change
// tries again. Short memory shows the difference: a Play from idle leaves the flag 0, while a
// Change during a sound leaves it 1 with the device closed. A Play during a sound with memory
// short expects MemoryMessage and not BusyMessage, so the block is asked for before the device is
// found busy.
INSTANTIATE_TEST_SUITE_P(
    Table, WaveOutputStates,
    testing::Combine(testing::Values(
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
        // The button asks anew, and is told again; a setting change's retry is one of a run of failures, told once.
        Transition{"WantedPlayRetries", {A::DeviceBusy, A::Play, A::Play}, 1, false, false, {BusyMessage, BusyMessage}},
        Transition{"WantedChangeRetries", {A::DeviceBusy, A::Play, A::Change, A::Change}, 1, false, false, {BusyMessage}},
        Transition{"FailingAgainAfterSoundingIsTold", {A::DeviceBusy, A::Play, A::DeviceFree, A::Change, A::DeviceBusy, A::Change}, 1, false, false, {BusyMessage, BusyMessage}},
        Transition{"StopEndsARunOfFailures", {A::DeviceBusy, A::Play, A::Stop, A::Play, A::Change}, 1, false, false, {BusyMessage, BusyMessage}},
        Transition{"WantedChangeOnFreeDevicePlays", {A::DeviceBusy, A::Play, A::DeviceFree, A::Change}, 1, true, true, {BusyMessage}},
        Transition{"WantedPlayOnFreeDevicePlays", {A::DeviceBusy, A::Play, A::DeviceFree, A::Play}, 1, true, true, {BusyMessage}},
        Transition{"WantedStopIsIdle", {A::DeviceBusy, A::Play, A::Stop}, 0, false, false, {BusyMessage}},
        Transition{"RestartOnBusyDeviceIsWanted", {A::Play, A::DeviceBusy, A::Change}, 1, false, false, {BusyMessage}},
        Transition{"WriteFailureThenChangeIsToldOnce", {A::WriteFails, A::Play, A::Change}, 1, false, false, {WriteMessage}},
        Transition{"WriteFailureClosesTheDevice", {A::WriteFails, A::Play}, 1, false, false, {WriteMessage}},
        Transition{"WriteFailureThenStop", {A::WriteFails, A::Play, A::Stop}, 0, false, false, {WriteMessage}},
        Transition{"MemoryShortFromIdleChangesNothing", {A::MemoryShort, A::Play}, 0, false, false, {MemoryMessage}},
        Transition{"MemoryShortWhilePlayingKeepsPlaying", {A::Play, A::MemoryShort, A::Play}, 1, true, true, {MemoryMessage}},
        Transition{"MemoryShortInARestartLeavesItWanted", {A::Play, A::MemoryShort, A::Change}, 1, false, false, {MemoryMessage}},
        Transition{"MemoryBackThenChangePlays", {A::Play, A::MemoryShort, A::Change, A::MemoryBack, A::Change}, 1, true, true, {MemoryMessage}}),
        testing::Bool()),
    [](const auto& info) {
        // The suffix keeps names unique across the two device kinds, as in IdlePlayIsPlayingLate;
        // the test library accepts only letters, digits and underscores here.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "Late" : "AtOnce");
    });

TEST(WaveOutput, StartHandsTheDeviceTheLoopedBlockOfTheCurrentSettings) {
    Harness h;
    h.Apply(h.wave.StartOutput());
    EXPECT_EQ(h.allocator.requested, std::vector<std::size_t>{engine::PcmBlockBytes});
    const output::LoopBuffer& buffer = h.device.lastBuffer;
    EXPECT_EQ(buffer.length, 220500u);
    EXPECT_EQ(buffer.flags, 12u);
    EXPECT_EQ(buffer.loops, 100u);
    // 400 Hz left and 398 Hz right, both 5 at entry 1; the tables hold what was played.
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.data, buffer.data + 4), (std::vector<std::uint8_t>{128, 128, 133, 133}));
    // 50 * sin(2 * pi * 400 / 22050) is about 5.69, and 398 Hz gives about 5.66. The fraction is
    // dropped, leaving 5 in both tables and 128 + 5 = 133 in the block.
    EXPECT_EQ((*h.channel1)[1], 5);
    EXPECT_EQ((*h.channel2)[1], 5);
    // One second of stereo is 44100 bytes, so this compares the first second with the fifth and
    // last. Tones of whole hertz repeat every second, which lets the block loop without a jump.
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
        // A new harness for each case, so `formats` holds the record of a single play.
        Harness h;
        h.settings.outputMode = c.mode;
        h.Apply(h.wave.StartOutput());
        EXPECT_EQ(h.device.formats, std::vector<output::WaveFormat>{c.format});
        EXPECT_EQ(h.device.lastBuffer.length, 220500u);  // ten seconds of mono, five of stereo
    }
}

// The old sound is not stopped first: the device goes from it to the new one without a gap.
TEST(WaveOutput, RestartHandsTheNewSettingsOverInOnePlayFromAFreshBlock) {
    Harness h;
    h.Apply(h.wave.StartOutput());
    h.settings.channel1 = {0, 75, engine::WaveKind::Square};
    h.log.clear();
    h.Apply(h.wave.RestartIfPlaying());
    // "stop sound" is the file player's entry. The device's own would read "stop", and its absence
    // shows that the old tone was replaced directly.
    EXPECT_EQ(h.log, (fakes::Log{"stop sound", "play", "draw"}));
    EXPECT_EQ(h.device.lastBuffer.data[0], 128 + 75);
    // A whole block asked for anew; the heap may well hand back the address just freed.
    EXPECT_EQ(h.allocator.requested, (std::vector<std::size_t>{engine::PcmBlockBytes, engine::PcmBlockBytes}));
    EXPECT_TRUE(h.device.blockIntact);
}

TEST(WaveOutput, ScopesAreDrawnOnlyWhenTheDeviceIsHandedTheBlock) {
    Harness h;
    h.Apply(h.wave.StartOutput());
    EXPECT_EQ(h.log, (fakes::Log{"play", "draw"}));
    h.log.clear();
    h.Apply(h.wave.StartOutput());  // busy
    h.wave.StopAndClearPlaying();
    h.allocator.refuse = true;
    h.Apply(h.wave.StartOutput());
    // Counted, not compared whole, because the stop in between leaves entries of its own in the
    // log.
    EXPECT_EQ(std::count(h.log.begin(), h.log.end(), "draw"), 0);
}

TEST(WaveOutput, StopSilencesSoundFilesEvenWithNothingOpen) {
    Harness h;
    h.wave.StopOutput();
    h.Apply(h.wave.RestartIfPlaying());
    // One entry from each call: RestartIfPlaying silences sound files even when the flag is 0 and
    // it starts nothing. No "stop" appears, since the device was never given a block.
    EXPECT_EQ(h.log, (fakes::Log{"stop sound", "stop sound"}));
    h.log.clear();
    h.Apply(h.wave.StartOutput());
    h.wave.StopAndClearPlaying();
    EXPECT_EQ(h.log, (fakes::Log{"play", "draw", "stop sound", "stop"}));
}

TEST(WaveOutput, CaptionChangesAtTheFirstStartThatGetsItsMemory) {
    Harness h;
    h.allocator.refuse = true;
    h.Apply(h.wave.StartOutput());
    EXPECT_EQ(h.caption, "Form3");
    EXPECT_EQ(h.playing, 0);
    EXPECT_EQ((*h.channel1)[1], 0);  // nothing synthesized either
    h.allocator.refuse = false;
    h.device.refuseOpen = true;
    // The tone is synthesized before the device is asked, so the caption changes although the
    // device refuses the play.
    h.Apply(h.wave.StartOutput());
    EXPECT_EQ(h.caption, "WaveIn1");
    h.caption = "something else";
    h.device.refuseOpen = false;
    h.wave.StopAndClearPlaying();
    h.ReadNews();
    EXPECT_EQ(h.caption, "something else");  // a stop never touches it
}

TEST(WaveOutput, BusyPressKeepsTheFirstBlockPlayingUntouched) {
    Harness h;
    h.Apply(h.wave.StartOutput());
    // A copy, because the device overwrites its record at each play; an equal pointer later means
    // no other block was handed over. The bytes still belong to the wave output, so they may be
    // read only until the stop.
    const output::LoopBuffer first = h.device.lastBuffer;
    const std::uint64_t sum = fakes::Device::Sum(first);
    h.settings.channel1.frequency = 1000;
    h.Apply(h.wave.StartOutput());
    EXPECT_EQ(h.device.lastBuffer.data, first.data);
    EXPECT_EQ(fakes::Device::Sum(first), sum);
    h.wave.StopAndClearPlaying();
    EXPECT_TRUE(h.device.blockIntact);
}

// News that comes after the play it tells of was replaced, or stopped, belongs to no sound.
TEST(WaveOutput, LateNewsOfAReplacedOrStoppedPlayChangesNothing) {
    Harness h(true);
    h.device.refuseOpen = true;
    h.Apply(h.wave.StartOutput());
    // The fake fixed its answer when Play was called, so the refusal is still waiting. Both pieces
    // of news then arrive together, and only the play number each carries tells the old one from
    // the current one.
    h.device.refuseOpen = false;
    h.Apply(h.wave.RestartIfPlaying());
    h.ReadNews();  // the refusal of the first play, and the second's sound
    EXPECT_TRUE(h.messages.empty());
    EXPECT_TRUE(h.wave.DeviceOpen());
    EXPECT_TRUE(h.device.playing);

    h.device.refuseOpen = true;
    h.Apply(h.wave.RestartIfPlaying());
    h.wave.StopAndClearPlaying();
    h.ReadNews();
    EXPECT_TRUE(h.messages.empty());
    EXPECT_EQ(h.playing, 0);
}

TEST(WaveOutput, DestructionLetsGoOfAnOpenDeviceBeforeItsBlockAndHearsNoMore) {
    Harness h(true);
    {
        // A second wave output on the same device, in a scope of its own, so that its destructor
        // runs while the device and the log can still be looked at.
        output::WaveOutput second{h.device, h.player, h.allocator, {h.settings, *h.channel1, *h.channel2, h.playing}};
        h.Apply(second.StartOutput());
    }
    EXPECT_FALSE(h.device.reading);
    EXPECT_EQ(h.log, (fakes::Log{"play", "draw", "stop"}));
    EXPECT_TRUE(h.device.blockIntact);
    // The news of that play is still waiting. Delivering it now would call into a destroyed object
    // if the device still had it as listener.
    h.device.Deliver();
}

}  // namespace
