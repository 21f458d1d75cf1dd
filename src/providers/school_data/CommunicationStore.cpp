/*
 * Turns each messaging request into one direct server call or a read of the local cache, with no
 * state of its own beyond the shared engine. Reads go through the network-first view helper under
 * fixed cache keys, and the synchronous getters read the same keys back. Changes go through the
 * send helper, which refuses them when offline. An accepted template change or credit request then
 * fetches its view again, and the engine is notified once more only if that fetch was answered by
 * the server.
 */
#include "providers/school_data/CommunicationStore.h"

#include "core/constants/ApiConstants.h"
#include "core/storage/CacheKeys.h"
#include "providers/school_data/DirectRequests.h"
#include "providers/school_data/StoreEngine.h"

#include <QPointer>

namespace {

const QString kLogsPath = QStringLiteral("/communication/logs");
const QString kTemplatesPath = QStringLiteral("/communication/templates");
const QString kCreditsPath = QStringLiteral("/communication/credits");

} // namespace

const QString CommunicationStore::offlineText = QStringLiteral(
    "You are offline. Messages, templates and credit requests need a connection to the server; "
    "nothing was sent.");
const QString CommunicationStore::noIdText =
    QStringLiteral("This template has no id on the server. Refresh the list and try again.");

JsonPtr CommunicationStore::credits() const {
    return DirectRequests::cachedObject(CacheKeys::communicationCredits);
}
// The cached value may be a bare list or a view object that holds the list as a member; both give
// the same result here.
JsonPtr CommunicationStore::templates() const {
    return DirectRequests::cachedList(CacheKeys::communicationTemplates, "templates");
}
JsonPtr CommunicationStore::logs() const {
    return DirectRequests::cachedList(CacheKeys::communicationLogs, "logs");
}

QCoro::Task<StoreView> CommunicationStore::fetchSendData() {
    return DirectRequests::view(_engine, CacheKeys::communicationSendData,
                                QStringLiteral("/communication/send-data"));
}

// `answer` is written after the request has been awaited, so the caller must keep its target alive
// until the task has finished.
QCoro::Task<StoreResult> CommunicationStore::sendMessage(Json request, Json* answer) {
    ApiResponse response;
    const StoreResult result = co_await DirectRequests::send(
        _engine, "POST", QStringLiteral("/communication/send"), std::move(request), offlineText, &response);
    // Only an accepted send hands over the reply. A refusal leaves null, so an error body cannot
    // be mistaken for delivery totals.
    if (answer)
        *answer = result.isDone() ? std::move(response.data) : Json();
    co_return result;
}

QCoro::Task<StoreView> CommunicationStore::fetchTemplates() {
    return DirectRequests::view(_engine, CacheKeys::communicationTemplates, kTemplatesPath);
}

QCoro::Task<StoreResult> CommunicationStore::_templateChange(QByteArray method, QString path,
                                                             std::optional<Json> body) {
    // The engine can be destroyed while the request is in flight. The guard is therefore tested
    // after each await, before this store or the engine is touched again.
    QPointer<StoreEngine> self = _engine.guard();
    const StoreResult result = co_await DirectRequests::send(_engine, std::move(method), std::move(path),
                                                             std::move(body), offlineText);
    if (self && result.isDone()) {
        const StoreView fresh = co_await fetchTemplates();
        // The send helper has already notified, but at that moment the cache still held the old
        // templates. This second notification follows a fresh list; a fetch that fell back to the
        // cache brings nothing new to show.
        if (self && !fresh.fromCache)
            _engine.notify();
    }
    co_return result;
}

QCoro::Task<StoreResult> CommunicationStore::createTemplate(Json body) {
    return _templateChange("POST", kTemplatesPath, std::move(body));
}

QCoro::Task<StoreResult> CommunicationStore::updateTemplate(Json id, Json body) {
    // The id becomes part of the request path, so it is checked before any path is built and
    // nothing is sent without one.
    if (!StoreEngine::isRecordId(id)) {
        _engine.begin();
        co_return _engine.refuse(noIdText);
    }
    co_return co_await _templateChange("PUT", ApiConstants::communicationTemplateItem(id), std::move(body));
}

QCoro::Task<StoreResult> CommunicationStore::deleteTemplate(Json id) {
    if (!StoreEngine::isRecordId(id)) {
        _engine.begin();
        co_return _engine.refuse(noIdText);
    }
    co_return co_await _templateChange("DELETE", ApiConstants::communicationTemplateItem(id), std::nullopt);
}

QCoro::Task<StoreView> CommunicationStore::fetchCredits() {
    return DirectRequests::view(_engine, CacheKeys::communicationCredits, kCreditsPath);
}

QCoro::Task<StoreResult> CommunicationStore::requestCredits(QString channel, qint64 credits, QString reason) {
    Json body = Json::object();
    body["channel"] = toStd(channel);
    body["requested_credits"] = credits;
    const QString trimmed = reason.trimmed();
    // A blank reason is sent as null, not as an empty text: "  " becomes null, while " exam week "
    // becomes "exam week".
    body["reason"] = trimmed.isEmpty() ? Json() : Json(toStd(trimmed));
    QPointer<StoreEngine> self = _engine.guard();
    const StoreResult result = co_await DirectRequests::send(
        _engine, "POST", QStringLiteral("/communication/credits/request"), std::move(body), offlineText);
    if (self && result.isDone()) {
        const StoreView fresh = co_await fetchCredits();
        if (self && !fresh.fromCache)
            _engine.notify();
    }
    co_return result;
}

QCoro::Task<StoreView> CommunicationStore::fetchLogs(LogFilters filters) {
    QList<std::pair<QString, QString>> pairs;
    if (!filters.type.isEmpty())
        pairs.append({QStringLiteral("type"), filters.type});
    if (!filters.category.isEmpty())
        pairs.append({QStringLiteral("category"), filters.category});
    if (!filters.status.isEmpty())
        pairs.append({QStringLiteral("status"), filters.status});
    // Form-encoded, as a query map is (a space as "+").
    const QString path = DirectRequests::withQuery(kLogsPath, pairs, true);
    // The query text itself tells the filtered views apart. With type "sms" and status "failed"
    // the path ends in "?type=sms&status=failed"; skipping the base path and the "?" leaves the
    // suffix "_type=sms&status=failed". The pairs are added in a fixed order, so equal filters
    // give an equal key.
    const QString key = pairs.isEmpty()
                            ? CacheKeys::communicationLogs
                            : CacheKeys::communicationLogs + u'_' + path.mid(kLogsPath.size() + 1);
    return DirectRequests::view(_engine, key, path);
}
