#include "core/utils/BackgroundPool.h"

#include <QThread>
#include <QThreadPool>

#include <utility>

namespace {

struct SharedBackgroundPool final : QThreadPool {
    SharedBackgroundPool() {
        setMaxThreadCount(QThread::idealThreadCount());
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
