#include "output/files/file_player.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

#include "output/files/file_playback.h"

namespace output {

namespace {

constexpr std::uint32_t PiecesPerSecond = 10;  // decoded at a time: 100 ms of sound
constexpr auto FeedInterval = std::chrono::milliseconds(20);
// How long the program's end waits for the player's thread.
constexpr auto EndWait = std::chrono::milliseconds(500);
constexpr const char* ThreadName = "sound files";

struct PlayOrder {
    std::string name;
    bool looping = false;
};

// What the player's thread does after a step: go on, look again shortly, or wait for an order.
enum class Next { Now, Soon, WhenOrdered };

}  // namespace

// The user-interface thread only leaves orders. The player's thread carries them out and
// alone owns the files and the output. Its mutex guards the orders only and is never held
// across a call to the output or the disk, so a new order always gets through.
// Shared by the player's thread and the FilePlayer: a thread left behind at the end keeps it.
struct FilePlayer::Player {
    Player(std::unique_ptr<FileOutput> output, std::shared_ptr<SoundReport> report,
           std::vector<std::filesystem::path> folders)
        : output_(std::move(output)), report_(std::move(report)), folders_(std::move(folders)) {}

    // User-interface thread; no order is a stop. Only the latest order counts.
    void Give(std::optional<PlayOrder> order);
    void Quit();

    void Run();

private:
    void Play(const PlayOrder& order);
    void Silence();
    Next Tend();
    bool Moot();

    // The player's thread only.
    const std::unique_ptr<FileOutput> output_;
    const std::shared_ptr<SoundReport> report_;
    const std::vector<std::filesystem::path> folders_;
    bool outputOpen_ = false;
    std::unique_ptr<FilePlayback> playing_;
    std::vector<float> piece_;
    std::size_t pieceFrames_ = 0;
    bool ended_ = false;  // what plays has been written to its last frame

    // Both threads.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<PlayOrder> order_;  // under mutex_
    std::uint64_t given_ = 0;         // under mutex_: orders given so far
    std::uint64_t taken_ = 0;         // under mutex_: the last one the player's thread took
    bool quitting_ = false;           // under mutex_
    bool Waiting() const { return taken_ != given_ || quitting_; }  // with the mutex held
};

void FilePlayer::Player::Give(std::optional<PlayOrder> order) {
    {
        std::lock_guard lock(mutex_);
        order_ = std::move(order);
        ++given_;
    }
    wake_.notify_one();
}

void FilePlayer::Player::Quit() {
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
    }
    wake_.notify_one();
}

bool FilePlayer::Player::Moot() {
    std::lock_guard lock(mutex_);
    return Waiting();
}

void FilePlayer::Player::Run() {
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
    Silence();
}

// Each slow step is followed by a look at the orders: a newer one makes this one moot.
// What played before goes on until the new file's first piece is written, then gives way
// to it without a gap.
void FilePlayer::Player::Play(const PlayOrder& order) {
    std::unique_ptr<FilePlayback> playback = FilePlayback::Open(order.name, order.looping, folders_, *report_);
    if (Moot()) {
        return;
    }
    if (!playback) {
        Silence();
        return;
    }
    playing_.reset();
    outputOpen_ = output_->Open(playback->Format());
    if (!outputOpen_) {
        output_->Close();
        return;
    }
    pieceFrames_ = playback->Format().rate / PiecesPerSecond;
    piece_.resize(pieceFrames_ * playback->Format().Channels());
    playing_ = std::move(playback);
    ended_ = false;
}

void FilePlayer::Player::Silence() {
    playing_.reset();
    if (outputOpen_) {
        output_->Close();
        outputOpen_ = false;
    }
}

// Keeps the output's queue topped up from disk, and lets go of it once nothing plays on
// it, so nothing of ours stays open on the server.
Next FilePlayer::Player::Tend() {
    if (!outputOpen_) {
        return Next::WhenOrdered;
    }
    if (output_->Lost()) {
        Silence();
        return Next::WhenOrdered;
    }
    if (!playing_ || (ended_ && !output_->Sounding())) {
        Silence();
        return Next::WhenOrdered;
    }
    if (ended_ || output_->Room() < pieceFrames_) {
        return Next::Soon;
    }
    const std::size_t got = playing_->Next(piece_.data(), pieceFrames_);
    // Not once a stop or a new play waits: nothing of what it replaces may be written after it.
    if (Moot()) {
        return Next::Now;
    }
    if (got == 0) {
        output_->Finish();
        ended_ = true;
        return Next::Soon;
    }
    output_->Write(piece_.data(), got);
    return Next::Now;
}

FilePlayer::FilePlayer(std::unique_ptr<FileOutput> output, std::shared_ptr<SoundReport> report,
                       std::vector<std::filesystem::path> fallbackFolders)
    : player_(std::make_shared<Player>(std::move(output), std::move(report), std::move(fallbackFolders))) {
    // It owns the player's state with us.
    thread_.Start(ThreadName, [player = player_] { player->Run(); });
}

FilePlayer::~FilePlayer() {
    player_->Quit();
    player_.reset();
    thread_.Await(EndWait, "sound files: the player's thread is held up in the sound system; left to end with the program");
}

void FilePlayer::PlayOnce(const std::string& file) { player_->Give(PlayOrder{file, false}); }

void FilePlayer::PlayLooping(const std::string& file) { player_->Give(PlayOrder{file, true}); }

void FilePlayer::Stop() { player_->Give(std::nullopt); }

}  // namespace output
