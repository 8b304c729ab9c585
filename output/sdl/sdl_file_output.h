#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "output/downmix.h"
#include "output/file_output.h"
#include "output/sdl/sdl_output.h"

namespace output {

// Sound files through SDL, where no sound server answers, mixed into the tone's device:
// converted on the player's thread to the device's format (more than two channels
// downmixed first), and started only with a fifth of a second queued, so it does not run
// dry at its start. A closed device is opened only then: one opened earlier would have
// filled its card's buffer with silence, heard before the sound.
class SdlFileOutput final : public FileOutput {
public:
    explicit SdlFileOutput(std::shared_ptr<SdlOutput> sdl);
    ~SdlFileOutput() override;
    SdlFileOutput(const SdlFileOutput&) = delete;
    SdlFileOutput& operator=(const SdlFileOutput&) = delete;

    bool Open(const SoundFormat& format) override;
    std::size_t Room() override;
    void Write(const float* frames, std::size_t count) override;
    void Finish() override;
    bool Sounding() override;
    void Close() override;
    bool Lost() override;

private:
    // Converted sound, whatever the converter has, into the device's ring; the device held
    // once the sound is ready to start.
    void Pass(bool last);

    std::shared_ptr<SdlOutput> sdl_;
    Reporter report_{"sound files"};
    bool held_ = false;
    bool refused_ = false;  // the device would not open for this sound
    SoundFormat format_;
    std::optional<StereoDownmix> downmix_;
    const SdlLibrary* sdlCalls_ = nullptr;  // once held
    std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> converter_{nullptr, nullptr};
    std::vector<float> stereo_;
    std::vector<std::int16_t> converted_;
    bool replacing_ = false;  // the next sound takes the place of what is queued
};

}  // namespace output
