#pragma once

#include <memory>

#include "output/file_output.h"
#include "output/sound_route.h"

namespace output {

// The sound files on the server or the card, as RouteFor judges from the server's state at
// each play; every other call goes to the output that opened. Used from the player's thread
// alone, which may wait for the server to answer. Why a play goes nowhere is the verdict's
// and the outputs' to tell.
class FileRoute final : public FileOutput {
public:
    FileRoute(std::shared_ptr<ServerVerdict> server, std::unique_ptr<FileOutput> onServer,
              std::unique_ptr<FileOutput> onCard);

    bool Open(const SoundFormat& format) override;
    std::size_t Room() override;
    void Write(const float* frames, std::size_t count) override;
    void Finish() override;
    bool Sounding() override;
    void Close() override;
    bool Lost() override;

private:
    std::shared_ptr<ServerVerdict> server_;
    std::unique_ptr<FileOutput> onServer_;
    std::unique_ptr<FileOutput> onCard_;
    FileOutput* open_ = nullptr;
};

}  // namespace output
