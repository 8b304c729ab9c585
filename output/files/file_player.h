#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/bounded_thread.h"
#include "output/file_output.h"
#include "output/sound_report.h"
#include "output/sound_player.h"

namespace output {

// Sound files streamed from disk to `output`, which is open only while a file sounds. Plays
// and stops return at once: everything that may take time (opening and decoding the file,
// opening the output and waiting on it) runs on a thread of the player's, so the caller is
// never held up by the disk or by a silent sound server.
class FilePlayer final : public SoundPlayer {
public:
    // A relative file name is looked for in the working folder, then in each of
    // `fallbackFolders` in order. A file that cannot be played is told to `report`.
    FilePlayer(std::unique_ptr<FileOutput> output, std::shared_ptr<SoundReport> report,
               std::vector<std::filesystem::path> fallbackFolders = {});
    // Waits a moment for the player's thread to end; one stuck in a sound library is left to
    // end with the process, so the program always ends.
    ~FilePlayer() override;
    FilePlayer(const FilePlayer&) = delete;
    FilePlayer& operator=(const FilePlayer&) = delete;

    void PlayOnce(const std::string& file) override;
    void PlayLooping(const std::string& file) override;
    void Stop() override;

private:
    struct Player;
    std::shared_ptr<Player> player_;
    BoundedThread thread_;
};

}  // namespace output
