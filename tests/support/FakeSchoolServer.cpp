/*
 * Collects the bytes of each connection in a buffer until a whole HTTP request is there, then
 * parses it, records it, picks a response from the script and answers at once, later or not at
 * all. All of it runs from Qt signals on one thread, so nothing is locked and a test has to
 * process events for the server to move. The buffer map is also the list of live connections: a
 * socket taken out of it is no longer read.
 */
#include "support/FakeSchoolServer.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace {

// Put after the origin in url() and cut from each incoming path again, so script paths and
// recorded paths agree.
const QString kApiPrefix = QStringLiteral("/api/v1");

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 409:
        return "Conflict";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        // Other codes still get a phrase, which keeps the status line in three parts: 418 gives
        // "HTTP/1.1 418 Status".
        return "Status";
    }
}

} // namespace

// The first match wins when a header is repeated. An absent header and one with an empty value
// give the same result here; hasHeader tells them apart.
QByteArray RecordedRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const {
    for (const auto& header : headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString RecordedRequest::queryValue(const QString& key) const {
    // The plus signs are replaced before the percent codes, so an encoded plus survives: "a%2Bb+c"
    // becomes "a+b c".
    const auto decode = [](QByteArray part) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part.replace('+', ' ')));
    };
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        // A key without "=" counts as present: for the query "all", the value of "all" is an empty
        // string that is not null.
        if (decode(equals < 0 ? pair : pair.left(equals)) == key)
            return equals < 0 ? QStringLiteral("") : decode(pair.mid(equals + 1));
    }
    return {};
}

Json RecordedRequest::json() const {
    return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

ScriptedResponse ScriptedResponse::json(int status, const Json& body) {
    ScriptedResponse response;
    response.status = status;
    response.body = QByteArray::fromStdString(body.dump());
    return response;
}

ScriptedResponse ScriptedResponse::raw(int status, const QByteArray& body, const QByteArray& contentType) {
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    response.contentType = contentType;
    return response;
}

ScriptedResponse ScriptedResponse::nested(int status, int levels) {
    // Two levels give {"data":{"name":{"name":"Lab Fee"}}}. Each level takes nine bytes, eight to
    // open it and one for its closing brace, and the last brace closes the outer object.
    QByteArray body = "{\"data\":";
    body.reserve(16 + qsizetype(levels) * 9);
    for (int i = 0; i < levels; ++i)
        body += "{\"name\":";
    body += "\"Lab Fee\"";
    body += QByteArray(levels, '}');
    body += '}';
    return raw(status, body, "application/json");
}

ScriptedResponse ScriptedResponse::dropped() {
    ScriptedResponse response;
    response.drop = true;
    return response;
}

ScriptedResponse ScriptedResponse::heldUntilReleased(ScriptedResponse response) {
    response.held = true;
    return response;
}

ScriptedResponse ScriptedResponse::delayed(int ms, ScriptedResponse response) {
    response.delayMs = ms;
    return response;
}

FakeSchoolServer::FakeSchoolServer(QObject* parent)
    : QObject(parent)
    , _default(ScriptedResponse::json(404, Json{{"message", "Not found"}})) {
    connect(&_server, &QTcpServer::newConnection, this, &FakeSchoolServer::onNewConnection);
    _server.listen(QHostAddress::LocalHost, 0);
    // Port 0 lets the system choose a free port. The choice is kept because serverPort() gives 0
    // once the server is closed, and restart() must come back on the same port.
    _port = _server.serverPort();
}

FakeSchoolServer::~FakeSchoolServer() {
    const auto sockets = _buffers.keys();
    for (QTcpSocket* socket : sockets) {
        // abort() can emit disconnected, whose slot changes _buffers, so this object stops
        // listening to the socket first. The sockets are children of _server and are deleted with
        // it.
        socket->disconnect(this);
        socket->abort();
    }
}

bool FakeSchoolServer::isListening() const {
    return _server.isListening();
}

bool FakeSchoolServer::restart() {
    // A server that still listens counts as success. Otherwise the result is false when the port
    // can't be taken again.
    return _server.isListening() || _server.listen(QHostAddress::LocalHost, _port);
}

void FakeSchoolServer::stop() {
    _server.close();
    // close() only ends the listening, so open connections are cut one by one. Their disconnected
    // slot no longer runs, which is why deletion and clearing the map happen here. Script,
    // recorded requests and held answers stay.
    const auto sockets = _buffers.keys();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    _buffers.clear();
}

quint16 FakeSchoolServer::port() const {
    return _port;
}

QString FakeSchoolServer::url() const {
    return origin() + kApiPrefix;
}

QString FakeSchoolServer::origin() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// The method is upper-cased, so "get" and "GET" share the key "GET /students".
QString FakeSchoolServer::routeKey(const QByteArray& method, const QString& path) {
    return QString::fromLatin1(method.toUpper()) + QLatin1Char(' ') + path;
}

void FakeSchoolServer::on(const QByteArray& method, const QString& path, const ScriptedResponse& response) {
    _fixed[routeKey(method, path)] = response;
}

void FakeSchoolServer::enqueue(const QByteArray& method, const QString& path,
                               const ScriptedResponse& response) {
    // A queue stays in the map after its last response is taken, so responseFor also checks for an
    // empty one.
    _queued[routeKey(method, path)].push_back(response);
}

void FakeSchoolServer::setDefault(const ScriptedResponse& response) {
    _default = response;
}

void FakeSchoolServer::setHandler(Handler handler) {
    _handler = std::move(handler);
}

// Held answers stay too, and releaseHeld() can still send them.
void FakeSchoolServer::resetScript() {
    _fixed.clear();
    _queued.clear();
    _handler = nullptr;
    _default = ScriptedResponse::json(404, Json{{"message", "Not found"}});
}

QList<RecordedRequest> FakeSchoolServer::requests() const {
    return _requests;
}

QList<RecordedRequest> FakeSchoolServer::requests(const QByteArray& method, const QString& path) const {
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : _requests)
        if ((method == "*" || request.method == method.toUpper()) && request.path == path)
            matching.append(request);
    return matching;
}

int FakeSchoolServer::requestCount() const {
    return int(_requests.size());
}

RecordedRequest FakeSchoolServer::lastRequest() const {
    return _requests.isEmpty() ? RecordedRequest{} : _requests.last();
}

void FakeSchoolServer::clear() {
    _requests.clear();
}

// Counts from the last clear(), not from this call: with two requests already recorded, waiting
// for one more takes a count of 3.
bool FakeSchoolServer::waitForRequests(int count, int timeoutMs) {
    return QTest::qWaitFor([&] { return requestCount() >= count; }, timeoutMs);
}

void FakeSchoolServer::onNewConnection() {
    while (QTcpSocket* socket = _server.nextPendingConnection()) {
        // The entry must exist before data arrives, as onReadyRead ignores a socket that isn't in
        // the map.
        _buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeSchoolServer::onReadyRead(QTcpSocket* socket) {
    if (!_buffers.contains(socket))
        return;
    // TCP keeps no message borders: one signal may bring half a request or several, so the bytes
    // are appended and the loop below takes out whole requests.
    _buffers[socket] += socket->readAll();

    for (;;) {
        // Looked up again in each round, because a slot of requestReceived may have called stop()
        // and emptied the map in the round before.
        if (!_buffers.contains(socket))
            return;
        QByteArray& buffer = _buffers[socket];
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // A request line needs a method, a target and a version. With fewer parts the connection
        // is cut and nothing is recorded.
        if (requestLine.size() < 3) {
            _buffers.remove(socket);
            socket->abort();
            socket->deleteLater();
            return;
        }

        RecordedRequest request;
        request.method = requestLine.at(0);
        // Without a Content-Length, or with one that isn't a number, the body counts as empty.
        qsizetype contentLength = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                contentLength = value.toLongLong();
        }
        // The 4 is the blank line that ends the headers. With headers ending at 60 and a body of
        // 20, the request takes 84 bytes; until they are all there the buffer stays untouched and
        // is parsed again on the next signal.
        const qsizetype total = headerEnd + 4 + contentLength;
        if (buffer.size() < total)
            return;
        request.body = buffer.mid(headerEnd + 4, contentLength);
        // Taken out before anyone is told, so what remains is the start of the next request.
        buffer.remove(0, total);

        // "/api/v1/students?page=2" gives the full path "/api/v1/students", the path "/students"
        // and the query "page=2". A path outside the prefix is kept whole.
        const QByteArray target = requestLine.at(1);
        const qsizetype questionMark = target.indexOf('?');
        request.fullPath = QString::fromLatin1(questionMark < 0 ? target : target.left(questionMark));
        request.hasQuery = questionMark >= 0;
        if (request.hasQuery)
            request.query = target.mid(questionMark + 1);
        request.path = request.fullPath.startsWith(kApiPrefix) ? request.fullPath.mid(kApiPrefix.size())
                                                               : request.fullPath;

        _requests.append(request);
        // The request is recorded first, so a handler that asks for requestCount() finds it
        // included. The response is chosen before the signal, so a slot that changes the script
        // affects later requests only.
        const ScriptedResponse response = responseFor(request);
        Q_EMIT requestReceived(request);

        // Dropping goes before holding, and holding before a delay, when a response asks for more
        // than one.
        if (response.drop) {
            _buffers.remove(socket);
            socket->abort();
            socket->deleteLater();
            return;
        }
        if (response.held) {
            _held.emplace_back(QPointer<QTcpSocket>(socket), response);
        } else if (response.delayMs > 0) {
            // The client may hang up during the wait, which leaves the pointer null or the socket
            // unconnected; then nothing is sent. With this object as context, the timer doesn't
            // fire after the server is gone.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(response.delayMs, this, [this, guarded, response] {
                if (guarded && guarded->state() == QAbstractSocket::ConnectedState)
                    answer(guarded, response);
            });
        } else {
            answer(socket, response);
        }
    }
}

int FakeSchoolServer::heldCount() const {
    return static_cast<int>(_held.size());
}

void FakeSchoolServer::releaseHeld() {
    // Taken out as a whole before sending, so heldCount() is zero from here on and no answer is
    // sent twice. Answers whose connection has closed are discarded.
    auto held = std::move(_held);
    _held.clear();
    for (auto& [socket, response] : held) {
        response.held = false;
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            answer(socket, response);
    }
}

ScriptedResponse FakeSchoolServer::responseFor(const RecordedRequest& request) {
    if (_handler)
        if (std::optional<ScriptedResponse> handled = _handler(request))
            return *handled;
    // An exact method goes before "*", but both queues go before any fixed response: one queued
    // for "*" beats one fixed for "GET".
    for (const QByteArray& method : {request.method, QByteArray("*")}) {
        const QString key = routeKey(method, request.path);
        auto queued = _queued.find(key);
        if (queued != _queued.end() && !queued->second.empty()) {
            ScriptedResponse response = queued->second.front();
            queued->second.pop_front();
            return response;
        }
    }
    for (const QByteArray& method : {request.method, QByteArray("*")}) {
        auto fixed = _fixed.find(routeKey(method, request.path));
        if (fixed != _fixed.end())
            return fixed->second;
    }
    return _default;
}

void FakeSchoolServer::answer(QTcpSocket* socket, const ScriptedResponse& response) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.extraHeaders)
        out += name + ": " + value + "\r\n";
    // Zero counts as a declared length; only a negative value means the body size. Declaring 100
    // for a body of 20 leaves the client waiting for 80 more bytes.
    const qsizetype length = response.declaredLength >= 0 ? response.declaredLength : response.body.size();
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    // The connection stays open, so the client can tell the end of a reply only by its length.
    out += "Connection: keep-alive\r\n\r\n";
    out += response.body;
    socket->write(out);
}
