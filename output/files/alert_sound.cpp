#include "output/files/alert_sound.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "output/files/wav_header.h"

namespace output {

namespace {

// The freedesktop sound theme's warning.
constexpr const char* DesktopAlertFile = "/usr/share/sounds/freedesktop/stereo/dialog-warning.oga";

constexpr std::uint32_t BeepRate = 22050;         // samples per second
constexpr double BeepFrequency = 880.0;            // Hz
constexpr std::uint32_t BeepSamples = BeepRate / 5;  // 200 ms
constexpr std::uint32_t BeepFadeSamples = BeepRate / 100;  // 10 ms, so it starts and ends without a click
constexpr double BeepPeak = 90.0;                  // of 127
constexpr PcmLayout BeepLayout{BeepRate, 1, 8};    // mono, 8-bit

// A WAV file in memory, 8-bit mono, so it is read and converted like any file.
std::vector<std::uint8_t> BeepWav() {
    const auto header = WavHeader(BeepLayout, BeepSamples);
    std::vector<std::uint8_t> wav(header.begin(), header.end());
    wav.reserve(WavHeaderBytes + BeepSamples);
    for (std::uint32_t i = 0; i < BeepSamples; ++i) {
        const std::uint32_t edge = std::min(i, BeepSamples - 1 - i);
        const double fade = edge < BeepFadeSamples ? static_cast<double>(edge) / BeepFadeSamples : 1.0;
        const double wave = std::sin(2.0 * std::numbers::pi * BeepFrequency * i / BeepRate);
        wav.push_back(static_cast<std::uint8_t>(std::lround(128.0 + BeepPeak * fade * wave)));
    }
    return wav;
}

// The beep as a file in memory, so it is read like any other.
std::unique_ptr<SoundFile> OpenBeep() {
    const std::vector<std::uint8_t> wav = BeepWav();
    const int fd = memfd_create("alert beep", MFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (write(fd, wav.data(), wav.size()) != static_cast<ssize_t>(wav.size()) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return nullptr;
    }
    std::string reason;
    return SoundFile::FromDescriptor(fd, reason);
}

}  // namespace

std::unique_ptr<SoundFile> OpenAlertSound() {
    std::string reason;
    if (auto desktop = OpenSoundFile(DesktopAlertFile, {}, reason)) {
        return desktop;
    }
    return OpenBeep();
}

}  // namespace output
