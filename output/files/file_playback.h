#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/files/sound_file.h"
#include "output/sound_report.h"

namespace output {

// One play of a sound file, read piece by piece on the player's thread.
class FilePlayback {
public:
    // A file that cannot be played gives the alert instead, once, and tells `report` why,
    // once per run of the same reason; null when not even the alert can be read. `folders`
    // and `report` must outlive the playback.
    static std::unique_ptr<FilePlayback> Open(const std::string& name, bool looping,
                                              const std::vector<std::filesystem::path>& folders, SoundReport& report);

    // The format of every frame Next gives.
    const SoundFormat& Format() const { return format_; }
    // Up to `frames` frames of sound, from the start again when it loops; 0 once it has ended.
    std::size_t Next(float* out, std::size_t frames);

private:
    FilePlayback(std::unique_ptr<SoundFile> file, const std::string& name, bool looping,
                 const std::vector<std::filesystem::path>& folders, SoundReport& report)
        : file_(std::move(file)), format_(file_->Format()), name_(name), looping_(looping), folders_(folders),
          report_(report) {}

    std::size_t NextPass(float* out, std::size_t frames);

    std::unique_ptr<SoundFile> file_;
    const SoundFormat format_;
    const std::string name_;
    bool looping_;
    const std::vector<std::filesystem::path>& folders_;
    SoundReport& report_;
    bool reopening_ = false;  // the file could not go back to its start; said once
};

}  // namespace output
