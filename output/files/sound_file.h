#pragma once

#include <sndfile.h>

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace output {

// What the player's device plays: every file is converted to this.
inline constexpr int PlayerRate = 22050;  // samples per second
inline constexpr int PlayerChannels = 2;
inline constexpr SDL_AudioFormat PlayerFormat = AUDIO_S16SYS;
inline constexpr std::size_t PlayerFrameBytes = PlayerChannels * sizeof(std::int16_t);

// A sound file read piece by piece from disk and converted to the player's format,
// so a file of any size costs only a small, fixed amount of memory.
class SoundFile {
public:
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Takes the open descriptor; on failure returns null and says why in `reason`.
    static std::unique_ptr<SoundFile> FromDescriptor(int fd, std::string& reason);

    // Up to `bytes` of converted sound, whole frames; 0 once the file has ended.
    std::size_t Read(std::uint8_t* out, std::size_t bytes);
    // Back to the first frame, for a looping play. False when the file cannot seek
    // there, as a FLAC file whose first frame is damaged.
    bool Rewind();

private:
    SoundFile(SNDFILE* file, const SF_INFO& info, SDL_AudioStream* converter);
    // One chunk from disk into the converter; false once the file gives no more.
    bool ReadAhead();

    SNDFILE* file_;
    SF_INFO info_;
    SDL_AudioStream* converter_;
    std::vector<std::int16_t> frames_;
    bool fileEnded_ = false;
};

// Opens a file by name: a relative name in the working folder first, then in each of
// `folders` in order. On failure returns null and gives a reason naming the file.
std::unique_ptr<SoundFile> OpenSoundFile(const std::string& name, const std::vector<std::filesystem::path>& folders,
                                         std::string& reason);

}  // namespace output
