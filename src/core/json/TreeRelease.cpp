#include "core/json/TreeRelease.h"

#include "core/utils/BackgroundPool.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <utility>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef Q_OS_UNIX
#include <unistd.h>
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
std::atomic_bool trimAsked{false};
// When a big tree was last let go, a big list last copied for an edit or the user last acted.
std::atomic<qint64> lastActivity{-1};
std::atomic_int handBacks{0};

qint64 now() {
    return QDeadlineTimer::current().deadline();
}

// Only glibc keeps freed memory in the middle of its arenas; the waiting for quiet is the same
// everywhere.
void trimNow() {
    if (trimQueued.exchange(true))
        return;
    startInBackground([] {
        trimQueued = false;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        ++handBacks;
    });
}

// The timer that waits for quiet; on the application's thread, gone with it.
QTimer* quietTimer() {
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [] {
            const qint64 last = lastActivity.load();
            const qint64 since = last < 0 ? kFreedMemoryQuietMs : now() - last;
            if (since < kFreedMemoryQuietMs)
                timer->start(static_cast<int>(kFreedMemoryQuietMs - since));
            else
                trimNow();
        });
    }
    return timer;
}

} // namespace

// The process the tree thread runs in: a child made by fork() has no such thread.
#ifdef Q_OS_UNIX
pid_t treeProcess = 0;
#endif

QThreadPool* treePool() {
    // Never destroyed: its thread may still free a tree while the program ends.
    static QThreadPool* pool = [] {
#ifdef Q_OS_UNIX
        treeProcess = ::getpid();
#endif
        auto* created = new QThreadPool;
        created->setMaxThreadCount(1);
        // The thread stays: a new thread would take another arena.
        created->setExpiryTimeout(-1);
        created->setObjectName(QStringLiteral("tree"));
        return created;
    }();
    return pool;
}

void runOnTreeThread(const std::function<void()>& work) {
    static thread_local bool insideTreeThread = false;
    QThreadPool* pool = treePool();
#ifdef Q_OS_UNIX
    const bool forked = ::getpid() != treeProcess;
#else
    const bool forked = false;
#endif
    if (insideTreeThread || forked) {
        work();
        return;
    }
    QSemaphore done;
    pool->start([&work, &done] {
        insideTreeThread = true;
        work();
        insideTreeThread = false;
        done.release();
    });
    done.acquire();
}

void startOnTreeThread(std::function<void()> work) {
    treePool()->start(std::move(work));
}

void noteListEdited() {
    lastActivity = now();
}

void noteUserActivity() {
    lastActivity.store(now(), std::memory_order_relaxed);
}

int freedMemoryHandBacks() {
    return handBacks.load();
}

void returnFreedMemory() {
    lastActivity = now();
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        trimNow();
        return;
    }
    // One request on its way to the timer at a time.
    if (trimAsked.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            trimAsked = false;
            QTimer* timer = quietTimer();
            if (!timer->isActive())
                timer->start(kFreedMemoryQuietMs);
        },
        Qt::QueuedConnection);
}

namespace {

// Drops `value`; when this was its last holder, the tree is freed on a worker thread, which then
// asks for memory to be handed back when `handBack` and the tree was large.
void releaseOnWorker(JsonPtr& value, bool handBack) {
    if (!value)
        return;
    if (value.use_count() > 1) {
        value.reset();
        return;
    }
    // While the program's statics are destroyed the pool may be gone: the tree is freed here then.
    QThreadPool* pool = backgroundPool();
    if (!pool) {
        value.reset();
        return;
    }
    // The task, and with it the last reference, is destroyed on the pool's thread once it ran.
    pool->start([last = std::move(value), handBack]() mutable {
        const bool large = handBack && hasValues(*last, kLargeTreeValues);
        last.reset();
        if (large)
            returnFreedMemory();
    });
}

} // namespace

void releaseOffThread(JsonPtr& value) {
    releaseOnWorker(value, true);
}

void releaseOffThreadKeepingMemory(JsonPtr& value) {
    releaseOnWorker(value, false);
}

void replaceTree(JsonPtr& slot, JsonPtr next) {
    if (slot == next)
        return;
    JsonPtr old = std::exchange(slot, std::move(next));
    releaseOffThread(old);
}
