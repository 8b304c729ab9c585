// Start-up: the program's one set of tone data and sound devices, its three windows, the event loop.
#include <QApplication>
#include <memory>

#include "engine/tone.h"
#include "output/block_allocator.h"
#include "output/sdl_audio_backend.h"
#include "output/sdl_sound_player.h"
#include "output/wave_output.h"
#include "ui/application.h"
#include "ui/message_box.h"
#include "ui/windows.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::SetUpApplication(app);

    engine::ToneSettings settings;
    // A megabyte each: on the heap, all zero until the first start.
    const auto channel1 = std::make_unique<engine::SampleTable>();
    const auto channel2 = std::make_unique<engine::SampleTable>();
    output::PlayingFlag playing = 0;
    output::HeapAllocator allocator;
    output::SdlAudioBackend backend;
    output::SdlSoundPlayer player;
    output::WaveOutput waveOutput(backend, player, allocator, {settings, *channel1, *channel2, playing});

    ui::Windows windows({settings, *channel1, *channel2, waveOutput, player, ui::ModalMessageBox});
    app.exec();
    return 0;
}
