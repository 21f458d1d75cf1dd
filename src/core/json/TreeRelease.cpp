#include "core/json/TreeRelease.h"

#include <QThreadPool>

#include <utility>

void releaseOffThread(JsonPtr& value) {
    if (!value)
        return;
    if (value.use_count() > 1) {
        value.reset();
        return;
    }
    // The task, and with it the last reference, is destroyed on the pool's thread once it ran.
    QThreadPool::globalInstance()->start([last = std::move(value)]() mutable { last.reset(); });
}

void replaceTree(JsonPtr& slot, JsonPtr next) {
    if (slot == next)
        return;
    JsonPtr old = std::exchange(slot, std::move(next));
    releaseOffThread(old);
}
