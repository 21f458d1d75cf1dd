#pragma once

#include <cstddef>
#include <memory>

// Memory for the small fixed-size parts of JSON trees: the holder of each string, object and list
// value and member and element buffers of up to 48 bytes. A whole school's trees hold millions of
// them; from the general allocator each costs its size rounded up to 16 bytes plus an 8-byte header
// (a 32-byte string holder takes 48), here exactly its size. Blocks freed on any thread are used
// again by any thread; the pool keeps its memory for the next trees and never hands it back.
// Built with AddressSanitizer, free blocks are poisoned, so the sanitizer still reports a read of a
// freed part.
namespace JsonNodePool {

// Whether blocks of `bytes` come from the pool.
constexpr bool pools(std::size_t bytes) {
    return bytes == 16 || bytes == 24 || bytes == 32 || bytes == 48;
}

// A block of `bytes` (one of the pooled sizes), aligned to 8.
void* allocate(std::size_t bytes);
// Gives back a block allocate() gave for the same `bytes`, from any thread.
void deallocate(void* block, std::size_t bytes) noexcept;

// What the pool holds, for tests and benchmarks.
struct Figures {
    std::size_t reservedBytes = 0; // taken from the system for blocks
    std::size_t blocksInUse = 0;   // handed out and not given back
};
Figures figures();

} // namespace JsonNodePool

// The allocator of the JSON value type: pooled sizes from JsonNodePool, the rest from the standard
// allocator.
template <typename T> struct JsonAllocator {
    using value_type = T;

    JsonAllocator() noexcept = default;
    template <typename U> JsonAllocator(const JsonAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (pooled(count))
            return static_cast<T*>(JsonNodePool::allocate(count * sizeof(T)));
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* block, std::size_t count) noexcept {
        if (pooled(count))
            JsonNodePool::deallocate(block, count * sizeof(T));
        else
            std::allocator<T>().deallocate(block, count);
    }

    friend bool operator==(const JsonAllocator&, const JsonAllocator&) noexcept { return true; }

private:
    static constexpr bool pooled(std::size_t count) {
        return alignof(T) <= 8 && count <= 48 / sizeof(T) && JsonNodePool::pools(count * sizeof(T));
    }
};
