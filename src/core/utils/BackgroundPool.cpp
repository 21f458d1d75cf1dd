#include "core/utils/BackgroundPool.h"

#include <QThread>
#include <QThreadPool>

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
