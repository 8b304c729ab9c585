// Where the player looks for a file named relatively: the working folder, then each fallback folder in order.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>

#include "output/sound_system.h"
#include "tests/output/sound_files.h"
#include "tests/support/pulse_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace testsupport;
namespace fs = std::filesystem;

// Finds out which of three same-named files the player chose by recording what the test server
// hears. Each case writes the file into some of the folders, with a square wave whose swing
// belongs to that folder, so the recorded level tells whose file was played. The working folder
// reaches the player only through the process's current path, the two fallbacks as a list. If no
// folder holds the file, the alert and an error line listing the folders in search order are
// expected instead.
constexpr const char* FileName = "TEST.wav";
constexpr std::size_t Folders = 3;  // the working folder, then two fallbacks
// Levels divides a sample's distance from silence by 10 and rounds, so these swings lie 3, 6 and 9
// steps away and a byte off by one (31 for 30) still gives the same step.
constexpr std::array<std::size_t, Folders> Swings{30, 60, 90};
constexpr int Nowhere = -1;

struct Lookup {
    const char* name;
    std::array<bool, Folders> holds;  // which folders hold the file
    // Indexes both folders and Swings; Nowhere is -1, so it must be tested for before the cast to
    // an unsigned index.
    int heard;                        // whose file is heard, or Nowhere
};

void PrintTo(const Lookup& lookup, std::ostream* out) { *out << lookup.name; }

// Changes the current path of the whole process, so every thread sees it, and puts the old one
// back on every way out of the scope, a failed ASSERT included.
class WorkingFolder {
public:
    explicit WorkingFolder(const fs::path& folder) : previous_(fs::current_path()) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path previous_;
};

class SoundFileLookupTest : public ::testing::TestWithParam<Lookup> {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < Folders; ++i) {
            // Made even when it stays without the file, since the test has to enter folders[0] in
            // each case.
            fs::create_directories(folders[i]);
            if (GetParam().holds[i]) {
                WriteFile(folders[i] / FileName, Wav(Square(Swings[i])));
            }
        }
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    const TempFolder root{"lookup_folders"};
    // Built from root, so it must stay declared after it: members are initialised in order of
    // declaration.
    const std::array<fs::path, Folders> folders{root / "working", root / "first", root / "second"};
    PulseCapture capture;
};

TEST_P(SoundFileLookupTest, PlaysTheFirstFileFound) {
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player({folders[1], folders[2]});
    // The file is looked for on the player's thread, after the call: the working folder stays until it has sounded.
    std::string errors;
    {
        const WorkingFolder working(folders[0]);
        ::testing::internal::CaptureStderr();
        player->PlayOnce(FileName);
        const bool ended = capture.WaitFor(Ended);
        // Taken before the ASSERT, which returns from the test at once and would otherwise leave
        // stderr captured.
        errors = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(ended);
    }

    if (GetParam().heard == Nowhere) {
        // Every folder looked in by name, the working one too.
        EXPECT_EQ(errors, "tonegen: cannot play \"" + std::string(FileName) +
                              "\": missing file (No such file or directory; looked in " + folders[0].string() + ", " +
                              folders[1].string() + ", " + folders[2].string() + "); sounding the alert\n");
        EXPECT_FALSE(SoundOnly(capture.Bytes()).empty()) << "the alert sounds";
    } else {
        EXPECT_EQ(errors, "");
        const Bytes heard = HeardLevels(Square(Swings[static_cast<std::size_t>(GetParam().heard)]));
        EXPECT_TRUE(Matches(Levels(capture.Bytes()), heard));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, SoundFileLookupTest,
                         ::testing::Values(Lookup{"OnlyWorking", {true, false, false}, 0},
                                           Lookup{"WorkingBeforeFallbacks", {true, true, true}, 0},
                                           Lookup{"FirstFallbackBeforeSecond", {false, true, true}, 1},
                                           Lookup{"OnlySecondFallback", {false, false, true}, 2},
                                           Lookup{"Nowhere", {false, false, false}, Nowhere}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
