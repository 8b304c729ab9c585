#include "output/files/sdl_sound_player.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "output/files/alert_sound.h"
#include "output/files/queued_device.h"
#include "output/files/sound_file.h"
#include "output/sdl/sdl_audio_subsystem.h"

namespace output {

namespace {

constexpr std::size_t ChunkBytes = PlayerRate / 10 * PlayerFrameBytes;      // 100 ms of sound
constexpr std::size_t QueueTargetBytes = PlayerRate / 2 * PlayerFrameBytes;  // 500 ms: rides out a busy machine
constexpr auto FeedInterval = std::chrono::milliseconds(20);
// Queued after a file's end. SDL drops the device buffer it is filling when the device
// closes, so the file's last buffer must not be that one.
constexpr std::size_t EndPaddingBytes = PlayerRate / 10 * PlayerFrameBytes;  // 100 ms, over two device buffers

struct Playback {
    std::unique_ptr<SoundFile> file;
    bool looping = false;
    bool ended = false;  // queued to its last byte
};

// The next piece of a playback, from its start again when it loops; 0 once it has ended.
std::size_t NextPiece(Playback& playback, std::uint8_t* out) {
    std::size_t got = playback.file->Read(out, ChunkBytes);
    if (got == 0 && playback.looping && playback.file->Rewind()) {
        got = playback.file->Read(out, ChunkBytes);
    }
    return got;
}

}  // namespace

// The user-interface thread opens files and devices and swaps what plays; the feeder
// thread tops up the device's queue from disk and closes devices no longer needed.
struct SdlSoundPlayer::Player {
    explicit Player(std::vector<std::filesystem::path> folders);
    ~Player();

    void Play(const std::string& name, bool looping);
    void Stop();

private:
    std::shared_ptr<Playback> Prepare(const std::string& name, bool looping);
    std::unique_ptr<QueuedDevice> OpenDevice();
    void StopLocked();
    void Start(std::shared_ptr<Playback> playback);
    void Feed();
    // Each step below is taken with the mutex held; false when there was nothing to do.
    bool CloseRetired(std::unique_lock<std::mutex>& lock);
    bool RetireIdleDevice();
    void TopUp(std::unique_lock<std::mutex>& lock);
    void QueuePiece(Playback& playback, const std::uint8_t* piece, std::size_t bytes);

    const std::vector<std::filesystem::path> folders_;
    std::optional<SdlAudioSubsystem> audio_;  // user-interface thread only

    std::mutex mutex_;
    std::condition_variable wake_;
    std::unique_ptr<QueuedDevice> device_;  // opened only on the user-interface thread
    std::vector<std::unique_ptr<QueuedDevice>> retired_;
    std::shared_ptr<Playback> playing_;
    std::uint64_t generation_ = 0;  // counts swaps, so a piece read for an old playback is dropped
    bool quitting_ = false;
    std::thread feeder_;  // last: starts once the rest exists
};

SdlSoundPlayer::Player::Player(std::vector<std::filesystem::path> folders)
    : folders_(std::move(folders)), feeder_([this] { Feed(); }) {}

SdlSoundPlayer::Player::~Player() {
    {
        std::lock_guard lock(mutex_);
        StopLocked();
        quitting_ = true;
        wake_.notify_one();
    }
    feeder_.join();
}

std::shared_ptr<Playback> SdlSoundPlayer::Player::Prepare(const std::string& name, bool looping) {
    auto playback = std::make_shared<Playback>();
    std::string reason;
    playback->file = OpenSoundFile(name, folders_, reason);
    playback->looping = looping;
    if (!playback->file) {
        std::fprintf(stderr, "sound files: cannot play %s; sounding the alert\n", reason.c_str());
        playback->file = OpenAlertSound();
        // Once, even for a looping play: an endless alert helps nobody.
        playback->looping = false;
    }
    return playback->file ? playback : nullptr;
}

// Tried again at each play: the sound server may have come back since.
std::unique_ptr<QueuedDevice> SdlSoundPlayer::Player::OpenDevice() {
    if (!audio_ || !audio_->Ready()) {
        audio_.reset();
        audio_.emplace();
        if (!audio_->Ready()) {
            std::fprintf(stderr, "sound files: cannot start SDL audio: %s\n", SDL_GetError());
            return nullptr;
        }
    }
    auto device = QueuedDevice::Open();
    if (!device) {
        std::fprintf(stderr, "sound files: cannot open the audio device: %s\n", SDL_GetError());
    }
    return device;
}

void SdlSoundPlayer::Player::Play(const std::string& name, bool looping) {
    std::shared_ptr<Playback> playback = Prepare(name, looping);
    if (!playback) {
        Stop();
        return;
    }
    std::unique_ptr<QueuedDevice> opened;
    for (;;) {
        std::unique_lock lock(mutex_);
        if (device_ && device_->Lost()) {
            retired_.push_back(std::move(device_));
        }
        if (!device_ && opened) {
            device_ = std::move(opened);
        }
        if (device_) {
            StopLocked();
            Start(std::move(playback));
            return;
        }
        // Opened without the lock: it may take a few milliseconds, and the feeder must not wait.
        lock.unlock();
        opened = OpenDevice();
        if (!opened) {
            Stop();
            return;
        }
    }
}

// With the mutex held and a device open. The first piece is queued at once, so the
// new file follows what was queued before without a gap.
void SdlSoundPlayer::Player::Start(std::shared_ptr<Playback> playback) {
    std::uint8_t piece[ChunkBytes];
    QueuePiece(*playback, piece, NextPiece(*playback, piece));
    playing_ = std::move(playback);
    device_->Start();
    wake_.notify_one();
}

void SdlSoundPlayer::Player::Stop() {
    std::lock_guard lock(mutex_);
    StopLocked();
}

void SdlSoundPlayer::Player::StopLocked() {
    ++generation_;
    playing_.reset();
    if (device_) {
        device_->Clear();
        wake_.notify_one();
    }
}

void SdlSoundPlayer::Player::Feed() {
    std::unique_lock lock(mutex_);
    while (!quitting_ || device_ || !retired_.empty()) {
        if (CloseRetired(lock) || RetireIdleDevice()) {
            continue;
        }
        if (!device_) {
            wake_.wait(lock);
        } else if (playing_->ended || device_->Queued() >= QueueTargetBytes) {
            wake_.wait_for(lock, FeedInterval);
        } else {
            TopUp(lock);
        }
    }
}

bool SdlSoundPlayer::Player::CloseRetired(std::unique_lock<std::mutex>& lock) {
    if (retired_.empty()) {
        return false;
    }
    auto closing = std::move(retired_);
    retired_.clear();
    lock.unlock();
    closing.clear();
    lock.lock();
    return true;
}

// A device is closed once nothing plays on it any more, or once it has lost the server.
bool SdlSoundPlayer::Player::RetireIdleDevice() {
    if (!device_) {
        return false;
    }
    if (device_->Lost()) {
        if (playing_) {
            std::fprintf(stderr, "sound files: the sound server went away; the file stopped\n");
        }
        playing_.reset();
    } else if (playing_ && !(playing_->ended && device_->Queued() == 0)) {
        return false;
    }
    playing_.reset();
    retired_.push_back(std::move(device_));
    return true;
}

// Reads without the lock, so a play or stop never waits for the disk.
void SdlSoundPlayer::Player::TopUp(std::unique_lock<std::mutex>& lock) {
    std::uint8_t piece[ChunkBytes];
    const std::shared_ptr<Playback> playback = playing_;
    const std::uint64_t generation = generation_;
    lock.unlock();
    const std::size_t got = NextPiece(*playback, piece);
    lock.lock();
    if (generation == generation_) {
        QueuePiece(*playback, piece, got);
    }
}

// With the mutex held; no bytes: the playback has ended.
void SdlSoundPlayer::Player::QueuePiece(Playback& playback, const std::uint8_t* piece, std::size_t bytes) {
    if (bytes > 0) {
        device_->Queue(piece, bytes);
        return;
    }
    static constexpr std::uint8_t Silence[EndPaddingBytes] = {};  // zero is silence in signed samples
    device_->Queue(Silence, sizeof Silence);
    playback.ended = true;
}

SdlSoundPlayer::SdlSoundPlayer(std::vector<std::filesystem::path> fallbackFolders)
    : player_(std::make_unique<Player>(std::move(fallbackFolders))) {}

SdlSoundPlayer::~SdlSoundPlayer() = default;

void SdlSoundPlayer::PlayOnce(const std::string& file) { player_->Play(file, false); }

void SdlSoundPlayer::PlayLooping(const std::string& file) { player_->Play(file, true); }

void SdlSoundPlayer::Stop() { player_->Stop(); }

}  // namespace output
