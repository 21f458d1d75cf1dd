/*
 * Shares a loop's indexes between the calling thread and helpers from a pool. An atomic counter
 * gives each index to one thread, and a second count, kept under a mutex, tells the caller when
 * the last piece of work has ended. forEachSlice() turns a long range into such indexes.
 */
#include "core/utils/ParallelSlices.h"

#include "core/utils/BackgroundPool.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// The indexes of one call, taken one by one by whichever thread comes. `work` is only read for an
// index taken, and the caller waits for every index taken, so a helper that starts late (all
// indexes gone) never reads it.
class SharedIndexes final {
public:
    SharedIndexes(std::size_t count, const std::function<void(std::size_t)>& work)
        : _count(count)
        , _work(&work) {}

    void takeUntilNoneLeft() {
        for (;;) {
            const std::size_t index = _next.fetch_add(1);
            if (index >= _count)
                return;
            (*_work)(index);
            // Counted after the work and under the mutex waitForAll() checks with, so that the
            // last wake-up cannot fall between its check and its sleep.
            std::lock_guard lock(_mutex);
            if (++_done == _count)
                _allDone.notify_all();
        }
    }

    void waitForAll() {
        std::unique_lock lock(_mutex);
        _allDone.wait(lock, [this] { return _done == _count; });
    }

private:
    const std::size_t _count;
    const std::function<void(std::size_t)>* _work;
    std::atomic<std::size_t> _next{0};
    std::mutex _mutex;
    std::condition_variable _allDone;
    std::size_t _done = 0;
};

} // namespace

void forEachIndex(std::size_t count, const std::function<void(std::size_t index)>& work, QThreadPool* pool,
                  int threads) {
    if (count == 0)
        return;
    pool = pool ? pool : backgroundPool();
    const int limit = threads > 0 ? threads : pool->maxThreadCount();
    // The caller is one of the threads and takes indexes too: 3 indexes with a limit of 8 need 2
    // helpers.
    const std::size_t helpers =
        std::min<std::size_t>(count - 1, static_cast<std::size_t>(std::max(0, limit - 1)));
    if (helpers == 0) {
        for (std::size_t index = 0; index < count; ++index)
            work(index);
        return;
    }
    // Shared ownership, because a helper may start after this call has returned and still reads
    // the counter.
    auto shared = std::make_shared<SharedIndexes>(count, work);
    for (std::size_t i = 0; i < helpers; ++i)
        pool->start([shared] { shared->takeUntilNoneLeft(); });
    shared->takeUntilNoneLeft();
    // No index is left to take, but helpers may still be running `work`, which must outlive them.
    shared->waitForAll();
}

void forEachSlice(std::size_t size, const std::function<void(std::size_t from, std::size_t to)>& work,
                  QThreadPool* pool) {
    constexpr std::size_t slice = 4096;
    if (size < 2 * slice) {
        work(0, size);
        return;
    }
    // The count rounds up and min() shortens the last slice: 10000 elements give 3 slices, the
    // last [8192, 10000).
    forEachIndex((size + slice - 1) / slice,
                 [&](std::size_t index) { work(index * slice, std::min(size, (index + 1) * slice)); }, pool);
}
