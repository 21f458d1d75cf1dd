#pragma once

#include "support/FakeSchoolServer.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <utility>

namespace bench {

// A school server living on a thread of its own, so that its writing of large answers is not
// counted as the client's blocking; every call waits for that thread.
class ServerThread final {
public:
    ServerThread() {
        _thread.start();
        _home.moveToThread(&_thread);
        run([this] { _server = new FakeSchoolServer; });
    }
    ~ServerThread() {
        run([this] { delete _server; });
        _thread.quit();
        _thread.wait();
    }
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    template <typename Work> void run(Work work) {
        QMetaObject::invokeMethod(&_home, std::move(work), Qt::BlockingQueuedConnection);
    }
    // `work(server)` on the server's thread.
    template <typename Work> void withServer(Work work) {
        run([this, &work] { work(*_server); });
    }
    void on(const QByteArray& method, const QString& path, const ScriptedResponse& response) {
        run([&] { _server->on(method, path, response); });
    }
    qsizetype requests(const QByteArray& method, const QString& path) {
        qsizetype count = 0;
        run([&] { count = _server->requests(method, path).size(); });
        return count;
    }
    QString url() {
        QString url;
        run([&] { url = _server->url(); });
        return url;
    }

private:
    QThread _thread;
    QObject _home;
    FakeSchoolServer* _server = nullptr;
};

} // namespace bench
