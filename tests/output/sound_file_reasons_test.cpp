// Files the player cannot play: each sounds the alert once and says why on stderr.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "output/files/sdl_sound_player.h"
#include "pulse_capture.h"
#include "sound_files.h"

namespace {

using output::SdlSoundPlayer;
using namespace testsupport;
namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;

struct Unplayable {
    const char* name;
    void (*make)(const fs::path& file);
    const char* reason;
    bool asAnotherUser = false;  // root reads every file, so the play is made as nobody
};

void PrintTo(const Unplayable& file, std::ostream* out) { *out << file.name; }

void Nothing(const fs::path&) {}
void Empty(const fs::path& file) { WriteFile(file, ""); }
void Corrupt(const fs::path& file) { WriteFile(file, std::string("RIFF\x24\x01\x02\x03WAVEfmt ", 16)); }
void Text(const fs::path& file) { WriteFile(file, "TEST.wav is a text file\n"); }
void NoSamples(const fs::path& file) { WriteFile(file, WavHeader(0)); }
void Folder(const fs::path& file) { fs::create_directory(file); }
void Pipe(const fs::path& file) { mkfifo(file.c_str(), 0644); }
void LinkLoop(const fs::path& file) {
    fs::create_symlink(file.filename().string() + ".other", file);
    fs::create_symlink(file.filename(), file.string() + ".other");
}
void Unreadable(const fs::path& file) {
    WriteFile(file, Wav(Square(QuietSwing)));
    fs::permissions(file, fs::perms::none);
}

// Played as another user on this thread only; the player's own threads stay as they are.
class FileSystemUser {
public:
    explicit FileSystemUser(uid_t user) : previous_(static_cast<uid_t>(setfsuid(user))) {}
    ~FileSystemUser() { setfsuid(previous_); }
    FileSystemUser(const FileSystemUser&) = delete;
    FileSystemUser& operator=(const FileSystemUser&) = delete;

private:
    uid_t previous_;
};

bool Readable(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY);
    if (fd >= 0) {
        close(fd);
    }
    return fd >= 0;
}

class UnplayableFileTest : public ::testing::TestWithParam<Unplayable> {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
        fs::create_directories(folder);
        WriteFile(quietFile, Wav(quiet));
        fs::remove_all(file);
        fs::remove_all(file.string() + ".other");
        GetParam().make(file);
        ASSERT_TRUE(capture.Started()) << "parec does not record from the test server";
    }
    void TearDown() override {
        fs::remove_all(file);
        fs::remove_all(file.string() + ".other");
    }

    const fs::path folder = fs::current_path() / "unplayable_files";
    const fs::path quietFile = folder / "quiet.wav";
    const fs::path file = folder / (std::string(GetParam().name) + ".wav");
    const Bytes quiet = Square(QuietSwing);
    PulseCapture capture;
    SdlSoundPlayer player;
};

// In place of a looping file the alert sounds once; the reason names the file; the player carries on.
TEST_P(UnplayableFileTest, SoundsTheAlertAndSaysWhy) {
    // Something plays already, so the device is open before the play as another user.
    player.PlayLooping(quietFile);
    ASSERT_TRUE(capture.WaitFor([&](const Bytes& so_far) { return !SoundOnly(so_far).empty(); }));
    std::string errors;
    {
        std::optional<FileSystemUser> user;
        if (GetParam().asAnotherUser) {
            user.emplace(Nobody);
            if (Readable(file)) {
                user.reset();
                player.Stop();
                GTEST_SKIP() << "this system lets every user read the file";
            }
        }
        ::testing::internal::CaptureStderr();
        player.PlayLooping(file);
        errors = ::testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find(file.filename().string()), std::string::npos) << errors;
    EXPECT_NE(errors.find(GetParam().reason), std::string::npos) << errors;

    ASSERT_TRUE(capture.WaitFor(Ended));
    const std::size_t alertEnd = capture.Size();
    player.PlayOnce(quietFile);
    ASSERT_TRUE(capture.WaitFor([alertEnd](const Bytes& so_far) { return Ended(From(so_far, alertEnd)); }));
    EXPECT_EQ(Levels(From(capture.Bytes(), alertEnd)), HeardLevels(quiet));
}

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
                      Unplayable{"Unreadable", Unreadable, "Permission denied", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
