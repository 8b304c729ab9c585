// The program's state and its one written order of teardown.
#include "output/program.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/output/fakes.h"
#include "tests/support/fake_devices.h"

namespace {

// As at exit with the tone playing: the wave output stops and closes the device before the
// device itself goes, and never touches it after.
TEST(Program, TornDownWhilePlayingClosesTheDeviceBeforeItGoes) {
    fakes::Log log;
    {
        output::Program program(
            {std::make_unique<fakes::Device>(log), std::make_unique<fakes::Player>(), std::make_unique<fakes::Allocator>()});
        program.Output().StartOutput();
        ASSERT_TRUE(program.Output().DeviceOpen());
        EXPECT_EQ(program.Playing(), 1);
        log.clear();
    }
    EXPECT_EQ(log, (fakes::Log{"stop", "gone"}));
}

}  // namespace
