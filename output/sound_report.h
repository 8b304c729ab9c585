#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace output {

// What a line on standard error is about. Each keeps its own last line.
enum class Topic {
    Server,  // the sound server: its address, its answer, and where the sound goes instead
    Card,    // the sound card, where the sound goes without a server
    File,    // one sound file, by its name
};

// The program's one account on standard error of what keeps its sound from being heard:
// "tonegen: <line>". A cause is told once per run of failures, whichever part (the tone or
// the files) meets it; the next line about a topic comes only when its cause changes, or
// when the sound is back on the server. Any thread may call it.
class SoundReport {
public:
    // Says `line` unless it is the last line said about `topic` (for a file, about `name`).
    void Tell(Topic topic, const std::string& line, const std::string& name = {});
    // `topic` is well again: its next failure is told anew. The server's return is said when
    // a failure of it was told; the card's next failure is then a new run as well.
    void Clear(Topic topic, const std::string& name = {});

private:
    std::mutex mutex_;
    std::map<std::pair<Topic, std::string>, std::string> told_;  // under mutex_
};

}  // namespace output
