#pragma once

#include <string>

namespace output {

// Plays prepared sound files in the background. A new play replaces what plays;
// a file that cannot be played sounds an alert instead.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    virtual void PlayOnce(const std::string& file) = 0;
    virtual void PlayLooping(const std::string& file) = 0;
    virtual void Stop() = 0;
};

}  // namespace output
