/*
 * Plays through one of two devices, settled when Open succeeds. The choice is held in open_, a
 * borrowed pointer to one of the two owned devices; it is null before that and after Close, when
 * the next Open starts from the preferred device again.
 */
#include "output/fallback_backend.h"

#include <cstdio>
#include <utility>

namespace output {

FallbackBackend::FallbackBackend(std::unique_ptr<AudioBackend> preferred, std::unique_ptr<AudioBackend> fallback)
    : preferred_(std::move(preferred)), fallback_(std::move(fallback)) {}

bool FallbackBackend::Open(std::uint32_t deviceNumber, const WaveFormat& format) {
    // The open device decides: it may have lost its server, and then it opens anew.
    if (open_ != nullptr) {
        // A failure here leaves open_ set, so the other device gets no turn before Close.
        return open_->Open(deviceNumber, format);
    }
    if (preferred_->Open(deviceNumber, format)) {
        open_ = preferred_.get();
    } else if (!preferred_->Unanswered() && fallback_->Open(deviceNumber, format)) {
        open_ = fallback_.get();
    }
    return open_ != nullptr;
}

bool FallbackBackend::Write(const LoopBuffer& buffer) {
    if (open_ == nullptr) {
        std::fprintf(stderr, "tone output: cannot play: no open device\n");
        return false;
    }
    return open_->Write(buffer);
}

void FallbackBackend::Reset() {
    // open_ stays set, so a Write may follow on the same device.
    if (open_ != nullptr) {
        open_->Reset();
    }
}

void FallbackBackend::Close() {
    if (open_ != nullptr) {
        open_->Close();
        open_ = nullptr;
    }
}

}  // namespace output
