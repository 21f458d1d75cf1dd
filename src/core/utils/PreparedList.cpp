#include "core/utils/PreparedList.h"

#include <QEvent>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <utility>

namespace {

struct PreparationPool final : QThreadPool {
    PreparationPool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2)); }
};
Q_GLOBAL_STATIC(PreparationPool, sharedPreparationPool)

// Tells when the object it filters is hidden and shown again by the application (a page left and
// opened), not by the window system (a window minimised and restored).
class HidingWatch final : public QObject {
public:
    HidingWatch(QObject* owner, std::function<void()> hidden, std::function<void()> shown)
        : QObject(owner)
        , _hidden(std::move(hidden))
        , _shown(std::move(shown)) {
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && !event->spontaneous()) {
            if (event->type() == QEvent::Hide)
                _hidden();
            else if (event->type() == QEvent::Show)
                _shown();
        }
        return false;
    }

private:
    std::function<void()> _hidden;
    std::function<void()> _shown;
};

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

QObject* watchHiding(QObject* owner, std::function<void()> hidden, std::function<void()> shown) {
    return new HidingWatch(owner, std::move(hidden), std::move(shown));
}

void startPrepared(std::function<void()> work) {
    preparationPool()->start(std::move(work));
}
