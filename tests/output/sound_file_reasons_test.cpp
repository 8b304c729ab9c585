// Files the player cannot play: each sounds the alert once and says why on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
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

// A kernel setting that may be written and never read, by root too: the test runs as whoever it is.
constexpr const char* WriteOnlyFile = "/proc/sys/vm/drop_caches";

// One file that cannot be played: make puts it, or nothing, at the path it is given, and reason is
// a fragment searched for in the error line, so it need not be the whole message.
struct Unplayable {
    const char* name;
    void (*make)(const fs::path& file);
    const char* reason;
};

void PrintTo(const Unplayable& file, std::ostream* out) { *out << file.name; }

void Nothing(const fs::path&) {}
void Empty(const fs::path& file) { WriteFile(file, ""); }
// Stops right after the "fmt " tag: it begins like a WAV but has neither format fields nor
// samples.
void Corrupt(const fs::path& file) { WriteFile(file, std::string("RIFF\x24\x01\x02\x03WAVEfmt ", 16)); }
void Text(const fs::path& file) { WriteFile(file, "TEST.wav is a text file\n"); }
void NoSamples(const fs::path& file) { WriteFile(file, WavHeader(0)); }
void Folder(const fs::path& file) { fs::create_directory(file); }
// Opening a pipe for reading normally blocks until someone opens it for writing, and nobody does
// here, so a player that simply opened it would hang.
void Pipe(const fs::path& file) { mkfifo(file.c_str(), 0644); }
// Two links that name each other: LinkLoop.wav leads to LinkLoop.wav.other and that back to
// LinkLoop.wav. The targets are bare names, which resolve in the folder the links lie in.
void LinkLoop(const fs::path& file) {
    fs::create_symlink(file.filename().string() + ".other", file);
    fs::create_symlink(file.filename(), file.string() + ".other");
}
// A link, so that the path played still carries the case's name, which the test looks for in the
// error line.
void Unreadable(const fs::path& file) { fs::create_symlink(WriteOnlyFile, file); }
void EmptyFlac(const fs::path& file) { WriteFile(file, FlacHeaderOnly(Square16(QuietSwing))); }
// The header claims 5500 bytes of samples but the file ends with the header; NoSamples claims
// none, and both must give the same reason.
void CutOffWav(const fs::path& file) { WriteFile(file, WavHeader(static_cast<std::uint32_t>(FileSamples))); }

class UnplayableFileTest : public ::testing::TestWithParam<Unplayable> {
protected:
    void SetUp() override {
        WriteFile(quietFile, Wav(quiet));
        GetParam().make(file);
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }

    const TempFolder folder{"unplayable_files"};
    const fs::path quietFile = folder / "quiet.wav";
    // Named after the case, as in NamedPipe.wav, so the error line can be checked for this very
    // file.
    const fs::path file = folder / (std::string(GetParam().name) + ".wav");
    const Bytes quiet = Square(QuietSwing);
    PulseCapture capture;
    output::SoundSystem sound;
    std::unique_ptr<output::SoundPlayer> player = sound.Player();
};

// In place of a looping file the alert sounds once; the reason names the file; the player carries on.
TEST_P(UnplayableFileTest, SoundsTheAlertAndSaysWhy) {
    // Something plays already, so the device is open before the play as another user.
    player->PlayLooping(quietFile);
    ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) { return !SoundOnly(so_far).empty(); }));
    ::testing::internal::CaptureStderr();
    // Asked to loop, yet Ended needs a stretch of silence after the sound: the wait succeeds only
    // if the quiet loop has stopped and the alert does not repeat.
    player->PlayLooping(file);
    // The reason is given before the alert sounds.
    const bool alertEnded = capture.WaitFor(Ended);
    // Ends the capture before any ASSERT can leave the test.
    const std::string errors = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(alertEnded);
    // One newline means one line: a second message about the same file would fail here.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(file.filename().string()), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;

    // The recording only grows and already holds the quiet file from the loop, so the comparison
    // below must start from here to prove that the new play was heard.
    const std::size_t alertEnd = capture.Size();
    player->PlayOnce(quietFile);
    ASSERT_TRUE(capture.WaitFor([alertEnd](const Bytes& so_far) { return Ended(From(so_far, alertEnd)); }));
    // Equal to a single pass of the file, so neither the replaced loop nor the alert may come
    // back.
    EXPECT_TRUE(Matches(Levels(From(capture.Bytes(), alertEnd)), HeardLevels(quiet)));
}

// An empty file counts as no sound file at all, while a proper header without samples is a sound
// file that holds no sound.
INSTANTIATE_TEST_SUITE_P(
    Files, UnplayableFileTest,
    ::testing::Values(Unplayable{"Missing", Nothing, "missing file (No such file or directory"},
                      Unplayable{"Empty", Empty, "not a sound file"},
                      Unplayable{"Corrupt", Corrupt, "not a sound file"},
                      Unplayable{"NotASound", Text, "not a sound file"},
                      Unplayable{"NoSamples", NoSamples, "holds no sound"},
                      Unplayable{"Directory", Folder, "Is a directory"},
                      Unplayable{"NamedPipe", Pipe, "not a regular file"},
                      Unplayable{"LinkLoop", LinkLoop, "Too many levels of symbolic links"},
                      Unplayable{"EmptyFlac", EmptyFlac, "holds no sound"},
                      Unplayable{"CutOffWav", CutOffWav, "holds no sound"},
                      Unplayable{"Unreadable", Unreadable, "Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A missing file pressed again and again: the alert each time, its path told once.
TEST(MissingFileTest, IsToldOnceHoweverOftenItIsPressed) {
    const TempFolder folder("missing_file");
    const fs::path missing = folder / "TEST.wav";
    PulseCapture capture;
    ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    output::SoundSystem sound;
    const std::unique_ptr<output::SoundPlayer> player = sound.Player();
    // Spans all three presses, so a reason repeated at a later press would show up in the final
    // comparison.
    const StderrCapture errors;
    for (int press = 0; press < 3; ++press) {
        // Taken anew at each press; otherwise the first alert and its silence would satisfy Ended
        // for the later presses too.
        const std::size_t before = capture.Size();
        player->PlayLooping(missing);
        ASSERT_TRUE(capture.WaitFor([before](const Bytes& so_far) { return Ended(From(so_far, before)); }))
            << "no alert at press " << press;
    }
    EXPECT_EQ(errors.Text(), "tonegen: cannot play \"" + missing.string() +
                                 "\": missing file (No such file or directory); sounding the alert\n");
}

}  // namespace
