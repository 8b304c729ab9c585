#pragma once

#include <memory>

#include "output/file_output.h"
#include "output/pulse/pulse_connection.h"

namespace output {

// Sound files on the sound server: a stream "Sound file" of the program's client, in the
// file's own rate and channels as 32-bit float, which the server converts for its output.
// It holds a second ahead, as the tone does, so a busy machine does not starve it. Nothing
// waits on the server: Open only asks for the stream, Room is nothing until it is made, and
// a stream not made within 2 s is taken as lost.
class PulseFileOutput final : public FileOutput {
public:
    explicit PulseFileOutput(std::shared_ptr<PulseConnection> link);
    ~PulseFileOutput() override;
    PulseFileOutput(const PulseFileOutput&) = delete;
    PulseFileOutput& operator=(const PulseFileOutput&) = delete;

    bool Open(const SoundFormat& format) override;
    std::size_t Room() override;
    void Write(const float* frames, std::size_t count) override;
    void Finish() override;
    bool Sounding() override;
    void Close() override;
    bool Lost() override;

private:
    struct Stream;
    std::shared_ptr<PulseConnection> link_;
    std::unique_ptr<Stream> stream_;
};

}  // namespace output
