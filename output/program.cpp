#include "output/program.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace output {

void Program::FreeTable::operator()(engine::SampleTable* table) const { std::free(table); }

Program::TableHandle Program::ZeroedTable() {
    // A table is plain numbers: calloc's zeroed memory is one, with no constructor to run.
    auto* table = static_cast<engine::SampleTable*>(std::calloc(1, sizeof(engine::SampleTable)));
    if (table == nullptr) {
        throw std::bad_alloc();
    }
    return TableHandle(table);
}

Program::Program(Devices devices)
    : devices_(std::move(devices)),
      output_(*devices_.tone, *devices_.player, *devices_.allocator, {settings_, *channel1_, *channel2_, playing_}) {}

}  // namespace output
