/*
 * Finds a sound file by name, opens it through libsndfile and gives its sound as float frames.
 * OpenSoundFile tries the name and then each folder; OpenRegularFile screens what it finds, and
 * FromDescriptor checks the format and proves that at least one frame can be decoded. That first
 * piece stays in memory, and Read hands it out before it goes back to the file. Failures come back
 * as null with a text in `reason`, which is left alone on success.
 */
#include "output/files/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace output {

namespace {

namespace fs = std::filesystem;

// What a sound server takes.
constexpr int MaxChannels = 32;
// The lower bound also keeps FilePlayer's piece, a tenth of the rate, at 100 frames or more; a
// request for 0 frames would look like the end of the file.
constexpr int MinRate = 1000;    // frames per second
constexpr int MaxRate = 384000;  // frames per second
// Read at the open to tell a file that only claims to hold sound.
constexpr std::size_t FirstPieceFrames = 1024;
constexpr const char* NoSound = "the file holds no sound";

// Three outcomes: a descriptor the caller now owns, a reason why something that exists cannot be
// used, or neither, which tells OpenSoundFile to try the next folder.
struct Opened {
    int fd = -1;
    std::string reason;  // empty when opened or when there is no such file
};

// ENOTDIR counts too: a path that runs through a plain file has nothing at its end, so the search
// goes on.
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
    // Asked of the descriptor, not the path, so the answer is about the very file that was opened.
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        opened.reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        // Opening a directory read-only succeeds, so it has to be turned away here.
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

Speaker SpeakerOf(int position) {
    switch (position) {
        case SF_CHANNEL_MAP_MONO: return Speaker::Mono;
        case SF_CHANNEL_MAP_LEFT:
        case SF_CHANNEL_MAP_FRONT_LEFT: return Speaker::FrontLeft;
        case SF_CHANNEL_MAP_RIGHT:
        case SF_CHANNEL_MAP_FRONT_RIGHT: return Speaker::FrontRight;
        case SF_CHANNEL_MAP_CENTER:
        case SF_CHANNEL_MAP_FRONT_CENTER: return Speaker::FrontCenter;
        case SF_CHANNEL_MAP_REAR_CENTER: return Speaker::RearCenter;
        case SF_CHANNEL_MAP_REAR_LEFT: return Speaker::RearLeft;
        case SF_CHANNEL_MAP_REAR_RIGHT: return Speaker::RearRight;
        case SF_CHANNEL_MAP_LFE: return Speaker::LowFrequency;
        case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER: return Speaker::FrontLeftOfCenter;
        case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER: return Speaker::FrontRightOfCenter;
        case SF_CHANNEL_MAP_SIDE_LEFT: return Speaker::SideLeft;
        case SF_CHANNEL_MAP_SIDE_RIGHT: return Speaker::SideRight;
        // An unlisted position still yields an entry, so the list keeps one speaker per channel,
        // in channel order.
        default: return Speaker::Other;
    }
}

// The file's own speakers where it names them (WAVE_FORMAT_EXTENSIBLE, CAF, ...), else
// those usual for its channel count.
std::vector<Speaker> SpeakersOf(SNDFILE* file, int channels) {
    std::vector<int> positions(static_cast<std::size_t>(channels));
    // The size is in bytes: 8 for a stereo file with 4-byte ints.
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, positions.data(), static_cast<int>(positions.size() * sizeof(int))) ==
        SF_TRUE) {
        std::vector<Speaker> speakers;
        for (int position : positions) {
            speakers.push_back(SpeakerOf(position));
        }
        return speakers;
    }
    return UsualSpeakers(static_cast<std::size_t>(channels));
}

}  // namespace

SoundFile::~SoundFile() { sf_close(file_); }

std::unique_ptr<SoundFile> SoundFile::FromDescriptor(int fd, std::string& reason) {
    SF_INFO info{};
    // SF_TRUE hands the descriptor over: sf_close closes it along with the file.
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr) {
        // With no handle to ask, a null argument gets the error of the failed open.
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
    SoundFormat format{static_cast<std::uint32_t>(info.samplerate), SpeakersOf(file, info.channels)};
    // From here `sound` owns the handle, so the return below needs no sf_close of its own.
    std::unique_ptr<SoundFile> sound(new SoundFile(file, std::move(format)));
    // A header may promise frames that are not there (an empty FLAC, a cut-off WAV):
    // the first piece is read now, so such a file is told like one that says it is empty.
    sound->firstPiece_.resize(FirstPieceFrames * static_cast<std::size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, sound->firstPiece_.data(), FirstPieceFrames);
    if (got <= 0) {
        reason = NoSound;
        return nullptr;
    }
    // Cut to what was decoded, as Read takes the size for the end of the piece: 300 stereo frames
    // leave 600 samples.
    sound->firstPiece_.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(info.channels));
    return sound;
}

// May give fewer frames than asked before the end, as one call never joins the first piece to the
// file; only 0 means the end. With 1024 stereo frames held, two requests for 600 give 600 and then
// 424, and the third reads from the file.
std::size_t SoundFile::Read(float* out, std::size_t frames) {
    const std::size_t channels = format_.Channels();
    if (firstPieceAt_ < firstPiece_.size()) {
        // Counted in samples, as firstPieceAt_ is; the result is turned back into frames.
        const std::size_t samples = std::min(frames * channels, firstPiece_.size() - firstPieceAt_);
        std::copy_n(firstPiece_.begin() + static_cast<std::ptrdiff_t>(firstPieceAt_), samples, out);
        firstPieceAt_ += samples;
        return samples / channels;
    }
    const sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(frames));
    // A negative count is reported as the end too.
    return got > 0 ? static_cast<std::size_t>(got) : 0;
}

bool SoundFile::Rewind() {
    // After the seek the file gives these frames itself; an unread rest kept here would sound
    // twice.
    firstPiece_.clear();
    firstPieceAt_ = 0;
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
        // The first candidate that exists decides. If it cannot be played the search stops with
        // its reason, rather than going on to a file of the same name in a later folder.
        if (opened.fd >= 0) {
            if (auto file = SoundFile::FromDescriptor(opened.fd, opened.reason)) {
                return file;
            }
        }
        reason = Quoted(candidate) + ": " + opened.reason;
        return nullptr;
    }
    reason = Quoted(given) + ": missing file (" + std::strerror(ENOENT);
    // An absolute name has one candidate and was looked for nowhere else, so no folders are
    // listed.
    if (candidates.size() > 1) {
        // The folder by name: the user may not know where the program was started from.
        std::error_code unknown;
        const fs::path working = fs::current_path(unknown);
        reason += "; looked in " + (unknown ? std::string("the working folder") : working.string());
        for (const fs::path& folder : folders) {
            reason += ", " + folder.string();
        }
    }
    reason += ")";
    return nullptr;
}

}  // namespace output
