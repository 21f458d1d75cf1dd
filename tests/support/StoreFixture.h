#pragma once

// Complete before nlohmann/json meets QTest's comparison overloads.
#include <QtCore/qfloat16.h>

#include "core/result/StoreResult.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "support/ListServer.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <QCoroTask>

#include <functional>
#include <map>
#include <memory>

// A signed-in user, a sync service started by hand and a store over a fresh test environment,
// for the store tests; unknown paths of the fake server answer an empty list.
struct StoreFixture {
    StoreFixture() = default;
    StoreFixture(const StoreFixture&) = delete;
    StoreFixture& operator=(const StoreFixture&) = delete;
    ~StoreFixture() { tearDown(); }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<SchoolDataProvider> store;

    using Operations = std::map<QString, std::function<QCoro::Task<StoreResult>()>>;
    // Starts the operation named `name` among `operations` and answers whether its awaited result
    // is done or queued; an unknown name stops the test run.
    static bool runNamed(const QString& name, const Operations& operations) {
        return QCoro::waitFor(startNamed(name, operations)).ok();
    }
    // Starts the operation named `name` among `operations`; an unknown name stops the test run.
    static QCoro::Task<StoreResult> startNamed(const QString& name, const Operations& operations) {
        const auto found = operations.find(name);
        if (found == operations.end())
            qFatal("unknown operation %s", qPrintable(name));
        return found->second();
    }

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
        lists.reset();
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
    bool lastFetchDone(const QString& key) {
        const JsonPtr list = LocalStorage::getCachedData(key);
        return list && *list == Json::array({Json{{"id", "fresh"}}});
    }

    // ---- The operation runner ----
    // A table of operations names, per row, the request the operation sends ("method" and "path"
    // text, "body" JSON text; "null" for none) and the description of the one entry it queues when
    // offline ("queueText"; empty for an operation that is never queued). Add these columns with
    // `operationColumns()`, or by name among the test's own.
    static void operationColumns() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("queueText");
    }
    struct OperationCase {
        QString method;
        QString path;
        Json body; // null: the request has no body to compare
        QString queueText;
    };
    // The running row of an operation table.
    static OperationCase currentOperation() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, queueText);
        return {method, path, body.isEmpty() ? Json() : Json::parse(body.toStdString()), queueText};
    }

    // What a test adds around each run of the runner; every hook is optional.
    struct OperationHooks {
        std::function<void()> prepare = {};      // before each run, on the fresh store (cache the lists)
        std::function<void()> afterDone = {};    // after the accepted run (wait for the module's fetch)
        std::function<void()> afterRefused = {}; // after the refused run (the cache as it was)
        std::function<void()> afterOffline = {}; // after the offline run
    };
    using Operation = std::function<QCoro::Task<StoreResult>()>;

    static constexpr int refusalStatus = 409;
    static QString refusalText() { return QStringLiteral("Refused by the school server"); }

    // Runs the current row's operation three times, each on a fresh store:
    // - online, the server accepting: done; the server got exactly the row's request (the body in
    //   member order) and nothing else that changes, and nothing is queued;
    // - online, the server refusing (`refusalStatus`, `refusalText()`): refused with that message and
    //   status, also in `errorMessage()`; the one request was sent and nothing is queued;
    // - offline: queued as the row's one entry (method, endpoint, payload, description) with nothing
    //   sent; or, for an operation never queued, refused with a message and nothing queued.
    void verifyOperation(const Operation& run) { verifyOperation(run, OperationHooks()); }
    void verifyOperation(const Operation& run, const OperationHooks& hooks) {
        const OperationCase c = currentOperation();
        const QString request = c.method + u' ' + c.path;

        QVERIFY(_fresh(hooks));
        const StoreResult done = QCoro::waitFor(run());
        QVERIFY2(done.isDone(), qPrintable(QStringLiteral("online: ") + done.message));
        QCOMPARE(changesSent(), QStringList{request});
        _verifyBody(c);
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 0);
        if (hooks.afterDone)
            hooks.afterDone();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(_fresh(hooks));
        server().on(c.method.toLatin1(), c.path,
                    ScriptedResponse::json(refusalStatus, Json{{"message", toStd(refusalText())}}));
        const StoreResult refused = QCoro::waitFor(run());
        QVERIFY(refused.isRefused());
        QCOMPARE(refused.message, refusalText());
        QCOMPARE(refused.status, refusalStatus);
        QCOMPARE(store->errorMessage(), refusalText());
        QCOMPARE(changesSent(), QStringList{request});
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 0);
        if (hooks.afterRefused)
            hooks.afterRefused();
        if (QTest::currentTestFailed())
            return;

        QVERIFY(_fresh(hooks));
        cutNetwork();
        const StoreResult offline = QCoro::waitFor(run());
        const auto entries = LocalStorage::getSyncQueue();
        if (c.queueText.isEmpty()) {
            QVERIFY(offline.isRefused());
            QVERIFY(!offline.message.trimmed().isEmpty());
            QCOMPARE(int(entries.size()), 0);
        } else {
            QVERIFY2(offline.isQueued(), qPrintable(QStringLiteral("offline: ") + offline.message));
            QCOMPARE(int(entries.size()), 1);
            QCOMPARE(entries[0]["method"], Json(toStd(c.method)));
            QCOMPARE(entries[0]["endpoint"], Json(toStd(c.path)));
            if (!c.body.is_null())
                QCOMPARE(QString::fromStdString(entries[0]["payload"].dump()),
                         QString::fromStdString(c.body.dump()));
            QCOMPARE(entries[0]["description"], Json(toStd(c.queueText)));
            QCOMPARE(changesSent(), QStringList());
        }
        if (hooks.afterOffline)
            hooks.afterOffline();
    }

    // Requests other than GET, as "METHOD path".
    QStringList changesSent() {
        QStringList result;
        for (const auto& request : server().requests())
            if (request.method != "GET")
                result << QString::fromLatin1(request.method) + u' ' + request.path;
        return result;
    }

    // Serves `collections` like a real server (see ListServer) until the next setUp.
    ListServer& serveLists(ListServer::Collections collections) {
        lists = std::make_unique<ListServer>(server(), std::move(collections));
        return *lists;
    }
    std::unique_ptr<ListServer> lists;

private:
    bool _fresh(const OperationHooks& hooks) {
        tearDown();
        if (!setUp())
            return false;
        if (hooks.prepare)
            hooks.prepare();
        return !QTest::currentTestFailed();
    }
    void _verifyBody(const OperationCase& c) {
        if (c.body.is_null() || c.method == QLatin1String("DELETE"))
            return;
        const auto sent = server().requests(c.method.toLatin1(), c.path);
        QVERIFY(!sent.isEmpty());
        QCOMPARE(QString::fromStdString(sent.first().json().dump()), QString::fromStdString(c.body.dump()));
    }
};
