/*
 * Declares a sound-file player whose mixer state stays behind a pointer, so that including it
 * brings in no SDL headers.
 */
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "output/sound_player.h"

namespace output {

// Sound files through SDL2_mixer, on a device of its own.
class SdlSoundPlayer final : public SoundPlayer {
public:
    explicit SdlSoundPlayer(std::vector<std::filesystem::path> fallbackFolders = {});
    // Defined in the source file, because unique_ptr can delete Mixer only where that type is
    // complete.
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
