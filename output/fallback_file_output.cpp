#include "output/fallback_file_output.h"

#include <utility>

namespace output {

FallbackFileOutput::FallbackFileOutput(std::unique_ptr<FileOutput> preferred, std::unique_ptr<FileOutput> fallback)
    : preferred_(std::move(preferred)), fallback_(std::move(fallback)) {}

bool FallbackFileOutput::Open(const SoundFormat& format) {
    // The open device first: it replaces its sound without a gap. Neither is asked twice.
    FileOutput* tried = open_;
    if (open_ != nullptr && open_->Open(format)) {
        return true;
    }
    open_ = nullptr;
    if (tried != preferred_.get() && preferred_->Open(format)) {
        open_ = preferred_.get();
    } else if (!preferred_->Unanswered() && tried != fallback_.get() && fallback_->Open(format)) {
        // A silent server is not worked around: the other device would only wait on it too.
        open_ = fallback_.get();
    }
    return open_ != nullptr;
}

std::size_t FallbackFileOutput::Room() { return open_ != nullptr ? open_->Room() : 0; }

void FallbackFileOutput::Write(const float* frames, std::size_t count) {
    if (open_ != nullptr) {
        open_->Write(frames, count);
    }
}

void FallbackFileOutput::Finish() {
    if (open_ != nullptr) {
        open_->Finish();
    }
}

bool FallbackFileOutput::Sounding() { return open_ != nullptr && open_->Sounding(); }

void FallbackFileOutput::Close() {
    if (open_ != nullptr) {
        open_->Close();
        open_ = nullptr;
    }
}

bool FallbackFileOutput::Lost() { return open_ != nullptr && open_->Lost(); }

}  // namespace output
