// The wave output's memory, recorded; its devices are the kit's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "output/block_allocator.h"
#include "tests/support/fake_devices.h"

namespace fakes {

class Allocator final : public output::BlockAllocator {
public:
    std::unique_ptr<std::uint8_t[]> Allocate(std::size_t bytes) override {
        requested.push_back(bytes);
        if (refuse) return nullptr;
        return std::make_unique<std::uint8_t[]>(bytes);
    }
    bool refuse = false;
    std::vector<std::size_t> requested;
};

}  // namespace fakes
