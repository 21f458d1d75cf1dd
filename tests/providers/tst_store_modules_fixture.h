#pragma once

// Shared by the store module tests: the store fixture of tests/support and small readers of the
// cache, the queue and the fake server.

#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/DirectRequests.h"
#include "providers/school_data/StoreEngine.h"
#include "services/SyncService.h"
#include "support/StoreFixture.h"
#include "support/TestSupport.h"

#include <QTest>
#include <QtCore/qfloat16.h>

#include <QCoroTask>

#include <memory>
#include <optional>

// Compares two JSON values by their text, member order included.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString(Json(actual).dump()), QString::fromStdString(Json(expected).dump()))

namespace store_test {

inline Json cached(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    return value ? *value : Json();
}

inline Json parse(const QByteArray& text) {
    return Json::parse(text.toStdString());
}

// As parse(); empty text is null.
inline Json parsed(const QByteArray& text) {
    return text.isEmpty() ? Json() : Json::parse(text.toStdString());
}

// The request's path with its query.
inline QString target(const RecordedRequest& request) {
    return request.path +
           (request.hasQuery ? QStringLiteral("?") + QString::fromLatin1(request.query) : QString());
}

// An optional id: none for a negative number.
template <typename T> std::optional<T> maybe(int id) {
    return id < 0 ? std::nullopt : std::optional<T>(T(id));
}

inline QStringList sent(FakeSchoolServer& server) {
    QStringList result;
    for (const auto& request : server.requests())
        result << QString::fromLatin1(request.method) + u' ' + request.path;
    return result;
}

// Requests other than GET, as "METHOD path".
inline QStringList changesSent(FakeSchoolServer& server) {
    QStringList result;
    for (const auto& request : server.requests())
        if (request.method != "GET")
            result << QString::fromLatin1(request.method) + u' ' + request.path;
    return result;
}

inline std::vector<Json> queue() {
    return LocalStorage::getSyncQueue();
}

// A table of changes: the operation, the list position and payload it is given, the request it
// makes (method, path, body) and the text it is queued with.
inline void changeColumns() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("queueText");
}

struct ChangeCase {
    QString op;
    int index = 0;
    Json payload;
    QString method;
    QString path;
    Json body;
    QString queueText;
};

// The running row of a table made by changeColumns().
inline ChangeCase currentChange() {
    QFETCH(QString, op);
    QFETCH(int, index);
    QFETCH(QByteArray, payload);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, queueText);
    return {op, index, parse(payload), method, path, parse(body), queueText};
}

// The queue holds this one change.
inline void verifyQueued(const ChangeCase& change) {
    const auto entries = queue();
    QCOMPARE(int(entries.size()), 1);
    QCOMPARE(entries[0]["method"], Json(change.method.toStdString()));
    QCOMPARE(entries[0]["endpoint"], Json(change.path.toStdString()));
    QCOMPARE(entries[0]["payload"].dump(), change.body.dump());
    QCOMPARE(entries[0]["description"], Json(change.queueText.toStdString()));
}

// The server got this one change (body in member order) and nothing was queued.
inline void verifySent(FakeSchoolServer& server, const ChangeCase& change) {
    QCOMPARE(changesSent(server), QStringList{change.method + u' ' + change.path});
    if (change.method != "DELETE")
        QCOMPARE(server.requests(change.method.toLatin1(), change.path).first().json().dump(),
                 change.body.dump());
    QCOMPARE(int(queue().size()), 0);
}

// A view read network-first (`fetch` answers a StoreView for `path` with `query`, kept under `key`):
// - answered by the server, it is done, not from the cache, and kept (the "data" object unwrapped);
// - refused by the server, or answered with no object, it answers the kept view with the reason
//   (the server's message and status, or the unreadable text); with nothing kept, no view;
// - offline, it answers the kept view with the offline text and asks nothing.
template <typename Fetch>
void verifyView(StoreFixture& f, Fetch fetch, const QString& path, const QByteArray& query,
                const QString& key) {
    // It also holds the lists the templates and logs views carry, and a member each view reads.
    const Json view = Json{{"marker", 1},
                           {"rows", Json::array({1, 2})},
                           {"templates", Json::array({Json{{"id", 1}}})},
                           {"logs", Json::array()},
                           {"school", Json::object()},
                           {"deleted_students", Json::array()},
                           {"credits", Json::object()},
                           {"classes", Json::array()},
                           {"students", Json::array()},
                           {"total_income", 0}};
    f.server().on("GET", path, ScriptedResponse::json(200, Json{{"success", true}, {"data", view}}));
    StoreView answer = QCoro::waitFor(fetch());
    QVERIFY2(answer.result.isDone(), qPrintable(answer.result.message));
    QVERIFY(!answer.fromCache);
    QVERIFY(answer.view);
    QCOMPARE_JSON(*answer.view, view);
    QCOMPARE_JSON(cached(key), view);
    QCOMPARE(f.server().lastRequest().path, path);
    QCOMPARE(f.server().lastRequest().query, query);
    QCOMPARE(f.server().lastRequest().hasQuery, !query.isEmpty());

    f.server().on("GET", path, ScriptedResponse::json(503, Json{{"message", "Down for upkeep"}}));
    answer = QCoro::waitFor(fetch());
    QVERIFY(answer.result.isRefused());
    QCOMPARE(answer.result.message, QStringLiteral("Down for upkeep"));
    QCOMPARE(answer.result.status, 503);
    QVERIFY(answer.fromCache);
    QVERIFY(answer.view);
    QCOMPARE_JSON(*answer.view, view);

    f.server().on("GET", path, ScriptedResponse::json(200, Json::array({1, 2})));
    answer = QCoro::waitFor(fetch());
    QCOMPARE(answer.result.message, StoreEngine::noViewText);
    QCOMPARE(answer.result.status, 200);
    QVERIFY(answer.fromCache);
    QCOMPARE_JSON(*answer.view, view);

    const int asked = f.server().requestCount();
    f.cutNetwork();
    answer = QCoro::waitFor(fetch());
    QVERIFY(answer.result.isRefused());
    QCOMPARE(answer.result.message, StoreEngine::offlineViewText);
    QVERIFY(answer.fromCache);
    QCOMPARE_JSON(*answer.view, view);
    QCOMPARE(f.server().requestCount(), asked);

    f.setOnline(true);
    QVERIFY(LocalStorage::removeCachedData(key));
    f.server().on("GET", path, ScriptedResponse::json(500, Json{{"message", "Server error"}}));
    answer = QCoro::waitFor(fetch());
    QVERIFY(answer.result.isRefused());
    QVERIFY(answer.fromCache);
    QVERIFY(!answer.view);
}

using ::StoreFixture;

} // namespace store_test
