#pragma once

namespace output {

// Holds one reference to SDL's audio subsystem; SDL counts them, so the tone and the
// sound-file player can each hold their own.
class SdlAudioSubsystem {
public:
    SdlAudioSubsystem();
    ~SdlAudioSubsystem();
    SdlAudioSubsystem(const SdlAudioSubsystem&) = delete;
    SdlAudioSubsystem& operator=(const SdlAudioSubsystem&) = delete;

    // False when SDL could not start audio; SDL_GetError() says why.
    bool Ready() const { return ready_; }

private:
    bool ready_ = false;
};

}  // namespace output
