#include "core/utils/BackgroundPool.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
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
        // Each task holds its thread a moment, so that the next one is given a new thread; a paint
        // meanwhile waits that moment at most, and a pool already busy is left as it is.
        for (int made = 0; made < painting->maxThreadCount(); ++made)
            if (!painting->tryStart([] { QThread::msleep(3); }))
                break;
    });
}
