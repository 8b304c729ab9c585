// The program's account of its sound on standard error: a cause once per run of failures,
// whichever part tells it, and the server's return once.
#include "output/sound_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/output/stderr_capture.h"

namespace {

using output::SoundReport;
using output::Topic;

// Runs a scripted series of Tell and Clear calls on a fresh SoundReport and compares all it wrote
// to stderr with the expected text, so a surplus line fails as surely as a missing one. Each story
// holds the calls and that text. Together they fix when a cause is told again: after a different
// cause on its topic, or after a Clear.
struct Story {
    const char* name;
    std::function<void(SoundReport&)> events;
    std::string said;
};

const Story Stories[] = {
    {"ACauseRepeatedIsToldOnce",
     [](SoundReport& r) {
         r.Tell(Topic::Server, "no sound server at x");  // the tone
         r.Tell(Topic::Server, "no sound server at x");  // the files
         r.Tell(Topic::Server, "no sound server at x");  // the next play
     },
     "tonegen: no sound server at x\n"},
    {"ANewCauseIsToldAndTheOldOneAgainAfterIt",
     [](SoundReport& r) {
         r.Tell(Topic::Server, "refused");
         r.Tell(Topic::Server, "silent");
         // Only the latest cause counts as a repeat, so "refused" is told again once "silent" has
         // come between.
         r.Tell(Topic::Server, "refused");
     },
     "tonegen: refused\ntonegen: silent\ntonegen: refused\n"},
    {"EachTopicKeepsItsOwnCause",
     [](SoundReport& r) {
         r.Tell(Topic::Server, "refused");
         r.Tell(Topic::Card, "no card");
         r.Tell(Topic::Server, "refused");
         r.Tell(Topic::Card, "no card");
     },
     "tonegen: refused\ntonegen: no card\n"},
    {"TheServersReturnIsToldOnceAndOnlyAfterAFailure",
     [](SoundReport& r) {
         // Nothing has failed yet, so this prints nothing; of the two clears after the failure
         // only the first announces the return.
         r.Clear(Topic::Server);
         r.Tell(Topic::Server, "refused");
         r.Clear(Topic::Server);
         r.Clear(Topic::Server);
         r.Tell(Topic::Server, "refused");
     },
     "tonegen: refused\ntonegen: sound back on the server\ntonegen: refused\n"},
    {"TheServersReturnEndsTheCardsRunToo",
     [](SoundReport& r) {
         r.Tell(Topic::Card, "no card");
         // No server failure was told, so no return is announced, yet the card's cause is
         // forgotten and the next Tell prints it again.
         r.Clear(Topic::Server);
         r.Tell(Topic::Card, "no card");
     },
     "tonegen: no card\ntonegen: no card\n"},
    {"AFileIsToldOncePerRunWhateverOthersDo",
     [](SoundReport& r) {
         // The third argument keeps files apart: telling b does not make a new again, and clearing
         // b leaves a silenced. Only clearing a brings its line back, which makes three lines from
         // four tells of a and b's one.
         r.Tell(Topic::File, "cannot play a", "a");
         r.Tell(Topic::File, "cannot play b", "b");
         r.Tell(Topic::File, "cannot play a", "a");
         r.Clear(Topic::File, "b");  // b is there now
         r.Tell(Topic::File, "cannot play a", "a");
         r.Clear(Topic::File, "a");
         r.Tell(Topic::File, "cannot play a", "a");
     },
     "tonegen: cannot play a\ntonegen: cannot play b\ntonegen: cannot play a\n"},
};

class SoundReportTest : public ::testing::TestWithParam<Story> {};

TEST_P(SoundReportTest, SaysWhatItShould) {
    const testsupport::StderrCapture errors;
    {
        // Destroyed before the text is read, so anything written at its end would count too.
        SoundReport report;
        GetParam().events(report);
    }
    EXPECT_EQ(errors.Text(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Stories, SoundReportTest, ::testing::ValuesIn(Stories),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
