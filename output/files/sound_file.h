#pragma once

#include <sndfile.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "output/file_output.h"

namespace output {

// A sound file read piece by piece from disk as float frames at its own rate and channels,
// so a file of any size costs only a small, fixed amount of memory. Integer samples come
// scaled to full scale at 1.0; float samples come as they are, at the file's own level.
class SoundFile {
public:
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Takes the open descriptor; on failure returns null and says why in `reason`.
    static std::unique_ptr<SoundFile> FromDescriptor(int fd, std::string& reason);

    const SoundFormat& Format() const { return format_; }
    // Up to `frames` frames into `out`; 0 once the file has ended.
    std::size_t Read(float* out, std::size_t frames);
    // Back to the first frame, for a looping play. False when the file cannot seek
    // there, as a FLAC file whose first frame is damaged.
    bool Rewind();

private:
    SoundFile(SNDFILE* file, SoundFormat format) : file_(file), format_(std::move(format)) {}

    SNDFILE* file_;
    SoundFormat format_;
    std::vector<float> firstPiece_;  // read at the open, to tell an empty file; given out first
    std::size_t firstPieceAt_ = 0;   // in samples
};

// Opens a file by name: a relative name in the working folder first, then in each of
// `folders` in order. On failure returns null and gives a reason naming the file.
std::unique_ptr<SoundFile> OpenSoundFile(const std::string& name, const std::vector<std::filesystem::path>& folders,
                                         std::string& reason);

}  // namespace output
