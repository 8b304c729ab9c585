// The sound server's own gaps: pacat plays a known pattern through the test server while the
// sink is recorded, and every place where the recording leaves the pattern is counted. Run
// under the same load as tone_soak, it tells the server's dropped cycles from the program's.
//
// Usage: pacat_reference [SECONDS]   (PULSE_SERVER pointing at the test server)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/pulse_capture.h"
#include "tests/support/sound_bytes.h"

extern char** environ;

namespace {

using testsupport::Bytes;

// As tone_soak counts: at most one gap per stretch of this many seconds.
constexpr std::size_t StretchSeconds = 2;
constexpr std::size_t Signature = 256;  // bytes that find a place in the pattern again
constexpr unsigned PatternSeed = 29;

const char* const PacatArguments[] = {"pacat",        "--raw",         "--format=u8",
                                      "--rate=22050", "--channels=2", nullptr};

// Plays `pattern` with pacat and waits until pacat has drained it.
bool PlayWithPacat(const Bytes& pattern) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    pid_t child = -1;
    const bool spawned =
        posix_spawnp(&child, "pacat", &actions, nullptr, const_cast<char* const*>(PacatArguments), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[0]);
    std::size_t written = 0;
    while (spawned && written < pattern.size()) {
        const ssize_t n = write(pipeFds[1], pattern.data() + written, pattern.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<std::size_t>(n);
    }
    close(pipeFds[1]);
    int status = 0;
    return spawned && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           written == pattern.size();
}

std::size_t Find(const Bytes& haystack, std::size_t from, const Bytes& needle, std::size_t needleFrom) {
    const std::size_t length = std::min(Signature, needle.size() - needleFrom);
    const auto begin = needle.begin() + static_cast<std::ptrdiff_t>(needleFrom);
    const auto at = std::search(haystack.begin() + static_cast<std::ptrdiff_t>(std::min(from, haystack.size())),
                                haystack.end(), begin, begin + static_cast<std::ptrdiff_t>(length));
    return at == haystack.end() ? std::string::npos : static_cast<std::size_t>(at - haystack.begin());
}

struct Gaps {
    std::size_t count = 0;
    std::size_t stretchesWithGap = 0;
    std::size_t insertedBytes = 0;  // recorded bytes that are not the pattern
    std::size_t lostBytes = 0;      // pattern bytes that were never heard
    bool found = false;
};

// Walks the recording along the pattern; after each departure finds the pattern again.
Gaps FindGaps(const Bytes& recording, const Bytes& pattern) {
    Gaps gaps;
    std::size_t at = Find(recording, 0, pattern, 0);
    if (at == std::string::npos) {
        return gaps;
    }
    gaps.found = true;
    std::size_t k = 0;
    std::size_t lastStretch = std::string::npos;
    while (k < pattern.size() && at < recording.size()) {
        if (recording[at] == pattern[k]) {
            ++at;
            ++k;
            continue;
        }
        ++gaps.count;
        const std::size_t stretch = k / (StretchSeconds * testsupport::CaptureBytesPerSecond);
        gaps.stretchesWithGap += stretch != lastStretch;
        lastStretch = stretch;
        // The pattern never repeats, so the next place its remaining bytes appear is where it resumed.
        std::size_t resumedAt = std::string::npos;
        std::size_t resumedK = k;
        for (; resumedK < pattern.size(); resumedK += Signature) {
            resumedAt = Find(recording, at, pattern, resumedK);
            if (resumedAt != std::string::npos) {
                break;
            }
        }
        if (resumedAt == std::string::npos) {
            gaps.lostBytes += pattern.size() - k;
            return gaps;
        }
        // Step back to the first byte of the pattern that was heard.
        while (resumedK > k && resumedAt > at && recording[resumedAt - 1] == pattern[resumedK - 1]) {
            --resumedAt;
            --resumedK;
        }
        gaps.insertedBytes += resumedAt - at;
        gaps.lostBytes += resumedK - k;
        at = resumedAt;
        k = resumedK;
    }
    gaps.lostBytes += pattern.size() - k;
    return gaps;
}

double Milliseconds(std::size_t bytes) { return bytes * 1000.0 / testsupport::CaptureBytesPerSecond; }

}  // namespace

int main(int argc, char* argv[]) {
    const std::size_t seconds = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 60;
    testsupport::PulseCapture capture;
    if (!capture.Started()) {
        std::fprintf(stderr, "pacat_reference: cannot record from the test server (PULSE_SERVER?)\n");
        return 2;
    }
    const Bytes pattern = testsupport::NoisyBlock(seconds * testsupport::CaptureBytesPerSecond, PatternSeed);
    if (!PlayWithPacat(pattern)) {
        std::fprintf(stderr, "pacat_reference: pacat failed\n");
        return 2;
    }
    capture.WaitForMore(testsupport::CaptureBytesPerSecond / 2);
    const Gaps gaps = FindGaps(capture.Bytes(), pattern);
    if (!gaps.found) {
        std::fprintf(stderr, "pacat_reference: the pattern was never heard\n");
        return 1;
    }
    std::printf("pacat reference, %zu s: gaps: %zu, in %zu of %zu stretches of %zu s; "
                "inserted %.1f ms, lost %.1f ms of the pattern\n",
                seconds, gaps.count, gaps.stretchesWithGap, (seconds + StretchSeconds - 1) / StretchSeconds,
                StretchSeconds, Milliseconds(gaps.insertedBytes), Milliseconds(gaps.lostBytes));
    return 0;
}
