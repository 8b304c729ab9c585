// What the program says when its environment leaves it no sound server: one line for the tone
// and the files together, naming what the user can mend and where the sound goes instead.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "output/pulse/pulse_connection.h"
#include "output/pulse/pulse_tone_device.h"
#include "output/pulse/pulse_verdict.h"
#include "output/wave_output.h"
#include "tests/output/news_log.h"
#include "tests/output/recording_card.h"
#include "tests/output/stderr_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

using What = output::ToneNews::What;
constexpr int Rounds = 2;  // of a tone play and a file play each

// A socket bound to `address` that stays open as long as this does, listening or not.
class Socket {
public:
    explicit Socket(int domain) : fd_(socket(domain, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() { close(fd_); }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

// A local TCP port that takes connections and never says a word; or, closed, none.
class TcpPort {
public:
    explicit TcpPort(bool listening) : socket_(AF_INET) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        bind(socket_.Fd(), reinterpret_cast<sockaddr*>(&address), size);
        getsockname(socket_.Fd(), reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        if (listening) {
            listen(socket_.Fd(), 8);
        }
    }
    std::string Address() const { return "tcp:127.0.0.1:" + std::to_string(port_); }

private:
    Socket socket_;
    int port_ = 0;
};

// A socket file nobody listens on.
void DeadSocket(const std::string& path) {
    const Socket socket(AF_UNIX);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bind(socket.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address);
}

// What a case may set up: its folder, a bound TCP port that takes no connection (bound, so no
// one else takes it meanwhile) and one that takes them and never answers.
struct Scene {
    testsupport::TempFolder folder{"server_reasons"};
    TcpPort closed{false};
    TcpPort silent{true};
    std::string Folder() const { return folder.Path().string(); }
};

struct Environment {
    std::optional<std::string> pulseServer;  // unset when empty
    std::optional<std::string> runtimeDir;
};

struct BadEnvironment {
    const char* name;
    Environment (*make)(const Scene& scene);
    std::string (*expected)(const Scene& scene);
    bool toCard;  // the tone goes to the card; else it is told not to have opened
};

void PrintTo(const BadEnvironment& c, std::ostream* out) { *out << c.name; }

constexpr const char* ToCard = "; the sound goes to the sound card\n";

const BadEnvironment Cases[] = {
    {"MissingSocket",
     [](const Scene& s) { return Environment{"unix:" + s.Folder() + "/none/native", s.Folder()}; },
     [](const Scene& s) {
         return "tonegen: no sound server at unix:" + s.Folder() +
                "/none/native (from PULSE_SERVER): No such file or directory" + ToCard;
     },
     true},
    {"NotASocket",
     [](const Scene& s) { return Environment{s.Folder() + "/plain", s.Folder()}; },
     [](const Scene& s) {
         return "tonegen: no sound server at " + s.Folder() + "/plain (from PULSE_SERVER): not a socket" + ToCard;
     },
     true},
    {"NoOneListens",
     [](const Scene& s) {
         DeadSocket(s.Folder() + "/dead");
         return Environment{"unix:" + s.Folder() + "/dead", s.Folder()};
     },
     [](const Scene& s) {
         return "tonegen: no sound server at unix:" + s.Folder() + "/dead (from PULSE_SERVER): Connection refused" +
                ToCard;
     },
     true},
    {"NoDefaultSocket",
     [](const Scene& s) { return Environment{std::nullopt, s.Folder()}; },
     [](const Scene& s) {
         return "tonegen: no sound server at " + s.Folder() + "/pulse/native: No such file or directory" + ToCard;
     },
     true},
    {"NoRuntimeFolder",
     [](const Scene&) { return Environment{std::nullopt, std::nullopt}; },
     [](const Scene&) {
         return std::string("tonegen: no sound server: XDG_RUNTIME_DIR is not set, so its socket cannot be found") +
                ToCard;
     },
     true},
    {"TcpRefused",
     [](const Scene& s) { return Environment{s.closed.Address(), s.Folder()}; },
     [](const Scene& s) {
         return "tonegen: no sound server at " + s.closed.Address() + " (from PULSE_SERVER): Connection refused" +
                ToCard;
     },
     true},
    {"TcpSilent",
     [](const Scene& s) { return Environment{s.silent.Address(), s.Folder()}; },
     [](const Scene& s) {
         return "tonegen: the sound server at " + s.silent.Address() +
                " (from PULSE_SERVER) does not answer; no sound until it does\n";
     },
     false},
};

class BadEnvironmentTest : public ::testing::TestWithParam<BadEnvironment> {};

// Rounds of a tone play and a file play's look at the server, as the program makes them with
// one connection: one line in all, and each tone play either on the card or told it did not
// open, once.
TEST_P(BadEnvironmentTest, OneLineNamesTheCauseAndWhereTheSoundGoes) {
    const Scene scene;
    std::ofstream(scene.folder / "plain") << "not a socket\n";
    const Environment environment = GetParam().make(scene);
    const testsupport::ScopedEnv server("PULSE_SERVER", environment.pulseServer ? environment.pulseServer->c_str() : nullptr);
    const testsupport::ScopedEnv runtime("XDG_RUNTIME_DIR", environment.runtimeDir ? environment.runtimeDir->c_str() : nullptr);
    // Nothing else for libpulse to find: no runtime path of its own, no X server's word, no
    // folder of the user's with a socket in it.
    const testsupport::ScopedEnv runtimePath("PULSE_RUNTIME_PATH", nullptr);
    const testsupport::ScopedEnv display("DISPLAY", nullptr);
    const testsupport::ScopedEnv home("HOME", scene.Folder().c_str());

    const testsupport::StderrCapture errors;
    {
        auto report = std::make_shared<output::SoundReport>();
        auto link = std::make_shared<output::PulseConnection>(report);
        output::PulseVerdict files(link);
        auto cardOwned = std::make_unique<testsupport::RecordingCard>();
        testsupport::RecordingCard& card = *cardOwned;
        tonedevices::NewsLog news;
        output::PulseToneDevice tone(link, std::move(cardOwned));
        tone.Listen(&news);
        const std::uint8_t block[4] = {128, 128, 128, 128};
        const output::LoopBuffer buffer{block, 4, output::LoopBegin | output::LoopEnd, output::LoopCount};
        for (std::uint64_t play = 1; play <= Rounds; ++play) {
            tone.Play(output::FormatFor(engine::OutputMode::Stereo), buffer, play);
            if (GetParam().toCard) {
                EXPECT_TRUE(card.WaitForPlay(play));
            } else {
                EXPECT_TRUE(news.WaitFor(play, What::NotOpened));
            }
            EXPECT_NE(files.Settle(), output::ServerState::Ready);
        }
        tone.Stop();
        tone.Listen(nullptr);
        EXPECT_EQ(news.All().size(), GetParam().toCard ? 0u : static_cast<std::size_t>(Rounds));
    }
    EXPECT_EQ(errors.Text(), GetParam().expected(scene));
}

INSTANTIATE_TEST_SUITE_P(Environments, BadEnvironmentTest, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
