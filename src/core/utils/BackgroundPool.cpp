#include "core/utils/BackgroundPool.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

struct SharedBackgroundPool final : QThreadPool {
    SharedBackgroundPool() {
        // Three cores stay for the UI thread, its painting helpers and the pages' preparation, so
        // that a click right after start-up, while the cache is still being read, gets a core.
        setMaxThreadCount(std::max(2, QThread::idealThreadCount() - 3));
        setObjectName(QStringLiteral("background"));
    }
};
Q_GLOBAL_STATIC(SharedBackgroundPool, sharedBackgroundPool)

} // namespace

QThreadPool* backgroundPool() {
    return sharedBackgroundPool();
}

void startInBackground(std::function<void()> work) {
    if (QThreadPool* pool = backgroundPool())
        pool->start(std::move(work));
}

void keepPaintingThreadsReady() {
    QThreadPool* painting = QThreadPool::globalInstance();
    painting->setExpiryTimeout(-1);
    startInBackground([painting] {
        // Each task holds its thread until every one runs, so that each is given a thread of its
        // own; a pool already busy is not waited for, and a task waits a second at most.
        struct Gate {
            QSemaphore running;
            QSemaphore go;
        };
        const auto gate = std::make_shared<Gate>();
        int started = 0;
        while (started < painting->maxThreadCount() && painting->tryStart([gate] {
            gate->running.release();
            gate->go.tryAcquire(1, 1000);
        }))
            ++started;
        gate->running.tryAcquire(started, 1000);
        gate->go.release(started);
    });
}
