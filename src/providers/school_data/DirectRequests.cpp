/*
 * Sends a change once or refuses it at once when offline, passes view requests to the engine's
 * network-first fetch, and reads cached views back without copying them. The functions keep no
 * request state: the caller's engine carries the busy and error state, so a change runs through
 * begin, notify, send, finish and notify in that order.
 */
#include "providers/school_data/DirectRequests.h"

#include "core/network/ApiClient.h"
#include "providers/school_data/StoreEngine.h"

#include <QPointer>
#include <QUrl>

namespace DirectRequests {

QCoro::Task<StoreResult> send(StoreEngine& engine, QByteArray method, QString path, std::optional<Json> body,
                              QString offlineText, ApiResponse* answer) {
    engine.begin();
    if (!engine.isOnline())
        co_return engine.refuse(offlineText);
    engine.notify();
    QPointer<StoreEngine> self = engine.guard();
    ApiResponse response = co_await engine.sendOnce(std::move(method), std::move(path), std::move(body));
    StoreResult result = StoreEngine::outcomeOf(response);
    // The outcome is read from the response first, because this move empties it.
    if (answer)
        *answer = std::move(response);
    // If the engine was destroyed during the request, the caller still gets the outcome, but
    // nothing is recorded or notified.
    if (!self)
        co_return result;
    result = engine.finish(std::move(result));
    engine.notify();
    co_return result;
}

QCoro::Task<StoreView> view(StoreEngine& engine, QString key, QString path) {
    return engine.fetchView(std::move(key), std::move(path), true, nullptr);
}

QString withQuery(const QString& path, const QList<std::pair<QString, QString>>& pairs, bool spaceAsPlus) {
    if (pairs.isEmpty())
        return path;
    const auto encoded = [spaceAsPlus](const QString& text) {
        if (!spaceAsPlus)
            return QString::fromLatin1(QUrl::toPercentEncoding(text));
        // Splitting at spaces before encoding keeps a real plus sign distinct from a space: "a
        // b+c" becomes "a+b%2Bc".
        QStringList words;
        for (const QString& word : text.split(u' '))
            words << QString::fromLatin1(QUrl::toPercentEncoding(word));
        return words.join(u'+');
    };
    QStringList query;
    for (const auto& [name, value] : pairs)
        query << encoded(name) + u'=' + encoded(value);
    return path + u'?' + query.join(u'&');
}

JsonPtr cachedObject(const QString& key) {
    static const JsonPtr empty = std::make_shared<const Json>(Json::object());
    const JsonPtr view = StoreEngine::cachedView(key);
    return view ? view : empty;
}

JsonPtr cachedList(const QString& key, const char* member) {
    static const JsonPtr empty = std::make_shared<const Json>(Json::array());
    const JsonPtr value = LocalStorage::getCachedData(key);
    if (value && value->is_array())
        return value;
    const JsonPtr view = StoreEngine::cachedView(key);
    if (!view)
        return empty;
    const auto list = view->find(member);
    if (list == view->end() || !list->is_array())
        return empty;
    // The returned pointer aims at the member but shares ownership of the whole view, so the list
    // stays valid without being copied.
    return JsonPtr(view, &*list);
}

} // namespace DirectRequests
