#pragma once

#include "DevSchoolApi.h"

#include <QAbstractHttpServer>
#include <QString>

#include <functional>

namespace dev {

// Serves DevSchoolApi over HTTP on loopback. (No Q_OBJECT: it adds no signals, so the
// sources can also be compiled into a test without moc.)
class DevSchoolServer final : public QAbstractHttpServer {
    Q_DISABLE_COPY_MOVE(DevSchoolServer)

public:
    explicit DevSchoolServer(const QString& dataDir = QStringLiteral(":/dev_server/data"),
                             QObject* parent = nullptr);

    DevSchoolApi& api() { return _api; }

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listenLocal(quint16 port);

    // Called with method, path and status of every answered request (no headers, no bodies).
    using RequestLogger = std::function<void(const QString& method, const QString& path, int status)>;
    void setRequestLogger(RequestLogger logger) { _logger = std::move(logger); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    DevSchoolApi _api;
    RequestLogger _logger;
};

} // namespace dev
