#pragma once
// A pool of freed blocks by size class and the allocator that draws from it (std::pmr's
// unsynchronized pool, which older libc++ lacks): node containers stop allocating once they
// have reached their largest size. One thread only; the pool outlives its containers.
#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace sl::portable {

class PoolResource {
  public:
    PoolResource() = default;
    PoolResource(const PoolResource&) = delete;
    PoolResource& operator=(const PoolResource&) = delete;
    ~PoolResource();

    void* allocate(std::size_t bytes);
    void deallocate(void* block, std::size_t bytes) noexcept;

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static std::size_t classOf(std::size_t bytes);

    std::array<FreeBlock*, 40> free_{};  // by size class: blocks of 16 << class bytes
    std::vector<void*> owned_;      // every block ever made, released with the pool
};

template <class T>
class PoolAllocator {
  public:
    using value_type = T;
    explicit PoolAllocator(PoolResource* pool) noexcept : pool_(pool) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.pool()) {}

    T* allocate(std::size_t n) { return static_cast<T*>(pool_->allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { pool_->deallocate(p, n * sizeof(T)); }
    PoolResource* pool() const noexcept { return pool_; }

    template <class U>
    bool operator==(const PoolAllocator<U>& other) const noexcept {
        return pool_ == other.pool();
    }

  private:
    PoolResource* pool_;
};

}  // namespace sl::portable
