#include "output/files/sdl_sound_player.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "output/files/file_playback.h"
#include "output/files/queued_device.h"
#include "output/sdl/sdl_audio_subsystem.h"

namespace output {

namespace {

constexpr std::size_t ChunkBytes = PlayerRate / 10 * PlayerFrameBytes;      // 100 ms of sound
constexpr std::size_t QueueTargetBytes = PlayerRate / 2 * PlayerFrameBytes;  // 500 ms: rides out a busy machine
constexpr auto FeedInterval = std::chrono::milliseconds(20);
// Queued after a file's end. SDL drops the device buffer it is filling when the device
// closes, so the file's last buffer must not be that one.
constexpr std::size_t EndPaddingBytes = PlayerRate / 10 * PlayerFrameBytes;  // 100 ms, over two device buffers

struct PlayOrder {
    std::string name;
    bool looping = false;
};

// What the player's thread does after a step: go on, look again shortly, or wait for an order.
enum class Next { Now, Soon, WhenOrdered };

}  // namespace

// The user-interface thread only leaves orders. The player's thread carries them out and
// alone owns the files, the device and SDL's audio: opening any of them may take seconds,
// as long as a sound server that does not answer keeps SDL waiting. Its mutex guards the
// orders and is never held across such a call.
struct SdlSoundPlayer::Player {
    explicit Player(std::vector<std::filesystem::path> folders);
    ~Player();

    // User-interface thread; no order is a stop. Only the latest order counts.
    void Give(std::optional<PlayOrder> order);

private:
    void Run();
    void Play(const PlayOrder& order);
    void Silence();
    bool OpenDevice();
    void Close();
    Next Tend();
    void Queue(const std::uint8_t* piece, std::size_t bytes);
    bool Waiting() const { return taken_ != given_ || quitting_; }  // with the mutex held

    const std::vector<std::filesystem::path> folders_;

    // The player's thread only.
    std::optional<SdlAudioSubsystem> audio_;
    std::unique_ptr<QueuedDevice> device_;
    std::unique_ptr<FilePlayback> playing_;
    bool ended_ = false;  // what plays is queued to its last byte

    // Both threads, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PlayOrder> order_;  // under mutex_
    std::uint64_t given_ = 0;         // under mutex_: orders given so far
    std::uint64_t taken_ = 0;         // under mutex_: the last one the player's thread took
    bool quitting_ = false;           // under mutex_
    std::thread thread_;  // last: starts once the rest exists
};

SdlSoundPlayer::Player::Player(std::vector<std::filesystem::path> folders)
    : folders_(std::move(folders)), thread_([this] { Run(); }) {}

SdlSoundPlayer::Player::~Player() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void SdlSoundPlayer::Player::Give(std::optional<PlayOrder> order) {
    {
        std::lock_guard lock(mutex_);
        order_ = std::move(order);
        ++given_;
    }
    wake_.notify_one();
}

void SdlSoundPlayer::Player::Run() {
    std::unique_lock lock(mutex_);
    while (!quitting_) {
        if (taken_ != given_) {
            taken_ = given_;
            const std::optional<PlayOrder> order = std::move(order_);
            order_.reset();
            lock.unlock();
            if (order) {
                Play(*order);
            } else {
                Silence();
            }
            lock.lock();
            continue;
        }
        lock.unlock();
        const Next next = Tend();
        lock.lock();
        const auto ordered = [this] { return Waiting(); };
        if (next == Next::WhenOrdered) {
            wake_.wait(lock, ordered);
        } else if (next == Next::Soon) {
            wake_.wait_for(lock, FeedInterval, ordered);
        }
    }
    lock.unlock();
    Close();
    audio_.reset();
}

// Each slow step is followed by a look at the orders: a newer one makes this one moot.
// What played before goes on until the new file's first piece is ready, then gives way
// to it without a gap.
void SdlSoundPlayer::Player::Play(const PlayOrder& order) {
    const auto moot = [&] {
        std::lock_guard lock(mutex_);
        return Waiting();
    };
    std::unique_ptr<FilePlayback> playback = FilePlayback::Open(order.name, order.looping, folders_);
    if (moot()) {
        return;
    }
    if (!playback) {
        Silence();
        return;
    }
    if (device_ && device_->Lost()) {
        Close();
    }
    if (!device_ && (!OpenDevice() || moot())) {
        return;  // a device opened in vain is closed as idle
    }
    std::uint8_t piece[ChunkBytes];
    const std::size_t got = playback->Next(piece, ChunkBytes);
    std::lock_guard lock(mutex_);
    if (Waiting()) {
        return;
    }
    device_->Clear();
    playing_ = std::move(playback);
    ended_ = false;
    Queue(piece, got);
    device_->Start();
}

// The device closes once idle, see Tend.
void SdlSoundPlayer::Player::Silence() {
    playing_.reset();
    if (device_) {
        device_->Clear();
    }
}

// Tried again at each play: the sound server may have come back since.
bool SdlSoundPlayer::Player::OpenDevice() {
    if (!audio_ || !audio_->Ready()) {
        audio_.reset();
        audio_.emplace();
        if (!audio_->Ready()) {
            std::fprintf(stderr, "sound files: cannot start SDL audio: %s\n", SDL_GetError());
            return false;
        }
    }
    device_ = QueuedDevice::Open();
    if (!device_) {
        std::fprintf(stderr, "sound files: cannot open the audio device: %s\n", SDL_GetError());
    }
    return device_ != nullptr;
}

// Stalls for a few device buffers, or as long as a silent server keeps SDL waiting.
void SdlSoundPlayer::Player::Close() {
    playing_.reset();
    device_.reset();
}

// Keeps the device's queue topped up from disk, and closes the device once nothing plays
// on it, so nothing of ours stays open on the server.
Next SdlSoundPlayer::Player::Tend() {
    if (!device_) {
        return Next::WhenOrdered;
    }
    if (device_->Lost()) {
        if (playing_) {
            std::fprintf(stderr, "sound files: the sound server went away; the file stopped\n");
        }
        Close();
        return Next::WhenOrdered;
    }
    if (!playing_ || (ended_ && device_->Queued() == 0)) {
        Close();
        return Next::WhenOrdered;
    }
    if (ended_ || device_->Queued() >= QueueTargetBytes) {
        return Next::Soon;
    }
    std::uint8_t piece[ChunkBytes];
    const std::size_t got = playing_->Next(piece, ChunkBytes);
    // Not once a stop or a new play waits: nothing of what it replaces may sound after it.
    std::lock_guard lock(mutex_);
    if (!Waiting()) {
        Queue(piece, got);
    }
    return Next::Now;
}

// No bytes: what plays has ended.
void SdlSoundPlayer::Player::Queue(const std::uint8_t* piece, std::size_t bytes) {
    if (bytes > 0) {
        device_->Queue(piece, bytes);
        return;
    }
    static constexpr std::uint8_t Silence[EndPaddingBytes] = {};  // zero is silence in signed samples
    device_->Queue(Silence, sizeof Silence);
    ended_ = true;
}

SdlSoundPlayer::SdlSoundPlayer(std::vector<std::filesystem::path> fallbackFolders)
    : player_(std::make_unique<Player>(std::move(fallbackFolders))) {}

SdlSoundPlayer::~SdlSoundPlayer() = default;

void SdlSoundPlayer::PlayOnce(const std::string& file) { player_->Give(PlayOrder{file, false}); }

void SdlSoundPlayer::PlayLooping(const std::string& file) { player_->Give(PlayOrder{file, true}); }

void SdlSoundPlayer::Stop() { player_->Give(std::nullopt); }

}  // namespace output
