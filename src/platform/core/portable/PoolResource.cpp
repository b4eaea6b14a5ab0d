/*
 * Hands out blocks in power-of-two sizes and keeps freed ones in a linked list per size, with the
 * link stored inside the block itself. Memory goes back to the system only in the destructor.
 */
#include "platform/core/portable/PoolResource.h"

#include <bit>
#include <new>

namespace sl::portable {

namespace {
constexpr std::size_t smallestBlock = 16;  // every block can hold a free-list link, aligned
}

PoolResource::~PoolResource() {
    for (void* block : owned_) ::operator delete(block, std::align_val_t{smallestBlock});
}

std::size_t PoolResource::classOf(std::size_t bytes) {
    if (bytes <= smallestBlock) return 0;
    // 17 bytes give 16 / 16 = 1, so class 1 (32 bytes); 33 give 2, so class 2 (64 bytes).
    return static_cast<std::size_t>(std::bit_width((bytes - 1) / smallestBlock));
}

void* PoolResource::allocate(std::size_t bytes) {
    std::size_t c = classOf(bytes);
    if (c >= free_.size()) throw std::bad_alloc();
    if (free_[c]) {
        FreeBlock* block = free_[c];
        free_[c] = block->next;
        return block;
    }
    owned_.reserve(owned_.size() + 1);  // may throw before the block exists, not after
    void* block = ::operator new(smallestBlock << c, std::align_val_t{smallestBlock});
    owned_.push_back(block);
    return block;
}

void PoolResource::deallocate(void* block, std::size_t bytes) noexcept {
    // The size must fall in the same class as at allocation, since it alone picks the list.
    std::size_t c = classOf(bytes);
    free_[c] = new (block) FreeBlock{free_[c]};
}

}  // namespace sl::portable
