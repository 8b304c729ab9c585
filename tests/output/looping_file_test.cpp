// A looping file that cannot be read again from its start: opened anew where it can be, stopped
// where it cannot, and said once either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "output/sound_system.h"
#include "tests/output/flac_files.h"
#include "tests/output/sound_files.h"
#include "tests/output/stderr_capture.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// Plays looping files through the real sound system while recording what the test server plays,
// then compares the recording with what was printed on standard error. Each test writes its file,
// starts capturing errors before playback so that no message is missed, and waits on the recording
// rather than on fixed delays.
constexpr std::size_t Passes = 3;

class LoopingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing recorder is
        // reported once instead of as a lost sound.
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    // Members are destroyed in reverse order: the player goes first, then the sound system and the
    // recorder, and the folder holding the files goes last.
    const TempFolder folder{"looping_file"};
    const fs::path flacFile = folder / "looping_file.flac";
    const fs::path wavFile = folder / "looping_file.wav";
    PulseCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

TEST_F(LoopingFileTest, AFileThatCannotSeekToItsStartIsOpenedAnewAtEachPass) {
    WriteFile(flacFile, FlacWithDamagedFirstFrame(Square16(QuietSwing)));
    const StderrCapture errors;
    player->PlayLooping(flacFile);
    // Each pass is less than the whole second: the damaged frame is skipped.
    const std::size_t passesHeard = Passes * CaptureBytesPerSecond;
    // Passes shorter than a second cannot fill three whole seconds in three rounds, so success
    // means a fourth pass has begun. The result is kept rather than asserted here, so the player
    // is stopped even when the wait fails.
    const bool wentOn =
        capture.WaitFor([passesHeard](const Bytes& so_far) { return SoundOnly(so_far).size() >= passesHeard; });
    player->Stop();
    EXPECT_TRUE(wentOn) << "the loop ended";
    // One line in total, although the file has been started over several times by now.
    EXPECT_EQ(errors.Lines(), 1) << errors.Text();
    EXPECT_NE(errors.Text().find("\"" + flacFile.string() + "\" cannot be read again from its start; opening it anew"),
              std::string::npos)
        << errors.Text();
}

TEST_F(LoopingFileTest, AFileCutShortOnDiskStopsTheLoopWithAReason) {
    WriteFile(wavFile, Wav(Square(QuietSwing)));
    const StderrCapture errors;
    player->PlayLooping(wavFile);
    // Sound must be heard before the file is cut, so that the failure comes from a loop already
    // under way and not from the first open.
    ASSERT_TRUE(capture.WaitFor([](const Bytes& so_far) { return !SoundOnly(so_far).empty(); }));
    // Only the header's length remains, leaving a file with no samples for a later pass to find.
    fs::resize_file(wavFile, output::WavHeaderBytes);
    ASSERT_TRUE(capture.WaitFor(Ended));
    EXPECT_EQ(errors.Lines(), 1) << errors.Text();
    EXPECT_NE(errors.Text().find("the loop stopped"), std::string::npos) << errors.Text();
    EXPECT_NE(errors.Text().find("holds no sound"), std::string::npos) << errors.Text();
}

}  // namespace
