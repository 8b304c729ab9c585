// The tone's device choice: the sound server's when it opens, SDL's otherwise.
#include "output/fallback_backend.h"
#include "output/fallback_file_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "output/wave_output.h"
#include "tests/support/fake_devices.h"

namespace {

using output::FormatFor;

// Checks which of two fake devices receives a call when a chooser stands in front of them, first
// for the tone's backend and then for file output. Each fixture builds two fakes that record calls
// in separate logs, keeps references to them and moves their ownership into the chooser. The tests
// set the fakes' flags through those references, call the chooser and compare the logs. The logs
// are declared first, so they outlive the fakes that write to them.
struct FallbackTest : ::testing::Test {
    fakes::Log preferredLog;
    fakes::Log fallbackLog;
    std::unique_ptr<fakes::Backend> preferredOwned = std::make_unique<fakes::Backend>(preferredLog);
    std::unique_ptr<fakes::Backend> fallbackOwned = std::make_unique<fakes::Backend>(fallbackLog);
    // Bound before the next members move the pointers away: members initialise in declaration
    // order, and after the move preferredOwned is null.
    fakes::Backend& preferred = *preferredOwned;
    fakes::Backend& fallback = *fallbackOwned;
    output::FallbackBackend backend{std::move(preferredOwned), std::move(fallbackOwned)};
    const std::uint8_t data[4] = {1, 2, 3, 4};
    const output::LoopBuffer buffer{data, 4, output::LoopBegin | output::LoopEnd, 100};
};

TEST_F(FallbackTest, EveryCallGoesToTheDeviceThatOpened) {
    struct Case {
        const char* name;
        bool preferredOpens;
        fakes::Log expectedPreferred;
        fakes::Log expectedFallback;
    };
    const Case cases[] = {
        {"preferred opens", true, {"open", "write", "reset", "close"}, {}},
        {"preferred refuses", false, {"open"}, {"open", "write", "reset", "close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One backend serves both rows, so the logs start empty for each, and the second row also
        // shows that Open asks the preferred device again after a Close.
        preferredLog.clear();
        fallbackLog.clear();
        preferred.refuseOpen = !c.preferredOpens;

        ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Stereo)));
        EXPECT_TRUE(backend.Write(buffer));
        backend.Reset();
        backend.Close();
        EXPECT_EQ(preferredLog, c.expectedPreferred);
        EXPECT_EQ(fallbackLog, c.expectedFallback);
    }
}

TEST_F(FallbackTest, ASecondOpenIsTheOpenDevicesToRefuseOrToOpenAnewWhenLost) {
    ASSERT_TRUE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Stereo)));
    // The preferred device is still open, so its refusal of the new format is final and the
    // fallback is not tried.
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Mono)));
    // A lost device accepts a new Open, which makes three opens in its log: the first, the refused
    // one and this one.
    preferred.lost = true;
    EXPECT_TRUE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Mono)));
    EXPECT_EQ(preferredLog, (fakes::Log{"open", "open", "open"}));
    EXPECT_TRUE(fallbackLog.empty());
    backend.Close();

    preferred.refuseOpen = true;
    fallback.refuseOpen = true;
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Stereo)));
    ::testing::internal::CaptureStderr();
    // Capturing starts after the failed Open, so the text on stderr has to come from Write itself.
    // Reset and Close must also cope with no open device.
    EXPECT_FALSE(backend.Write(buffer));
    EXPECT_FALSE(::testing::internal::GetCapturedStderr().empty());
    backend.Reset();
    backend.Close();
}

// A server that is there but silent would only hold up the other device too.
TEST_F(FallbackTest, ASilentServerIsNotWorkedAround) {
    preferred.refuseOpen = true;
    preferred.unanswered = true;
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Stereo)));
    EXPECT_TRUE(fallbackLog.empty());

    // The device still refuses but now counts as having answered, and that alone lets the fallback
    // be tried.
    preferred.unanswered = false;
    EXPECT_TRUE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Stereo)));
    EXPECT_EQ(fallbackLog, fakes::Log{"open"});
}

}  // namespace

namespace {

// A file output that logs its opens and can refuse them, silently or not.
class FakeFileOutput final : public output::FileOutput {
public:
    explicit FakeFileOutput(fakes::Log& log) : log_(log) {}

    bool Open(const output::SoundFormat&) override {
        log_.push_back("open");
        // The open is logged before the refusal, so a refused attempt still shows in the log.
        return !refuse;
    }
    std::size_t Room() override { return 0; }
    void Write(const float*, std::size_t) override { log_.push_back("write"); }
    void Finish() override {}
    bool Sounding() override { return false; }
    void Close() override { log_.push_back("close"); }
    bool Lost() override { return false; }
    bool Unanswered() const override { return unanswered; }

    bool refuse = false;
    bool unanswered = false;

private:
    fakes::Log& log_;
};

struct FileFallbackTest : ::testing::Test {
    fakes::Log serverLog;
    fakes::Log otherLog;
    std::unique_ptr<FakeFileOutput> serverOwned = std::make_unique<FakeFileOutput>(serverLog);
    std::unique_ptr<FakeFileOutput> otherOwned = std::make_unique<FakeFileOutput>(otherLog);
    FakeFileOutput& server = *serverOwned;
    FakeFileOutput& other = *otherOwned;
    output::FallbackFileOutput output{std::move(serverOwned), std::move(otherOwned)};
    const output::SoundFormat format{22050, output::UsualSpeakers(2)};
    const float frame[2] = {0, 0};
};

// The server where it answers; the other device where it refuses, never where it is silent;
// a new play asks the open device first, and neither twice.
TEST_F(FileFallbackTest, ChoosesAtEachPlayAsTheToneDoes) {
    struct Case {
        const char* name;
        bool serverRefuses;
        bool serverSilent;
        bool opens;
        fakes::Log expectedServer;
        fakes::Log expectedOther;
    };
    // In the silent row nothing opens, yet Write and Close are still called; neither may reach a
    // device, so the server's log holds only its open.
    const Case cases[] = {
        {"server answers", false, false, true, {"open", "write", "close"}, {}},
        {"server refuses", true, false, true, {"open"}, {"open", "write", "close"}},
        {"server silent", true, true, false, {"open"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverLog.clear();
        otherLog.clear();
        server.refuse = c.serverRefuses;
        server.unanswered = c.serverSilent;
        EXPECT_EQ(output.Open(format), c.opens);
        output.Write(frame, 1);
        output.Close();
        EXPECT_EQ(serverLog, c.expectedServer);
        EXPECT_EQ(otherLog, c.expectedOther);
    }

    // Only the server's log needs clearing: the last row left the other one empty.
    serverLog.clear();
    server.refuse = false;
    server.unanswered = false;
    ASSERT_TRUE(output.Open(format));
    server.refuse = true;  // the server went away between two plays
    // There is no Close in between. The server is asked once more and refuses, then the other
    // device opens, giving two opens in one log and one in the other.
    EXPECT_TRUE(output.Open(format));
    EXPECT_EQ(serverLog, (fakes::Log{"open", "open"}));
    EXPECT_EQ(otherLog, fakes::Log{"open"});
}

}  // namespace
