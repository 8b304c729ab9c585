// What the tone device tests share: the devices under test, their buffers, their news, and
// what the test server says about its sinks and streams.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/pcm_block.h"
#include "output/pulse/pulse_tone_device.h"
#include "output/alsa/alsa_tone_device.h"
#include "output/wave_output.h"
#include "tests/output/news_log.h"
#include "tests/output/sound_server.h"
#include "tests/support/sound_bytes.h"

namespace tonedevices {

inline constexpr std::uint32_t LoopFlags = output::LoopBegin | output::LoopEnd;
inline constexpr std::size_t Played = engine::PlayedBytes;
inline constexpr std::size_t WrapBytes = 4000;  // heard after the first loop, to see it start over

inline int ChannelsOf(engine::OutputMode mode) { return output::FormatFor(mode).channels; }

inline output::LoopBuffer LoopOf(const testsupport::Bytes& block) {
    return output::LoopBuffer{block.data(), static_cast<std::uint32_t>(Played), LoopFlags, output::LoopCount};
}

inline testsupport::Bytes Prefix(const testsupport::Bytes& bytes, std::size_t count) {
    return testsupport::Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
}

struct Device {
    const char* name;
    std::function<std::unique_ptr<output::ToneDevice>()> make;
};

inline void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

// The server's stream with the card behind it, as the program pairs them, once the connection it
// starts has settled: as in the program, whose connection starts long before the first play,
// so a busy machine's slow first answer is not taken for a silent server.
inline std::unique_ptr<output::ToneDevice> SettledToneDevice() {
    auto link = std::make_shared<output::PulseConnection>();
    testsupport::Eventually([&] {
        if (!link->Started()) {
            return true;
        }
        const output::MainloopLock lock = link->Lock();
        return link->State() != output::ServerState::Connecting;
    });
    return std::make_unique<output::PulseToneDevice>(
        link, std::make_unique<output::AlsaToneDevice>(std::make_shared<output::AlsaOutput>()));
}

inline const Device Devices[] = {
    {"Server", SettledToneDevice},
};

// What the sound server's command-line client prints.
inline std::string Pactl(const std::string& arguments) {
    return testsupport::CommandOutput("pactl " + arguments + " 2>/dev/null");
}

// The index of the sink each stream plays on, from `pactl list short sink-inputs`.
inline std::vector<std::string> SinksOfStreams() {
    std::vector<std::string> sinks;
    std::istringstream lines(Pactl("list short sink-inputs"));
    std::string index;
    std::string sink;
    std::string rest;
    while (lines >> index >> sink && std::getline(lines, rest)) {
        sinks.push_back(sink);
    }
    return sinks;
}

// A second output made the default one for a test, then taken away again.
class SecondDefaultSink {
public:
    SecondDefaultSink() {
        module_ = Pactl("load-module module-null-sink sink_name=other format=u8 rate=" +
                        std::to_string(testsupport::CaptureRate) + " channels=2");
        Pactl("set-default-sink other");
        std::istringstream lines(Pactl("list short sinks"));
        std::string index;
        std::string name;
        std::string rest;
        while (lines >> index >> name && std::getline(lines, rest)) {
            if (name == "other") {
                index_ = index;
            }
        }
    }
    ~SecondDefaultSink() {
        Pactl("set-default-sink cap");
        Pactl("unload-module " + module_);
    }
    const std::string& Index() const { return index_; }

private:
    std::string module_;
    std::string index_;
};

}  // namespace tonedevices
