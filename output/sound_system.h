#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "output/sound_player.h"
#include "output/sound_report.h"
#include "output/tone_device.h"

namespace output {

class PulseConnection;
class PulseVerdict;
class AlsaOutput;

// The program's sound: one client on the sound server, shared by the tone's stream and the
// sound files' stream, and, where the server refuses, one owner of the card for both.
// Each device made here keeps what it uses alive, so this may go first.
class SoundSystem {
public:
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // The tone's device: the server's stream, or the card's when the server refuses the connection.
    std::unique_ptr<ToneDevice> Tone();
    // The sound-file player, choosing the same way at each play. A relative name is looked
    // for in the working folder, then in each of `fallbackFolders`.
    std::unique_ptr<SoundPlayer> Player(std::vector<std::filesystem::path> fallbackFolders = {});

private:
    // One account of what goes wrong, for the tone and the files alike.
    std::shared_ptr<SoundReport> report_;
    std::shared_ptr<PulseConnection> server_;
    std::shared_ptr<PulseVerdict> verdict_;
    std::shared_ptr<AlsaOutput> card_;
};

}  // namespace output
