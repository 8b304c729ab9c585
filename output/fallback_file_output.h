#pragma once

#include <memory>

#include "output/file_output.h"

namespace output {

// The sound server's stream where the server answers, else the other device: as the tone's
// FallbackBackend, the first of the two that opens takes every call until Close.
class FallbackFileOutput final : public FileOutput {
public:
    FallbackFileOutput(std::unique_ptr<FileOutput> preferred, std::unique_ptr<FileOutput> fallback);

    bool Open(const SoundFormat& format) override;
    std::size_t Room() override;
    void Write(const float* frames, std::size_t count) override;
    void Finish() override;
    bool Sounding() override;
    void Close() override;
    bool Lost() override;

private:
    std::unique_ptr<FileOutput> preferred_;
    std::unique_ptr<FileOutput> fallback_;
    FileOutput* open_ = nullptr;
};

}  // namespace output
