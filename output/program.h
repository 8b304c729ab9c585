#pragma once

#include <memory>

#include "engine/tone.h"
#include "output/block_allocator.h"
#include "output/sound_player.h"
#include "output/tone_device.h"
#include "output/wave_output.h"

namespace output {

// What the program plays through; the program owns them from then on.
struct Devices {
    std::unique_ptr<ToneDevice> tone;
    std::unique_ptr<SoundPlayer> player;
    std::unique_ptr<BlockAllocator> allocator;
};

// The program's state, with one owner: its devices, the settings, the two sample tables, the
// playing flag and the wave output over them. Made in main (by tests and benchmarks with
// stand-in devices) before the windows, which it outlives. Members are built in the order
// written and torn down in reverse, so the wave output lets go of the device and its block
// before the tables and the devices go.
class Program {
public:
    explicit Program(Devices devices);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    engine::ToneSettings& Settings() { return settings_; }
    const engine::SampleTable& Channel1() const { return *channel1_; }
    const engine::SampleTable& Channel2() const { return *channel2_; }
    const PlayingFlag& Playing() const { return playing_; }
    WaveOutput& Output() { return output_; }
    SoundPlayer& Player() { return *devices_.player; }

private:
    Devices devices_;
    engine::ToneSettings settings_;
    struct FreeTable {
        void operator()(engine::SampleTable* table) const;
    };
    using TableHandle = std::unique_ptr<engine::SampleTable, FreeTable>;
    // A megabyte each, all zero until the first start: pages the system zeroes as they are
    // first written, so a program that has played nothing holds none of them.
    static TableHandle ZeroedTable();

    TableHandle channel1_ = ZeroedTable();
    TableHandle channel2_ = ZeroedTable();
    PlayingFlag playing_ = 0;
    WaveOutput output_;
};

}  // namespace output
