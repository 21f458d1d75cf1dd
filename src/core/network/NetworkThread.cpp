#include "core/network/NetworkThread.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>

namespace {

struct State {
    QMutex mutex;
    QThread* thread = nullptr;
    // Lives on the network thread: posted work runs in its thread.
    QObject* context = nullptr;
    QNetworkAccessManager* manager = nullptr;
    bool stopped = false;
};

State& state() {
    static State shared;
    return shared;
}

// Aborts what is in flight (each waiting request hears of it), then ends the thread.
void stop() {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    s.stopped = true;
    if (!s.thread)
        return;
    QMetaObject::invokeMethod(
        s.context,
        [context = s.context] {
            for (QNetworkReply* reply : context->findChildren<QNetworkReply*>())
                if (!reply->isFinished())
                    reply->abort();
        },
        Qt::BlockingQueuedConnection);
    s.thread->quit();
    s.thread->wait();
    delete s.thread;
    s.thread = nullptr;
    s.context = nullptr;
    s.manager = nullptr;
}

} // namespace

bool NetworkThread::post(std::function<void()> work) {
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.stopped)
        return false;
    if (!s.thread) {
        s.thread = new QThread;
        s.thread->setObjectName(QStringLiteral("network"));
        s.context = new QObject;
        s.context->moveToThread(s.thread);
        // Deleted on its own thread as the thread ends, after the aborted replies were let go.
        QObject::connect(s.thread, &QThread::finished, s.context, &QObject::deleteLater);
        s.thread->start();
        qAddPostRoutine(stop);
    }
    QMetaObject::invokeMethod(s.context, std::move(work), Qt::QueuedConnection);
    return true;
}

QNetworkAccessManager* NetworkThread::manager() {
    State& s = state();
    Q_ASSERT(QThread::currentThread() == s.thread);
    // Made on the network thread itself, a child of the context that ends with it.
    if (!s.manager)
        s.manager = new QNetworkAccessManager(s.context);
    return s.manager;
}
