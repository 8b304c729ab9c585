#include "output/files/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace output {

namespace {

namespace fs = std::filesystem;

constexpr sf_count_t ChunkFrames = 1024;  // read from disk at a time
// What SDL's converter takes without growing a chunk beyond reason.
constexpr int MaxChannels = 8;
constexpr int MinRate = 1000;    // samples per second
constexpr int MaxRate = 384000;  // samples per second
constexpr const char* NoSound = "the file holds no sound";

struct Opened {
    int fd = -1;
    std::string reason;  // empty when opened or when there is no such file
};

bool NoSuchFile(int error) { return error == ENOENT || error == ENOTDIR; }

// Never blocks on a named pipe or a device, and never reads one.
Opened OpenRegularFile(const fs::path& path) {
    Opened opened;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (!NoSuchFile(errno)) {
            opened.reason = std::strerror(errno);
        }
        return opened;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        opened.reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        opened.reason = std::strerror(EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        opened.reason = "not a regular file";
    } else {
        opened.fd = fd;
        return opened;
    }
    close(fd);
    return opened;
}

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

SoundFile::SoundFile(SNDFILE* file, const SF_INFO& info, SDL_AudioStream* converter)
    : file_(file), info_(info), converter_(converter), frames_(static_cast<std::size_t>(ChunkFrames * info.channels)) {}

SoundFile::~SoundFile() {
    SDL_FreeAudioStream(converter_);
    sf_close(file_);
}

std::unique_ptr<SoundFile> SoundFile::FromDescriptor(int fd, std::string& reason) {
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr) {
        reason = std::string("not a sound file (") + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    if (info.frames <= 0) {
        sf_close(file);
        reason = NoSound;
        return nullptr;
    }
    if (info.channels < 1 || info.channels > MaxChannels || info.samplerate < MinRate || info.samplerate > MaxRate) {
        sf_close(file);
        reason = "unsupported format (" + std::to_string(info.channels) + " channels at " +
                 std::to_string(info.samplerate) + " Hz)";
        return nullptr;
    }
    SDL_AudioStream* converter = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info.channels), info.samplerate,
                                                    PlayerFormat, PlayerChannels, PlayerRate);
    if (converter == nullptr) {
        sf_close(file);
        reason = std::string("unsupported format (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<SoundFile> sound(new SoundFile(file, info, converter));
    // A header may promise frames that are not there (an empty FLAC, a cut-off WAV):
    // the first chunk is read now, so such a file is told like one that says it is empty.
    if (!sound->ReadAhead()) {
        reason = NoSound;
        return nullptr;
    }
    return sound;
}

bool SoundFile::ReadAhead() {
    const sf_count_t frames = sf_readf_short(file_, frames_.data(), ChunkFrames);
    if (frames > 0 && SDL_AudioStreamPut(converter_, frames_.data(),
                                          static_cast<int>(frames * info_.channels * sizeof(std::int16_t))) == 0) {
        return true;
    }
    fileEnded_ = true;
    SDL_AudioStreamFlush(converter_);
    return false;
}

std::size_t SoundFile::Read(std::uint8_t* out, std::size_t bytes) {
    const int wanted = static_cast<int>(bytes - bytes % PlayerFrameBytes);
    for (;;) {
        const int got = SDL_AudioStreamGet(converter_, out, wanted);
        if (got != 0) {
            return got > 0 ? static_cast<std::size_t>(got) : 0;
        }
        if (fileEnded_) {
            return 0;
        }
        ReadAhead();
    }
}

bool SoundFile::Rewind() {
    SDL_AudioStreamClear(converter_);
    fileEnded_ = false;
    return sf_seek(file_, 0, SEEK_SET) == 0;
}

std::unique_ptr<SoundFile> OpenSoundFile(const std::string& name, const std::vector<fs::path>& folders,
                                         std::string& reason) {
    const fs::path given(name);
    std::vector<fs::path> candidates{given};
    if (given.is_relative()) {
        for (const fs::path& folder : folders) {
            candidates.push_back(folder / given);
        }
    }
    for (const fs::path& candidate : candidates) {
        Opened opened = OpenRegularFile(candidate);
        if (opened.fd < 0 && opened.reason.empty()) {
            continue;
        }
        if (opened.fd >= 0) {
            if (auto file = SoundFile::FromDescriptor(opened.fd, opened.reason)) {
                return file;
            }
        }
        reason = Quoted(candidate) + ": " + opened.reason;
        return nullptr;
    }
    reason = Quoted(given) + ": missing file (" + std::strerror(ENOENT);
    if (candidates.size() > 1) {
        reason += "; looked in the working folder";
        for (const fs::path& folder : folders) {
            reason += ", " + folder.string();
        }
    }
    reason += ")";
    return nullptr;
}

}  // namespace output
