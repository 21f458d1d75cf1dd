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

namespace store_test {

inline Json cached(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    return value ? *value : Json();
}

inline Json parse(const QByteArray& text) {
    return Json::parse(text.toStdString());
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
};

} // namespace store_test
