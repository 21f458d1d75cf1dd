#pragma once

// Shared by the store module tests: a signed-in user, a sync service and a store over the
// per-test environment, and small readers of the cache, the queue and the fake server.

#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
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

struct StoreFixture {
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<SchoolDataProvider> store;

    bool setUp() {
        env = std::make_unique<TestEnvironment>();
        if (!env->isReady())
            return false;
        if (!LocalStorage::setToken(QStringLiteral("token-1")) ||
            !LocalStorage::setUser(Json{{"id", 5}, {"role", "ADMIN"}, {"school_id", 7}}))
            return false;
        env->server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        sync = std::make_unique<SyncService>(SyncService::StartMode::Manual);
        store = std::make_unique<SchoolDataProvider>(*sync);
        return true;
    }
    void tearDown() {
        store.reset();
        sync.reset();
        env.reset();
    }

    FakeSchoolServer& server() { return env->server(); }
    void setOnline(bool online) { env->connectivity().setOnline(online); }
    // Offline as the machine sees it: no connection reported and no server reachable.
    void cutNetwork() {
        setOnline(false);
        server().setDefault(ScriptedResponse::dropped());
    }
    bool put(const QString& key, const Json& value) { return LocalStorage::setCachedData(key, value); }

    // A fetch started in the background is over once its last list holds the marker the server
    // answers with; call before a test that triggered one ends.
    void markLastFetch(const QString& path) {
        server().on("GET", path,
                    ScriptedResponse::json(200, Json{{"data", Json::array({Json{{"id", "fresh"}}})}}));
    }
    bool lastFetchDone(const QString& key) { return cached(key) == Json::array({Json{{"id", "fresh"}}}); }

    // A list import (`run` starts it): accepted, it sends `body` to `path` and fetches the module
    // again (one GET of `refetchPath`); refused, it answers false with the server's message; without
    // a network, false with a reason. Nothing is ever queued.
    template <typename Run>
    void verifyImport(Run run, const QString& path, const Json& body, const QString& refetchPath) {
        server().on("POST", path, ScriptedResponse::json(200, Json{{"message", "Imported 1"}}));
        QVERIFY(QCoro::waitFor(run()));
        QCOMPARE(server().requests("POST", path).first().json().dump(), body.dump());
        QCOMPARE(server().requests("GET", refetchPath).size(), 1);

        server().on("POST", path, ScriptedResponse::json(422, Json{{"message", "Row 1: bad date"}}));
        QVERIFY(!QCoro::waitFor(run()));
        QCOMPARE(store->errorMessage(), QStringLiteral("Row 1: bad date"));
        cutNetwork();
        server().on("POST", path, ScriptedResponse::dropped());
        QVERIFY(!QCoro::waitFor(run()));
        QVERIFY(!store->errorMessage().isEmpty());
        QCOMPARE(int(queue().size()), 0);
        QCOMPARE(server().requests("GET", refetchPath).size(), 1);
    }
};

} // namespace store_test
