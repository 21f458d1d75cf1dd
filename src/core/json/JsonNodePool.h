#pragma once

#include <cstddef>
#include <memory>

// Memory for the small fixed-size parts of JSON trees: the holder of each string, object and list
// value and member and element buffers of up to 48 bytes. A whole school's trees hold millions of
// them; from the general allocator each costs its size rounded up to 16 bytes plus an 8-byte header
// (a 32-byte string holder takes 48), here exactly its size. Blocks freed on any thread are used
// again by any thread; the pool keeps its memory for the next trees and never hands it back.
// Built with AddressSanitizer, free blocks are poisoned, so a read of a block the pool holds is still
// reported.
namespace JsonNodePool {

// Whether JSON trees take their parts from the pool. Not in a build with AddressSanitizer or
// ThreadSanitizer: there every part comes from the system allocator, which the sanitizer watches with
// its red zones between blocks, its quarantine of freed ones and its view of which thread frees what.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool servesTrees = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool servesTrees = false;
#else
inline constexpr bool servesTrees = true;
#endif
#else
inline constexpr bool servesTrees = true;
#endif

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

// An allocator taking pooled sizes from JsonNodePool when `usePool`, the rest (or everything) from
// the standard allocator.
template <typename T, bool usePool> struct NodePoolAllocator {
    using value_type = T;
    template <typename U> struct rebind { using other = NodePoolAllocator<U, usePool>; };

    NodePoolAllocator() noexcept = default;
    template <typename U> NodePoolAllocator(const NodePoolAllocator<U, usePool>&) noexcept {}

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

    friend bool operator==(const NodePoolAllocator&, const NodePoolAllocator&) noexcept { return true; }

private:
    static constexpr bool pooled(std::size_t count) {
        return usePool && alignof(T) <= 8 && count <= 48 / sizeof(T) &&
               JsonNodePool::pools(count * sizeof(T));
    }
};

// The allocator of the JSON value type: the pool's unless the build runs under a sanitizer.
template <typename T> using JsonAllocator = NodePoolAllocator<T, JsonNodePool::servesTrees>;
