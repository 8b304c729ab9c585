// Where the tone and the files go: the server where it answers, the card only where it refuses.
#include "output/file_route.h"
#include "output/sound_route.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "output/pulse/pulse_tone_device.h"
#include "output/wave_output.h"
#include "tests/output/recording_card.h"
#include "tests/support/fake_devices.h"
#include "tests/support/scoped_env.h"

namespace {

using output::Route;
using output::ServerState;

TEST(RouteFor, TheServerWhereItAnswersTheCardOnlyWhereItRefuses) {
    EXPECT_EQ(output::RouteFor(ServerState::Ready), Route::Server);
    EXPECT_EQ(output::RouteFor(ServerState::Refused), Route::Card);
    // A silent server is waited for: a card behind the same server would only wait too.
    EXPECT_EQ(output::RouteFor(ServerState::Connecting), Route::Wait);
}

class FakeVerdict final : public output::ServerVerdict {
public:
    ServerState Settle() override { return state; }
    ServerState state = ServerState::Ready;
};

// A file output that logs its opens and can refuse them.
class FakeFileOutput final : public output::FileOutput {
public:
    explicit FakeFileOutput(fakes::Log& log) : log_(log) {}

    bool Open(const output::SoundFormat&) override {
        log_.push_back("open");
        return !refuse;
    }
    std::size_t Room() override { return 0; }
    void Write(const float*, std::size_t) override { log_.push_back("write"); }
    void Finish() override {}
    bool Sounding() override { return false; }
    void Close() override { log_.push_back("close"); }
    bool Lost() override { return false; }

    bool refuse = false;

private:
    fakes::Log& log_;
};

struct FileRouteTest : ::testing::Test {
    fakes::Log serverLog;
    fakes::Log cardLog;
    std::shared_ptr<FakeVerdict> verdict = std::make_shared<FakeVerdict>();
    std::unique_ptr<FakeFileOutput> serverOwned = std::make_unique<FakeFileOutput>(serverLog);
    std::unique_ptr<FakeFileOutput> cardOwned = std::make_unique<FakeFileOutput>(cardLog);
    FakeFileOutput& server = *serverOwned;
    FakeFileOutput& card = *cardOwned;
    output::FileRoute route{verdict, std::move(serverOwned), std::move(cardOwned)};
    const output::SoundFormat format{22050, output::UsualSpeakers(2)};
    const float frame[2] = {0, 0};
};

TEST_F(FileRouteTest, EachPlayGoesWhereTheServersStateSays) {
    struct Case {
        const char* name;
        ServerState state;
        bool opens;
        fakes::Log expectedServer;
        fakes::Log expectedCard;
    };
    const Case cases[] = {
        {"server answers", ServerState::Ready, true, {"open", "write", "close"}, {}},
        {"server refuses", ServerState::Refused, true, {}, {"open", "write", "close"}},
        {"server silent", ServerState::Connecting, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverLog.clear();
        cardLog.clear();
        verdict->state = c.state;
        EXPECT_EQ(route.Open(format), c.opens);
        route.Write(frame, 1);
        route.Close();
        EXPECT_EQ(serverLog, c.expectedServer);
        EXPECT_EQ(cardLog, c.expectedCard);
    }
}

// A new play on the open output replaces its sound there; another output takes over only
// once the open one is closed.
TEST_F(FileRouteTest, ANewPlayStaysOnTheOpenOutputUnlessTheRouteChanged) {
    ASSERT_TRUE(route.Open(format));
    ASSERT_TRUE(route.Open(format));
    EXPECT_EQ(serverLog, (fakes::Log{"open", "open"}));
    verdict->state = ServerState::Refused;
    ASSERT_TRUE(route.Open(format));
    EXPECT_EQ(serverLog, (fakes::Log{"open", "open", "close"}));
    EXPECT_EQ(cardLog, fakes::Log{"open"});
    card.refuse = true;
    EXPECT_FALSE(route.Open(format));
    route.Write(frame, 1);  // goes nowhere
    EXPECT_EQ(cardLog, (fakes::Log{"open", "open"}));
}

// No server at all: each play of the tone reaches the card, found out on the server's thread
// after the call has returned.
TEST(ToneRoute, WhereTheServerRefusesTheToneGoesToTheCard) {
    const testsupport::ScopedEnv noServer("PULSE_SERVER", "unix:/nonexistent/tonegen-test-socket");
    auto cardOwned = std::make_unique<testsupport::RecordingCard>();
    testsupport::RecordingCard& card = *cardOwned;
    testing::internal::CaptureStderr();
    {
        output::PulseToneDevice tone(std::make_shared<output::PulseConnection>(), std::move(cardOwned));
        const std::uint8_t block[4] = {128, 128, 128, 128};
        const output::LoopBuffer buffer{block, 4, output::LoopBegin | output::LoopEnd, output::LoopCount};
        tone.Play(output::FormatFor(engine::OutputMode::Stereo), buffer, 1);
        EXPECT_TRUE(card.WaitForPlay(1));
        tone.Play(output::FormatFor(engine::OutputMode::Mono), buffer, 2);
        EXPECT_TRUE(card.WaitForPlay(2));
        tone.Stop();
        EXPECT_GE(card.Stops(), 1);
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace
