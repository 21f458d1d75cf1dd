#include "core/utils/PreparedList.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace {

struct PreparationPool final : QThreadPool {
    PreparationPool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2)); }
};
Q_GLOBAL_STATIC(PreparationPool, sharedPreparationPool)

} // namespace

QThreadPool* preparationPool() {
    return sharedPreparationPool();
}

QFuture<void> runPreparedFor(std::size_t size, std::function<void()> work) {
    if (size >= kPreparedOffThreadFrom)
        return runPrepared(std::move(work));
    work();
    return QtFuture::makeReadyFuture();
}

void startPrepared(std::function<void()> work) {
    preparationPool()->start(std::move(work));
}
