#include "output/sdl_sound_player.h"

#include <cstdio>
#include <optional>

#include "output/alert_sound.h"
#include "output/mix_chunk.h"
#include "output/sdl_audio_subsystem.h"

namespace output {

namespace {

constexpr int MixerRate = 22050;          // samples per second, the rate of the program's files
constexpr int MixerChannels = 2;
constexpr int MixerBufferFrames = 1024;   // about 46 ms: a stop is heard that soon
// Every file plays on this one channel, so a new play replaces the old one.
constexpr int FileChannel = 0;
constexpr int PlayOnceLoops = 0;
constexpr int LoopForever = -1;

}  // namespace

// SDL_mixer's device, open from the first success for the player's lifetime; without it
// every call does nothing.
struct SdlSoundPlayer::Mixer {
    std::optional<SdlAudioSubsystem> audio;
    bool open = false;
    MixChunk playing;  // freed only after its channel has halted
    MixChunk alert;    // loaded when first needed

    Mixer() { Open(); }
    ~Mixer();
    bool Open();
    void Play(const std::string& file, int loops);
    void Halt();
};

// Tried again at each play: the sound server may have come up since.
bool SdlSoundPlayer::Mixer::Open() {
    if (open) {
        return true;
    }
    audio.reset();
    audio.emplace();
    if (!audio->Ready()) {
        std::fprintf(stderr, "sound files: cannot start SDL audio: %s\n", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(MixerRate, AUDIO_S16SYS, MixerChannels, MixerBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_ANY_CHANGE) != 0) {
        std::fprintf(stderr, "sound files: cannot open the audio device: %s\n", Mix_GetError());
        Mix_Quit();
        return false;
    }
    Mix_AllocateChannels(FileChannel + 1);
    open = true;
    return true;
}

SdlSoundPlayer::Mixer::~Mixer() {
    if (!open) {
        return;
    }
    Halt();
    alert.reset();
    Mix_CloseAudio();
    Mix_Quit();
}

void SdlSoundPlayer::Mixer::Halt() {
    Mix_HaltChannel(FileChannel);
    playing.reset();
}

void SdlSoundPlayer::Mixer::Play(const std::string& file, int loops) {
    if (!Open()) {
        return;
    }
    Halt();
    playing.reset(Mix_LoadWAV(file.c_str()));
    if (Audible(playing)) {
        Mix_PlayChannel(FileChannel, playing.get(), loops);
        return;
    }
    std::fprintf(stderr, "sound files: cannot play %s (%s); sounding the alert\n", file.c_str(),
                 playing ? "no samples" : Mix_GetError());
    playing.reset();
    if (!alert) {
        alert = LoadAlertSound();
    }
    if (alert) {
        // Once, even for a looping play: an endless alert helps nobody.
        Mix_PlayChannel(FileChannel, alert.get(), PlayOnceLoops);
    }
}

SdlSoundPlayer::SdlSoundPlayer(std::vector<std::filesystem::path>) : mixer_(std::make_unique<Mixer>()) {}

SdlSoundPlayer::~SdlSoundPlayer() = default;

void SdlSoundPlayer::PlayOnce(const std::string& file) { mixer_->Play(file, PlayOnceLoops); }

void SdlSoundPlayer::PlayLooping(const std::string& file) { mixer_->Play(file, LoopForever); }

void SdlSoundPlayer::Stop() {
    if (mixer_->open) {
        mixer_->Halt();
    }
}

}  // namespace output
