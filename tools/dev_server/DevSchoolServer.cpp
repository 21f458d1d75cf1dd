/*
 * Turns each HTTP request into an ApiRequest, lets DevSchoolApi answer it, and writes the ApiReply
 * back as JSON with the status the API chose. The optional logger runs after the reply is written.
 */
#include "DevSchoolServer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>

namespace dev {

namespace {

QByteArray methodName(QHttpServerRequest::Method method) {
    // valueToKey gives null for a value that is no single enumerator, hence the fallback. Get
    // becomes "GET".
    const char* key = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(method));
    return key ? QByteArray(key).toUpper() : QByteArray("UNKNOWN");
}

} // namespace

DevSchoolServer::DevSchoolServer(const QString& dataDir, QObject* parent)
    : QAbstractHttpServer(parent)
    , _api(dataDir) {}

quint16 DevSchoolServer::listenLocal(quint16 port) {
    return listen(QHostAddress::LocalHost, port);
}

bool DevSchoolServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    ApiRequest in;
    in.method = methodName(request.method());
    in.path = request.url().path();
    in.query = request.url().query(QUrl::FullyEncoded);
    in.headers = request.headers();
    in.body = request.body();
    const ApiReply reply = _api.handle(in);

    const QByteArray body = QByteArray::fromStdString(reply.body.dump());
    makeResponder(request, socket)
        .write(body, "application/json", static_cast<QHttpServerResponder::StatusCode>(reply.status));
    if (_logger)
        _logger(QString::fromLatin1(in.method), in.path, reply.status);
    // True marks the request as answered, even when the API's status is an error; false would make
    // the base class turn to missingHandler.
    return true;
}

void DevSchoolServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    makeResponder(request, socket)
        .write(QByteArrayLiteral(R"({"success":false,"message":"Not found"})"), "application/json",
               QHttpServerResponder::StatusCode::NotFound);
}

} // namespace dev
