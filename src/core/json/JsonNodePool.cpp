#include "core/json/JsonNodePool.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kClassCount = 4;
// Blocks move between threads in chains of this many, so the shared lock is taken once per chain.
constexpr std::size_t kChainBlocks = 512;
// Each thread carves new blocks out of slabs of this size; pages are touched only as blocks are.
constexpr std::size_t kSlabBytes = 256 * 1024;
constexpr std::size_t kSmallestBlock = 16;

int classOf(std::size_t bytes) {
    switch (bytes) {
    case 16:
        return 0;
    case 24:
        return 1;
    case 32:
        return 2;
    default:
        return 3;
    }
}

struct FreeBlock {
    FreeBlock* next;
};

// Built with AddressSanitizer, a block is open only while handed out: free blocks and the slab's
// uncarved rest are poisoned, so a read of a freed tree part is reported. Elsewhere these do nothing.
void* handOut(void* block, std::size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    return block;
}
void closeOff(void* block, std::size_t bytes) {
    ASAN_POISON_MEMORY_REGION(block, bytes);
}

// A singly linked run of free blocks of one size.
struct Chain {
    FreeBlock* head = nullptr;
    std::size_t count = 0;

    // `block` (of `bytes`) is closed off once it holds the link.
    void push(void* block, std::size_t bytes) {
        auto* free = static_cast<FreeBlock*>(block);
        free->next = head;
        head = free;
        ++count;
        closeOff(block, bytes);
    }
    void* pop(std::size_t bytes) {
        FreeBlock* block = static_cast<FreeBlock*>(handOut(head, bytes));
        head = block->next;
        --count;
        return block;
    }
};

struct ThreadCache;

// What all threads share: chains of free blocks handed over by threads, and the figures.
class SharedPool {
public:
    bool take(int sizeClass, Chain& into) {
        // While trees are built nothing has been freed: no lock for every block then.
        if (_chainCount[sizeClass].load(std::memory_order_relaxed) == 0)
            return false;
        const std::lock_guard lock(_mutex);
        std::vector<Chain>& chains = _chains[sizeClass];
        if (chains.empty())
            return false;
        into = chains.back();
        chains.pop_back();
        _chainCount[sizeClass].store(chains.size(), std::memory_order_relaxed);
        return true;
    }
    void give(int sizeClass, const Chain& chain) {
        if (chain.count == 0)
            return;
        const std::lock_guard lock(_mutex);
        _chains[sizeClass].push_back(chain);
        _chainCount[sizeClass].store(_chains[sizeClass].size(), std::memory_order_relaxed);
    }

    // Room for new blocks: what an ended thread left of its slab, or a new slab.
    void takeRoom(char*& begin, char*& end) {
        if (_roomCount.load(std::memory_order_relaxed) > 0) {
            const std::lock_guard lock(_mutex);
            if (!_rooms.empty()) {
                std::tie(begin, end) = _rooms.back();
                _rooms.pop_back();
                _roomCount.store(_rooms.size(), std::memory_order_relaxed);
                return;
            }
        }
        _reserved.fetch_add(kSlabBytes, std::memory_order_relaxed);
        begin = static_cast<char*>(::operator new(kSlabBytes));
        closeOff(begin, kSlabBytes);
        end = begin + kSlabBytes;
    }
    // What an ending thread has not used of its slab, for the next thread.
    void giveRoom(char* begin, char* end) {
        if (static_cast<std::size_t>(end - begin) < kSmallestBlock)
            return;
        const std::lock_guard lock(_mutex);
        _rooms.emplace_back(begin, end);
        _roomCount.store(_rooms.size(), std::memory_order_relaxed);
    }

    void enroll(ThreadCache* cache) {
        const std::lock_guard lock(_mutex);
        _threads.push_back(cache);
    }
    void leave(ThreadCache* cache, std::ptrdiff_t inUse) {
        const std::lock_guard lock(_mutex);
        _threads.erase(std::find(_threads.begin(), _threads.end(), cache));
        _retiredInUse += inUse;
    }
    // Blocks handed out or taken back after a thread's cache is gone.
    void countRetired(std::ptrdiff_t change) {
        const std::lock_guard lock(_mutex);
        _retiredInUse += change;
    }

    JsonNodePool::Figures figures();

private:
    std::mutex _mutex;
    std::vector<Chain> _chains[kClassCount];
    std::atomic<std::size_t> _chainCount[kClassCount] = {};
    std::vector<std::pair<char*, char*>> _rooms;
    std::atomic<std::size_t> _roomCount{0};
    std::vector<ThreadCache*> _threads;
    std::ptrdiff_t _retiredInUse = 0;
    std::atomic<std::size_t> _reserved{0};
};

SharedPool& shared() {
    // Never destroyed: trees may be freed by static destructors and by threads ending after main().
    static SharedPool* pool = new SharedPool;
    return *pool;
}

// One thread's free blocks and the rest of its slab. Blocks freed here go to `free`; once it holds a
// chain's worth it becomes `spare`, and a spare already there goes to the shared pool.
struct ThreadCache {
    Chain free[kClassCount];
    Chain spare[kClassCount];
    char* slab = nullptr;
    char* slabEnd = nullptr;
    // Blocks this thread handed out less those it took back (others' blocks too).
    std::atomic<std::ptrdiff_t> inUse{0};

    void* allocate(std::size_t bytes) {
        const int sizeClass = classOf(bytes);
        Chain& chain = free[sizeClass];
        if (chain.count == 0) {
            if (spare[sizeClass].count > 0)
                std::swap(chain, spare[sizeClass]);
            else
                shared().take(sizeClass, chain);
        }
        countInUse(1);
        if (chain.count > 0)
            return chain.pop(bytes);
        while (static_cast<std::size_t>(slabEnd - slab) < bytes)
            shared().takeRoom(slab, slabEnd);
        void* block = slab;
        slab += bytes;
        return handOut(block, bytes);
    }

    void deallocate(void* block, std::size_t bytes) {
        const int sizeClass = classOf(bytes);
        Chain& chain = free[sizeClass];
        chain.push(block, bytes);
        countInUse(-1);
        if (chain.count < kChainBlocks)
            return;
        shared().give(sizeClass, spare[sizeClass]);
        spare[sizeClass] = chain;
        chain = Chain{};
    }

    void countInUse(std::ptrdiff_t change) {
        inUse.store(inUse.load(std::memory_order_relaxed) + change, std::memory_order_relaxed);
    }
};

JsonNodePool::Figures SharedPool::figures() {
    const std::lock_guard lock(_mutex);
    std::ptrdiff_t inUse = _retiredInUse;
    for (const ThreadCache* cache : _threads)
        inUse += cache->inUse.load(std::memory_order_relaxed);
    return {_reserved.load(std::memory_order_relaxed),
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(inUse, 0))};
}

// The library is linked, never loaded later, so its thread-locals can be reached without a call.
thread_local ThreadCache* tCache __attribute__((tls_model("initial-exec"))) = nullptr;
thread_local bool tCacheGone __attribute__((tls_model("initial-exec"))) = false;

struct CacheOwner {
    ThreadCache cache;

    CacheOwner() { shared().enroll(&cache); }
    ~CacheOwner() {
        tCache = nullptr;
        tCacheGone = true;
        for (int sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
            shared().give(sizeClass, cache.free[sizeClass]);
            shared().give(sizeClass, cache.spare[sizeClass]);
        }
        shared().giveRoom(cache.slab, cache.slabEnd);
        shared().leave(&cache, cache.inUse.load(std::memory_order_relaxed));
    }
};

// This thread's cache; none once it has been destroyed (while the thread ends).
ThreadCache* threadCache() {
    if (tCache != nullptr)
        return tCache;
    if (tCacheGone)
        return nullptr;
    thread_local CacheOwner owner;
    tCache = &owner.cache;
    return tCache;
}

} // namespace

namespace JsonNodePool {

void* allocate(std::size_t bytes) {
    if (ThreadCache* cache = threadCache())
        return cache->allocate(bytes);
    shared().countRetired(1);
    return ::operator new(bytes); // freed into the pool like any block
}

void deallocate(void* block, std::size_t bytes) noexcept {
    if (block == nullptr)
        return;
    if (ThreadCache* cache = threadCache()) {
        cache->deallocate(block, bytes);
        return;
    }
    Chain one;
    one.push(block, bytes);
    shared().give(classOf(bytes), one);
    shared().countRetired(-1);
}

Figures figures() {
    return shared().figures();
}

} // namespace JsonNodePool
