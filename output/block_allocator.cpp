/*
 * Takes sample blocks from the heap, uninitialised; nothrow new turns a shortage into nullptr.
 */
#include "output/block_allocator.h"

#include <new>

namespace output {

std::unique_ptr<std::uint8_t[]> HeapAllocator::Allocate(std::size_t bytes) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes]);
}

}  // namespace output
