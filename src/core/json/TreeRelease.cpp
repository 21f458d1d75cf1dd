#include "core/json/TreeRelease.h"

#include <QThreadPool>

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A tree of at least this many values is worth a trim once freed (about a megabyte and more).
constexpr std::size_t kLargeTreeValues = 4000;

// Counts the values of the tree until `limit` is reached.
bool hasValues(const Json& tree, std::size_t limit) {
    std::size_t count = 0;
    std::vector<const Json*> pending{&tree};
    while (!pending.empty() && count < limit) {
        const Json* value = pending.back();
        pending.pop_back();
        ++count;
        if (value->is_structured())
            for (const Json& child : *value)
                pending.push_back(&child);
    }
    return count >= limit;
}

std::atomic_bool trimQueued{false};

} // namespace

QThreadPool* treePool() {
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        // The thread stays: a new thread would take another arena.
        pool.setExpiryTimeout(-1);
        pool.setObjectName(QStringLiteral("tree"));
        return true;
    }();
    Q_UNUSED(once);
    return &pool;
}

void returnFreedMemory() {
#ifdef __GLIBC__
    if (trimQueued.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        trimQueued = false;
        malloc_trim(0);
    });
#endif
}

void releaseOffThread(JsonPtr& value) {
    if (!value)
        return;
    if (value.use_count() > 1) {
        value.reset();
        return;
    }
    // The task, and with it the last reference, is destroyed on the pool's thread once it ran.
    treePool()->start([last = std::move(value)]() mutable {
        const bool large = hasValues(*last, kLargeTreeValues);
        last.reset();
        if (large)
            returnFreedMemory();
    });
}

void replaceTree(JsonPtr& slot, JsonPtr next) {
    if (slot == next)
        return;
    JsonPtr old = std::exchange(slot, std::move(next));
    releaseOffThread(old);
}
