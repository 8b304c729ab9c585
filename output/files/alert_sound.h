#pragma once

#include <memory>

#include "output/files/sound_file.h"

namespace output {

// What sounds in place of a file that cannot be played: the desktop's standard alert
// where the system has one, else a short beep made here.
std::unique_ptr<SoundFile> OpenAlertSound();

}  // namespace output
