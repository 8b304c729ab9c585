#include "output/program.h"

#include <utility>

namespace output {

Program::Program(Devices devices)
    : devices_(std::move(devices)),
      output_(*devices_.tone, *devices_.player, *devices_.allocator, {settings_, *channel1_, *channel2_, playing_}) {}

}  // namespace output
