/*
 * Keeps the last line said for each topic and name under one lock, so a failure repeated in the
 * same words is printed once until Clear forgets it.
 */
#include "output/sound_report.h"

#include <cstdio>

namespace output {

namespace {

constexpr const char* ProgramName = "tonegen";
constexpr const char* ServerBack = "sound back on the server";

void Say(const std::string& line) { std::fprintf(stderr, "%s: %s\n", ProgramName, line.c_str()); }

}  // namespace

void SoundReport::Tell(Topic topic, const std::string& line, const std::string& name) {
    const std::lock_guard lock(mutex_);
    // A new key starts as an empty string, so a first failure differs from it and is said.
    std::string& last = told_[{topic, name}];
    if (last != line) {
        last = line;
        Say(line);
    }
}

void SoundReport::Clear(Topic topic, const std::string& name) {
    const std::lock_guard lock(mutex_);
    // Zero erased means no failure was told, so the server's return goes unannounced.
    const bool hadFailed = told_.erase({topic, name}) > 0;
    if (topic == Topic::Server) {
        told_.erase({Topic::Card, {}});
        if (hadFailed) {
            Say(ServerBack);
        }
    }
}

}  // namespace output
