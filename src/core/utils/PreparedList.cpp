#include "core/utils/PreparedList.h"

#include <QEvent>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

struct PreparationPool final : QThreadPool {
    PreparationPool() { setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 2)); }
};
Q_GLOBAL_STATIC(PreparationPool, sharedPreparationPool)

// Tells when the object it filters is hidden and, a moment later, that it is shown again by the
// application (a page left and opened), not by the window system (a window minimised and
// restored). The moment lets the page's first frames be painted before work starts for it.
class HidingWatch final : public QObject {
public:
    HidingWatch(QObject* owner, std::function<void()> hidden, std::function<void()> shown)
        : QObject(owner)
        , _hidden(std::move(hidden))
        , _shown(std::move(shown)) {
        _later.setSingleShot(true);
        _later.setInterval(kShownAfterMs);
        connect(&_later, &QTimer::timeout, this, [this] { _shown(); });
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && !event->spontaneous()) {
            if (event->type() == QEvent::Hide) {
                _later.stop();
                _hidden();
            } else if (event->type() == QEvent::Show) {
                _later.start();
            }
        }
        return false;
    }

private:
    static constexpr int kShownAfterMs = 300;
    std::function<void()> _hidden;
    std::function<void()> _shown;
    QTimer _later;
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
