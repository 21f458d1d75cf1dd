#pragma once

#include "core/json/Json.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QTcpSocket;

// One request as the fake server received it.
struct RecordedRequest {
    QByteArray method;     // "GET", "POST", ...
    QString path;          // below "/api/v1", as sent (still percent-encoded), e.g. "/students"
    QString fullPath;      // the whole path as sent, e.g. "/api/v1/students"
    QByteArray query;      // raw query text after "?", empty when none
    bool hasQuery = false; // true when the target had a "?"
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received, names as sent
    QByteArray body;

    // Case-insensitive header lookup; empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    // The body parsed as JSON; a discarded value when it is not JSON.
    Json json() const;
    // The form-decoded ("+" as space, %XX as UTF-8) value of the first query pair named `key`;
    // a null string when absent.
    QString queryValue(const QString& key) const;
};

// What the fake server does with one request.
struct ScriptedResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json"; // empty: no Content-Type header
    QList<QPair<QByteArray, QByteArray>> extraHeaders;
    int delayMs = 0;   // wait this long before answering (longer than the client's time-out: no answer)
    bool held = false; // wait until the test releases it (FakeSchoolServer::releaseHeld)
    bool drop = false; // close the connection without answering
    // Content-Length to announce instead of the body size; larger than the body: a reply that never
    // completes.
    qsizetype declaredLength = -1;

    // A JSON reply with the given status.
    static ScriptedResponse json(int status, const Json& body);
    // A reply with a raw body and content type.
    static ScriptedResponse raw(int status, const QByteArray& body, const QByteArray& contentType);
    // A JSON answer {"data": record} whose record nests `levels` objects inside each other
    // ({"name": {"name": … "Lab Fee"}}), as a broken or hostile server may send.
    static ScriptedResponse nested(int status, int levels);
    // Closes the connection after reading the request.
    static ScriptedResponse dropped();
    // Answers `response` only after `ms` milliseconds.
    static ScriptedResponse delayed(int ms, ScriptedResponse response = json(200, Json::object()));
    // Answers `response` only when the test calls FakeSchoolServer::releaseHeld: what a page shows
    // while it waits can be looked at for as long as the test needs.
    static ScriptedResponse heldUntilReleased(ScriptedResponse response);
};

// An in-process HTTP/1.1 school server on 127.0.0.1 (random port) for tests. It records every
// request and answers from a script, checked in this order:
//   1. the handler callback, when set and it returns a response;
//   2. the queue of one-shot responses for method + path (first in, first out);
//   3. the fixed response for method + path;
//   4. the default response (404 {"message":"Not found"} unless changed).
// Paths in the script are below "/api/v1" and without query, as the client passes them
// ("/students"). A method of "*" matches every method. Runs on the test's thread: awaiting a
// client call with QCoro::waitFor lets it answer.
class FakeSchoolServer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeSchoolServer)
public:
    using Handler = std::function<std::optional<ScriptedResponse>(const RecordedRequest&)>;

    explicit FakeSchoolServer(QObject* parent = nullptr);
    ~FakeSchoolServer() override;

    bool isListening() const;
    // Stops listening and drops the open connections, as a server that went down: a request is then
    // refused by the machine (the address and port stay what they were).
    void stop();
    // Listens again on the same port after stop(), as a server that came back.
    bool restart();
    quint16 port() const;
    // "http://127.0.0.1:<port>/api/v1": hand this to ApiClient::setBaseUrl.
    QString url() const;
    // "http://127.0.0.1:<port>"
    QString origin() const;

    // Fixed answer for every request to method + path.
    void on(const QByteArray& method, const QString& path, const ScriptedResponse& response);
    // One-shot answer, used before the fixed one; several queue up in order.
    void enqueue(const QByteArray& method, const QString& path, const ScriptedResponse& response);
    void setDefault(const ScriptedResponse& response);
    void setHandler(Handler handler);
    // Forgets routes, queues, handler and default (recorded requests stay).
    void resetScript();

    QList<RecordedRequest> requests() const;
    // Requests to one method + path ("*" for any method).
    QList<RecordedRequest> requests(const QByteArray& method, const QString& path) const;
    int requestCount() const;
    RecordedRequest lastRequest() const;
    // Forgets the recorded requests.
    void clear();
    // The answers held (ScriptedResponse::heldUntilReleased) for requests received so far.
    int heldCount() const;
    // Sends every held answer, in the order the requests came.
    void releaseHeld();
    // Processes events until at least `count` requests were recorded in all; false on time-out.
    bool waitForRequests(int count, int timeoutMs = 5000);

Q_SIGNALS:
    void requestReceived(const RecordedRequest& request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    ScriptedResponse responseFor(const RecordedRequest& request);
    void answer(QTcpSocket* socket, const ScriptedResponse& response);
    static QString routeKey(const QByteArray& method, const QString& path);

    QTcpServer _server;
    quint16 _port = 0;
    QHash<QTcpSocket*, QByteArray> _buffers;
    std::map<QString, ScriptedResponse> _fixed;
    std::map<QString, std::deque<ScriptedResponse>> _queued;
    ScriptedResponse _default;
    Handler _handler;
    QList<RecordedRequest> _requests;
    std::vector<std::pair<QPointer<QTcpSocket>, ScriptedResponse>> _held;
};
