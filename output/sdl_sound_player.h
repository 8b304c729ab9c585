#pragma once

#include <memory>

#include "output/sound_player.h"

namespace output {

// Sound files through SDL2_mixer, on a device of its own.
class SdlSoundPlayer final : public SoundPlayer {
public:
    SdlSoundPlayer();
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void PlayOnce(const std::string& file) override;
    void PlayLooping(const std::string& file) override;
    void Stop() override;

private:
    struct Mixer;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace output
