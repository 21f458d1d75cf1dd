#pragma once

#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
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
        const auto found = operations.find(name);
        if (found == operations.end())
            qFatal("unknown operation %s", qPrintable(name));
        return QCoro::waitFor(found->second()).ok();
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
        QCOMPARE(int(LocalStorage::getSyncQueue().size()), 0);
        QCOMPARE(server().requests("GET", refetchPath).size(), 1);
    }
};
