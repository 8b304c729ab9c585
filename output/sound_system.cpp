/*
 * Builds one report, one server connection and one card owner, and gives shares of them to the
 * tone device and the file player it makes.
 */
#include "output/sound_system.h"

#include "output/alsa/alsa_file_output.h"
#include "output/alsa/alsa_tone_device.h"
#include "output/file_route.h"
#include "output/files/file_player.h"
#include "output/pulse/pulse_file_output.h"
#include "output/pulse/pulse_tone_device.h"
#include "output/pulse/pulse_verdict.h"

namespace output {

// Members are built in the header's order, so report_ and server_ exist before those that take
// them.
SoundSystem::SoundSystem()
    : report_(std::make_shared<SoundReport>()),
      server_(std::make_shared<PulseConnection>(report_)),
      verdict_(std::make_shared<PulseVerdict>(server_)),
      card_(std::make_shared<AlsaOutput>(std::chrono::microseconds{}, report_)) {}

SoundSystem::~SoundSystem() = default;

std::unique_ptr<ToneDevice> SoundSystem::Tone() {
    return std::make_unique<PulseToneDevice>(server_, std::make_unique<AlsaToneDevice>(card_));
}

std::unique_ptr<SoundPlayer> SoundSystem::Player(std::vector<std::filesystem::path> fallbackFolders) {
    // The route's verdict and the Pulse output share server_, so the choice is made on the
    // connection that would play.
    return std::make_unique<FilePlayer>(
        std::make_unique<FileRoute>(verdict_, std::make_unique<PulseFileOutput>(server_),
                                    std::make_unique<AlsaFileOutput>(card_)),
        report_, std::move(fallbackFolders));
}

}  // namespace output
