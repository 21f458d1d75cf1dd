/*
 * Drives the scripted HTTP server over real requests and checks both what it answers and what it
 * records. Each test gets a new server and client, so scripts and counts start empty. Tests first
 * register answers, then send, then compare the reply with the server's record. Most go through a
 * helper that blocks until the reply ends; those that need requests in flight use the client
 * directly. The last test only checks the shared environment object.
 */
#include "support/TestSupport.h"
#include "support/Waits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Checks the fake server itself with a bare QNetworkAccessManager.
class TestFakeSchoolServer final : public QObject {
    Q_OBJECT

    struct Reply {
        // Stays 0 when no HTTP status line arrived, because an unset attribute converts to 0.
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QByteArray contentType;
    };

    FakeSchoolServer* server = nullptr;
    QNetworkAccessManager* manager = nullptr;

    // Turns an asynchronous request into a blocking call: it runs the event loop until the reply
    // finishes or ten seconds pass, then copies the results out.
    Reply send(const QByteArray& method, const QString& path, const QByteArray& body = {}) {
        QNetworkRequest request(QUrl(server->url() + path));
        request.setRawHeader("X-Test", "yes");
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* reply = manager->sendCustomRequest(request, method, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // A reply that has already finished won't emit the signal again, so waiting for it would
        // use up the whole timeout.
        if (!reply->isFinished())
            finished.wait(10000);
        Reply result{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                     reply->readAll(), reply->rawHeader("Content-Type")};
        // Deletion is deferred to the event loop, and everything needed has been copied by now.
        reply->deleteLater();
        return result;
    }

private Q_SLOTS:
    void init() {
        server = new FakeSchoolServer(this);
        manager = new QNetworkAccessManager(this);
        QVERIFY(server->isListening());
    }
    // Replies are children of the manager, so deleting it first also ends any still open while the
    // server exists.
    void cleanup() {
        delete manager;
        delete server;
    }

    void recordsRequests() {
        // Scripts use the path without the prefix that url() carries: "/students" here is
        // "/api/v1/students" on the wire.
        server->on("POST", "/students", ScriptedResponse::json(201, Json{{"data", {{"id", 5}}}}));
        const Reply reply = send("POST", "/students?a=1&b=x+y", R"({"name":"A"})");
        QCOMPARE(reply.status, 201);
        QVERIFY(Json::parse(reply.body.toStdString())["data"]["id"] == 5);
        QCOMPARE(server->requestCount(), 1);
        const RecordedRequest request = server->lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/students"));
        QCOMPARE(request.fullPath, QStringLiteral("/api/v1/students"));
        QVERIFY(request.hasQuery);
        // The raw query keeps its plus sign, while queryValue() decodes it, so "x+y" reads as "x
        // y". A missing key gives a null string.
        QCOMPARE(request.query, QByteArray("a=1&b=x+y"));
        QCOMPARE(request.queryValue("b"), QStringLiteral("x y"));
        QVERIFY(request.queryValue("c").isNull());
        // The header was sent as "X-Test", so this lookup must ignore case.
        QCOMPARE(request.header("x-test"), QByteArray("yes"));
        QVERIFY(request.json()["name"] == "A");
        QCOMPARE(server->requests("POST", "/students").size(), 1);
        QCOMPARE(server->requests("GET", "/students").size(), 0);
    }

    // Shows the precedence: handler, then queued answers, then the fixed one, then the default.
    // Queued answers are used up one by one, so three GETs of /x give 500, 201 and 200.
    void answersInScriptOrder() {
        server->on("GET", "/x", ScriptedResponse::json(200, Json{{"n", "fixed"}}));
        server->enqueue("GET", "/x", ScriptedResponse::json(500, Json{{"n", "first"}}));
        // The "*" entry matches any method yet keeps its place in the queue behind the GET entry.
        server->enqueue("*", "/x", ScriptedResponse::json(201, Json{{"n", "second"}}));
        QCOMPARE(send("GET", "/x").status, 500);
        QCOMPARE(send("GET", "/x").status, 201);
        QCOMPARE(send("GET", "/x").status, 200);
        QCOMPARE(send("GET", "/unknown").status, 404);
        server->setDefault(ScriptedResponse::raw(200, "plain", "text/plain"));
        const Reply fallback = send("DELETE", "/unknown");
        QCOMPARE(fallback.body, QByteArray("plain"));
        QCOMPARE(fallback.contentType, QByteArray("text/plain"));

        server->setHandler([](const RecordedRequest& request) -> std::optional<ScriptedResponse> {
            if (request.path == "/x")
                return ScriptedResponse::json(418, Json::object());
            // Returning nullopt passes the request on to the rest of the script, so /unknown still
            // gets the default 200.
            return std::nullopt;
        });
        QCOMPARE(send("GET", "/x").status, 418);
        QCOMPARE(send("GET", "/unknown").status, 200);
        server->resetScript();
        // A 404 here shows that the handler, the fixed 200 and the custom default are all gone.
        QCOMPARE(send("GET", "/x").status, 404);
    }

    void dropsAndDelays() {
        server->on("GET", "/drop", ScriptedResponse::dropped());
        const Reply dropped = send("GET", "/drop");
        QCOMPARE(dropped.status, 0);
        QVERIFY(dropped.error != QNetworkReply::NoError);

        // The first 200 is the delay, the inner one the HTTP status.
        server->on("GET", "/slow",
                   ScriptedResponse::delayed(200, ScriptedResponse::json(200, Json{{"ok", true}})));
        const Reply slow = send("GET", "/slow");
        QCOMPARE(slow.status, 200);
        QCOMPARE(server->requests("GET", "/slow").size(), 1);
    }

    // A held answer goes only when released, however long the test looks; one whose asker gave up
    // is skipped.
    void holdsAnswersUntilReleased() {
        server->enqueue("GET", "/held", ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, 1)));
        server->enqueue("GET", "/held", ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, 2)));
        server->enqueue("GET", "/held", ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, 3)));
        QNetworkReply* first = manager->get(QNetworkRequest(QUrl(server->url() + "/held")));
        QNetworkReply* abandoned = manager->get(QNetworkRequest(QUrl(server->url() + "/held")));
        QNetworkReply* last = manager->get(QNetworkRequest(QUrl(server->url() + "/held")));
        // All three must be held before the abort. Otherwise the abandoned request might never
        // claim answer 2, and the last one would receive it instead of 3.
        QTRY_COMPARE(server->heldCount(), 3);
        QVERIFY(Waits::quiet([this] { return server->requestCount(); }));
        QVERIFY(!first->isFinished());
        QVERIFY(!last->isFinished());
        abandoned->abort();
        QTRY_VERIFY(abandoned->isFinished());
        // Release empties the whole queue, including the entry whose client has gone, so the count
        // falls to 0 although only bodies 1 and 3 are delivered.
        server->releaseHeld();
        QCOMPARE(server->heldCount(), 0);
        QTRY_VERIFY(first->isFinished() && last->isFinished());
        QCOMPARE(first->readAll(), QByteArray("1"));
        QCOMPARE(last->readAll(), QByteArray("3"));
        for (QNetworkReply* reply : {first, abandoned, last})
            reply->deleteLater();
    }

    void waitsForRequests() {
        QNetworkReply* reply = manager->get(QNetworkRequest(QUrl(server->url() + "/ping")));
        // Nothing is scripted for /ping; the wait counts requests received, whatever their answer.
        QVERIFY(server->waitForRequests(1));
        server->clear();
        QCOMPARE(server->requestCount(), 0);
        // After clear() the earlier request no longer counts, so with no new one this short wait
        // must run out and return false.
        QVERIFY(!server->waitForRequests(1, 50));
        reply->deleteLater();
    }

    void environmentWiresEverything() {
        TestEnvironment env;
        QVERIFY(env.isReady());
        env.connectivity().setOnline(false);
        // Being offline is reported as a list holding the single kind None, not as an empty list.
        QCOMPARE(env.connectivity().currentKinds(),
                 QList<ConnectivitySource::Kind>{ConnectivitySource::Kind::None});
    }
};

// Supplies an application object and event loop without a GUI. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestFakeSchoolServer)
#include "tst_fake_school_server.moc"
