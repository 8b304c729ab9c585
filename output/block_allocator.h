#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace output {

// Where the wave output gets its sample blocks; nullptr when memory is short.
class BlockAllocator {
public:
    virtual ~BlockAllocator() = default;
    virtual std::unique_ptr<std::uint8_t[]> Allocate(std::size_t bytes) = 0;
};

class HeapAllocator final : public BlockAllocator {
public:
    std::unique_ptr<std::uint8_t[]> Allocate(std::size_t bytes) override;
};

}  // namespace output
