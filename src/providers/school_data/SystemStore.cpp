/*
 * Serves the school settings and the records bin from the cache or the server, and sends changes
 * to the settings. Both kinds of change run through one helper, which posts once, fetches the
 * settings again on success and only then answers, so callers wait for both requests.
 */
#include "providers/school_data/SystemStore.h"

#include "core/storage/CacheKeys.h"
#include "providers/school_data/DirectRequests.h"
#include "providers/school_data/StoreEngine.h"

#include <QPointer>

const QString SystemStore::offlineText =
    QStringLiteral("You are offline. School settings need a connection to the server; nothing was changed.");

JsonPtr SystemStore::settings() const {
    return DirectRequests::cachedObject(CacheKeys::systemSettings);
}
JsonPtr SystemStore::bin() const {
    return DirectRequests::cachedObject(CacheKeys::systemBin);
}

QCoro::Task<StoreView> SystemStore::fetchSettings() {
    return DirectRequests::view(_engine, CacheKeys::systemSettings, QStringLiteral("/system/settings"));
}

QCoro::Task<StoreView> SystemStore::fetchBin() {
    return DirectRequests::view(_engine, CacheKeys::systemBin, QStringLiteral("/system/bin"));
}

QCoro::Task<StoreResult> SystemStore::_change(QString path, Json body) {
    // Guards the engine across the awaits: it may be destroyed while a request is under way, so it
    // is checked again after each one before `_engine` is used.
    QPointer<StoreEngine> self = _engine.guard();
    ApiResponse answer;
    StoreResult result = co_await DirectRequests::send(_engine, "POST", std::move(path), std::move(body),
                                                       offlineText, &answer);
    // A refused change keeps the message that `send` put in the result.
    if (result.isDone())
        result.message = answer.message;
    if (self && result.isDone()) {
        const StoreView fresh = co_await fetchSettings();
        // Listeners are told only when the server answered the second request. The change's own
        // result stands either way.
        if (self && !fresh.fromCache)
            _engine.notify();
    }
    co_return result;
}

QCoro::Task<StoreResult> SystemStore::saveSettings(Json settings) {
    return _change(QStringLiteral("/system/settings"), std::move(settings));
}

QCoro::Task<StoreResult> SystemStore::toggleLoginOtp(QString key, bool enabled) {
    Json body = Json::object();
    body["key"] = toStd(key);
    body["enabled"] = enabled ? 1 : 0;
    return _change(QStringLiteral("/system/settings/toggle-otp"), std::move(body));
}
