#pragma once

#include "output/mix_chunk.h"

namespace output {

// What sounds in place of a file that cannot be played: the desktop's standard alert
// where the system has one, else a short beep made here. Needs an open mixer.
MixChunk LoadAlertSound();

}  // namespace output
