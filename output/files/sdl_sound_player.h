#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/sound_player.h"

namespace output {

// Sound files streamed from disk to an SDL device of their own. The device is open
// only while a file sounds. Plays and stops return at once: everything that may take
// time (opening the file and the device, reading, closing) runs on a thread of the
// player's, so the caller is never held up by the disk or by a silent sound server.
class SdlSoundPlayer final : public SoundPlayer {
public:
    // A relative file name is looked for in the working folder, then in each of
    // `fallbackFolders` in order.
    explicit SdlSoundPlayer(std::vector<std::filesystem::path> fallbackFolders = {});
    ~SdlSoundPlayer() override;
    SdlSoundPlayer(const SdlSoundPlayer&) = delete;
    SdlSoundPlayer& operator=(const SdlSoundPlayer&) = delete;

    void PlayOnce(const std::string& file) override;
    void PlayLooping(const std::string& file) override;
    void Stop() override;

private:
    struct Player;
    std::unique_ptr<Player> player_;
};

}  // namespace output
