#include "output/file_route.h"

#include <utility>

namespace output {

FileRoute::FileRoute(std::shared_ptr<ServerVerdict> server, std::unique_ptr<FileOutput> onServer,
                     std::unique_ptr<FileOutput> onCard)
    : server_(std::move(server)), onServer_(std::move(onServer)), onCard_(std::move(onCard)) {}

bool FileRoute::Open(const SoundFormat& format) {
    FileOutput* chosen = nullptr;
    switch (RouteFor(server_->Settle())) {
        case Route::Server: chosen = onServer_.get(); break;
        case Route::Card: chosen = onCard_.get(); break;
        case Route::Wait: break;
    }
    // The open output keeps its sound until the new one's first frames, so a new play on it
    // follows without a gap; another output takes over only after it.
    if (open_ != nullptr && open_ != chosen) {
        open_->Close();
    }
    open_ = chosen != nullptr && chosen->Open(format) ? chosen : nullptr;
    return open_ != nullptr;
}

std::size_t FileRoute::Room() { return open_ != nullptr ? open_->Room() : 0; }

void FileRoute::Write(const float* frames, std::size_t count) {
    if (open_ != nullptr) {
        open_->Write(frames, count);
    }
}

void FileRoute::Finish() {
    if (open_ != nullptr) {
        open_->Finish();
    }
}

bool FileRoute::Sounding() { return open_ != nullptr && open_->Sounding(); }

void FileRoute::Close() {
    if (open_ != nullptr) {
        open_->Close();
        open_ = nullptr;
    }
}

bool FileRoute::Lost() { return open_ != nullptr && open_->Lost(); }

}  // namespace output
