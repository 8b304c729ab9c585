// The tone's device choice: the sound server's when it opens, SDL's otherwise.
#include "output/fallback_backend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>

#include "output/wave_output.h"
#include "tests/support/fake_devices.h"

namespace {

using output::FormatFor;

struct FallbackTest : ::testing::Test {
    fakes::Log preferredLog;
    fakes::Log fallbackLog;
    std::unique_ptr<fakes::Backend> preferredOwned = std::make_unique<fakes::Backend>(preferredLog);
    std::unique_ptr<fakes::Backend> fallbackOwned = std::make_unique<fakes::Backend>(fallbackLog);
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
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Mono)));
    preferred.lost = true;
    EXPECT_TRUE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Mono)));
    EXPECT_EQ(preferredLog, (fakes::Log{"open", "open", "open"}));
    EXPECT_TRUE(fallbackLog.empty());
    backend.Close();

    preferred.refuseOpen = true;
    fallback.refuseOpen = true;
    EXPECT_FALSE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Stereo)));
    ::testing::internal::CaptureStderr();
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

    preferred.unanswered = false;
    EXPECT_TRUE(backend.Open(output::FirstDevice, FormatFor(engine::OutputMode::Stereo)));
    EXPECT_EQ(fallbackLog, fakes::Log{"open"});
}

}  // namespace
