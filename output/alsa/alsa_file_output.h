#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "output/alsa/alsa_output.h"
#include "output/alsa/rate_converter.h"
#include "output/downmix.h"
#include "output/file_output.h"

namespace output {

// Sound files on the card, where no sound server answers, mixed with the tone: converted on
// the player's thread to the card's format (more than two channels mixed down first), and
// started only with a fifth of a second queued, so it does not run dry at its start. A
// closed card is opened only then, and starts with the file's first frame.
class AlsaFileOutput final : public FileOutput {
public:
    explicit AlsaFileOutput(std::shared_ptr<AlsaOutput> card);
    ~AlsaFileOutput() override;
    AlsaFileOutput(const AlsaFileOutput&) = delete;
    AlsaFileOutput& operator=(const AlsaFileOutput&) = delete;

    bool Open(const SoundFormat& format) override;
    std::size_t Room() override;
    void Write(const float* frames, std::size_t count) override;
    void Finish() override;
    bool Sounding() override;
    void Close() override;
    bool Lost() override;

private:
    // Converted sound, whatever the converter has, into the card's ring; the card held once
    // the sound is ready to start.
    void Pass(bool last);

    std::shared_ptr<AlsaOutput> card_;
    bool held_ = false;
    bool refused_ = false;  // the card would not open for this sound
    SoundFormat format_;
    std::optional<StereoDownmix> downmix_;
    std::optional<RateConverter> converter_;
    std::vector<float> stereo_;
    std::vector<std::int16_t> converted_;
    bool replacing_ = false;  // the next sound takes the place of what is queued
};

}  // namespace output
