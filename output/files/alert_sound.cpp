#include "output/files/alert_sound.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace output {

namespace {

// The freedesktop sound theme's warning.
constexpr const char* DesktopAlertFile = "/usr/share/sounds/freedesktop/stereo/dialog-warning.oga";

constexpr std::uint32_t BeepRate = 22050;         // samples per second
constexpr double BeepFrequency = 880.0;            // Hz
constexpr std::uint32_t BeepSamples = BeepRate / 5;  // 200 ms
constexpr std::uint32_t BeepFadeSamples = BeepRate / 100;  // 10 ms, so it starts and ends without a click
constexpr double BeepPeak = 90.0;                  // of 127
constexpr std::uint32_t WavHeaderBytes = 44;

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, static_cast<std::uint16_t>(value));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// A WAV file in memory, 8-bit mono, so it is read and converted like any file.
std::vector<std::uint8_t> BeepWav() {
    std::vector<std::uint8_t> wav;
    wav.reserve(WavHeaderBytes + BeepSamples);
    PutTag(wav, "RIFF");
    Put32(wav, WavHeaderBytes - 8 + BeepSamples);
    PutTag(wav, "WAVE");
    PutTag(wav, "fmt ");
    Put32(wav, 16);
    Put16(wav, 1);  // PCM
    Put16(wav, 1);  // mono
    Put32(wav, BeepRate);
    Put32(wav, BeepRate);  // bytes per second
    Put16(wav, 1);         // block alignment
    Put16(wav, 8);         // bits per sample
    PutTag(wav, "data");
    Put32(wav, BeepSamples);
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
