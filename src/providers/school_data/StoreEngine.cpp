/*
 * Keeps cached record lists in step with the server while they are edited, online or offline. A
 * change is first written to the cached list as pending, then handed to SyncService, whose
 * delivery tells whether it was sent, refused, left waiting or not stored. The engine then puts
 * the answered record in place, takes the change back or leaves it pending. Effects on other
 * cached lists and views go through similar copy and write steps. Long lists are copied on another
 * thread, so the create, update and delete coroutines hold a QPointer to the engine and test it
 * after waiting.
 */
#include "providers/school_data/StoreEngine.h"

#include "core/constants/ApiConstants.h"
#include "core/json/Record.h"
#include "core/json/RecordList.h"
#include "core/json/TreeRelease.h"
#include "core/network/ApiClient.h"
#include "core/network/NetworkInfo.h"
#include "core/result/ImportOutcome.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/CacheShapes.h"
#include "core/storage/ChangeEffects.h"
#include "core/storage/ListChanges.h"
#include "core/storage/LocalIds.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"
#include "core/utils/Clock.h"
#include "core/utils/PreparedList.h"
#include "services/PendingChanges.h"

#include <QDebug>
#include <QFuture>
#include <QSet>
#include <QUrl>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>

// Given when a change names a local id whose creation is no longer queued, and by sendOnce for any
// local id still unresolved, since a direct action has no queue to wait in.
const QString StoreEngine::notOnServerYetText =
    QStringLiteral("This record has not reached the server yet. Try again after the next sync.");
const QString StoreEngine::offlineViewText =
    QStringLiteral("You are offline, so the server was not asked for this view.");
const QString StoreEngine::noViewText = QStringLiteral("The server's answer holds no view.");
const QString StoreEngine::noIdText =
    QStringLiteral("This record has no id, so the change cannot be sent to the server.");

namespace {

// Works on top-level members. A name the record lacks is passed over, so one list of secret names
// serves full records and partial changes alike.
void removeMembers(Json& record, const QStringList& names) {
    if (!record.is_object())
        return;
    for (const QString& name : names)
        record.erase(toStd(name));
}

// `base` with every member of `overlay` laid over it.
Json overlaid(Json base, const Json& overlay) {
    // The base is a copy, so the caller's record stays as it was. {"id":7,"name":"A"} under
    // {"name":"B"} gives {"id":7,"name":"B"}; a nested object in the overlay replaces the old one
    // whole, without merging.
    if (!base.is_object())
        base = Json::object();
    if (overlay.is_object())
        for (const auto& [key, value] : overlay.items())
            base[key] = value;
    return base;
}

// The reply's record: its "data" member when it has one.
Json* unwrapped(Json& data) {
    // The pointer leads into the reply itself, so it is good only while the reply lives and the
    // caller may move the record out. {"data":{"id":7}} gives the inner {"id":7}; a bare {"id":7}
    // gives itself.
    if (data.is_object()) {
        const auto it = data.find("data");
        if (it != data.end())
            return &*it;
    }
    return &data;
}

// A record this machine made and the server has not confirmed yet.
bool isPendingRecord(const Json& record) {
    if (!record.is_object())
        return false;
    const auto it = record.find("is_offline_pending");
    // The type is tested before the value is read. A missing flag, or one that is not a boolean,
    // counts as confirmed.
    return it != record.end() && it->is_boolean() && it->get<bool>();
}

// A view answer as the sync would cache it under `key` (its "data" member when it has one) has the
// form that key holds; keys without a known form take any object.
bool viewHasShape(const Json& answer, const QString& key) {
    const std::optional<DataShape> shape = CacheKeys::shapeOf(key);
    if (!shape)
        return true;
    const auto data = answer.find("data");
    return shape->accepts(data != answer.end() ? *data : answer);
}

// An empty list where `key` holds one object is the empty object, as the answer or its "data".
void settleView(Json& answer, const QString& key) {
    CacheKeys::settleShape(key, answer);
    if (answer.is_object())
        if (const auto data = answer.find("data"); data != answer.end())
            CacheKeys::settleShape(key, *data);
}

QString failureText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

StoreEngine::StoreEngine(SyncService& syncService, QObject* parent)
    : QObject(parent)
    , _syncService(syncService) {
    // Signal tied to signal: listeners of the engine also hear the changes that SyncService
    // announces by itself.
    connect(&_syncService, &SyncService::changed, this, &StoreEngine::changed);
}

StoreEngine::~StoreEngine() = default;

bool StoreEngine::isOnline() const {
    return NetworkInfo::instance().isConnected();
}

// ---- Reading ----

JsonPtr StoreEngine::safeList(const JsonPtr& value) {
    return RecordList::of(value);
}

JsonPtr StoreEngine::list(const QString& key) const {
    // Callers such as updateTargetId use the result without a null check, so safeList has to
    // answer with a list even when nothing is cached under the key.
    return safeList(cached(key));
}

JsonPtr StoreEngine::cachedView(const QString& key) {
    const JsonPtr value = LocalStorage::getCachedData(key);
    if (!value || !value->is_object())
        return nullptr;
    const auto data = value->find("data");
    // The returned pointer aims at the inner object but shares ownership of the whole cached
    // value. Nothing is copied, and the view stays valid after the cache has replaced its entry.
    if (data != value->end() && data->is_object())
        return JsonPtr(value, &*data);
    return value;
}

namespace {

StoreResult storageRefusal() {
    // Read straight after the failed write, before another storage call can change the last error.
    const QString reason = LocalStorage::lastError();
    return StoreResult::refused(
        reason.isEmpty() ? QStringLiteral("The change could not be saved on this computer.") : reason);
}

} // namespace

StoreResult StoreEngine::write(const QString& key, Json value) {
    if (_syncService.setCached(key, std::move(value)))
        return StoreResult::done();
    return storageRefusal();
}

JsonPtr StoreEngine::stored(const QString& key) {
    return LocalStorage::getCachedData(key);
}

StoreResult StoreEngine::keep(const QString& key, Json value) {
    // Goes to LocalStorage itself, where write goes through SyncService::setCached.
    if (LocalStorage::setCachedData(key, std::move(value)))
        return StoreResult::done();
    return storageRefusal();
}

void StoreEngine::forget(const QString& key) {
    LocalStorage::removeCachedData(key);
}

void StoreEngine::forgetWhere(const std::function<bool(const QString&)>& drop) {
    LocalStorage::removeCachedDataWhere(drop);
}

std::optional<QString> StoreEngine::schoolName() {
    return LocalStorage::getSchoolName();
}

std::optional<Json> StoreEngine::school() {
    return LocalStorage::getSchool();
}

void StoreEngine::restore(const QString& key, const JsonPtr& before) {
    // A null pointer means the key held nothing before the change. Removing the entry brings that
    // state back, which storing an empty list would not.
    if (before)
        LocalStorage::setCachedData(key, before);
    else
        LocalStorage::removeCachedData(key);
}

// ---- Results ----

void StoreEngine::note(const StoreResult& result) {
    // Results that are done or queued leave the message as it is; just a refusal replaces it.
    if (result.isRefused())
        _errorMessage = result.message;
}

StoreResult StoreEngine::finish(StoreResult result) {
    note(result);
    return result;
}

StoreResult StoreEngine::refuse(const QString& message, int status) {
    // Differs from finish by also announcing the change, so it suits early exits that do not reach
    // an emit further down.
    StoreResult result = finish(StoreResult::refused(message, status));
    Q_EMIT changed();
    return result;
}

// ---- Ids ----

QString StoreEngine::idText(const Json& id) {
    // Text is taken as it is because dump() would put quotes around it. The id "7" and the number
    // 7 both become 7, and null becomes an empty text.
    if (id.is_string())
        return toQString(id.get<std::string>());
    if (id.is_null())
        return {};
    return toQString(id.dump());
}

// Null equals nothing, not even another null; otherwise two records without an id would be taken
// for the same one in the list searches.
bool StoreEngine::idEquals(const Json& a, const Json& b) {
    if (a.is_null() || b.is_null())
        return false;
    // Two numbers or two texts are equal only by value: no text to make (a list is searched this way).
    if ((a.is_number() && b.is_number()) || (a.is_string() && b.is_string()))
        return a == b;
    // Mixed types are compared as text, so the number 7 in a cached record matches the text "7"
    // from a payload.
    return a == b || idText(a) == idText(b);
}

QString StoreEngine::encodedId(const Json& id) {
    // Encoding keeps the id a single path segment: "a/b" becomes "a%2Fb" and cannot split the
    // path. The encoded form is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(idText(id)));
}

QString StoreEngine::recordPath(const QString& collection, const Json& id) {
    return collection + u'/' + encodedId(id);
}

bool StoreEngine::isLocalId(const Json& id) {
    return LocalIds::isLocalId(id);
}

bool StoreEngine::isRecordId(const Json& id) {
    return ApiConstants::isSegmentId(id);
}

// Tells whether an id that reads like a local one really is local, as a server id may have the
// same form. The cheap tests come first: the form, then a queued creation, then the pending flag.
// The whole queue is read just for pending records that are left. A pending record with an empty
// queue is local; one named by a queued update is the server's.
bool StoreEngine::_isLocalRecordId(const Json& id, const Json& record) const {
    if (!isLocalId(id))
        return false;
    const QString text = idText(id);
    if (_syncService.findQueuedCreation(text))
        return true;
    // Made here but its creation is gone (answered without an id): still pending, and no queued
    // change names it. A server record changed offline is pending too, but its change names it.
    if (!isPendingRecord(record))
        return false;
    for (const auto& queued : LocalStorage::getSyncQueueEntries()) {
        const Json& entry = queued.entry;
        // An entry without a text endpoint is read with an empty path, so its payload is still
        // searched for the id.
        const auto endpoint = entry.find("endpoint");
        const QString path = endpoint != entry.end() && endpoint->is_string()
                                 ? toQString(endpoint->get<std::string>())
                                 : QString();
        if (LocalIds::named(path, entry.value("payload", Json())).contains(text))
            return false;
    }
    return true;
}

QString StoreEngine::nextLocalId(const Json& records) {
    // Ids are gathered from the list and from the whole queue, since a queued creation may belong
    // to another list and still hold the number that would be picked here.
    QSet<QString> used;
    for (const Json& record : records)
        if (isLocalRecord(record))
            used.insert(idText(record["id"]));
    for (const Json& entry : LocalStorage::getSyncQueue())
        if (entry.contains("local_id"))
            used.insert(idText(entry["local_id"]));
    // The clock gives the first candidate and the loop steps over taken ones. At 1000, with
    // loc_1000 and loc_1001 in use, the answer is loc_1002, so records made within one millisecond
    // still differ.
    qint64 number = Clock::currentMSecsSinceEpoch();
    while (used.contains(QStringLiteral("loc_") + QString::number(number)))
        ++number;
    return QStringLiteral("loc_") + QString::number(number);
}

bool StoreEngine::isLocalRecord(const Json& record) {
    return record.is_object() && record.contains("id") && isLocalId(record["id"]);
}

QString StoreEngine::fieldText(const Json& payload, std::initializer_list<const char*> keys,
                               const QString& missing) {
    if (!payload.is_object())
        return missing;
    // The first key with a value other than null wins, even if that value is an empty text. For
    // keys title and name, {"title":null,"name":"Ann"} gives Ann; `missing` is returned when no
    // key has a value.
    for (const char* key : keys) {
        const auto it = payload.find(key);
        if (it == payload.end() || it->is_null())
            continue;
        return it->is_string() ? toQString(it->get<std::string>()) : Record::textOf(*it, QString());
    }
    return missing;
}

// ---- Module fetches ----

namespace {

// Awaits a started module fetch, then notifies unless the engine is gone.
QCoro::Task<void> notifyAfter(QPointer<StoreEngine> engine, QCoro::Task<void> fetch) {
    // The fetch can outlast the engine. The QPointer turns null when the engine is destroyed, and
    // the signal is then skipped.
    co_await std::move(fetch);
    if (engine)
        Q_EMIT engine->changed();
}

} // namespace

// Not a coroutine: GCC 12 instruments a member-pointer call on a member inside a coroutine body
// (-fsanitize=vptr) with the frame in place of `this`, so the fetcher is called here.
QCoro::Task<void> StoreEngine::fetchModule(Fetcher fetcher) {
    const QPointer<StoreEngine> self(this);
    return notifyAfter(self, (_syncService.*fetcher)());
}

void StoreEngine::triggerModuleRefresh(const QString& cacheKey) {
    // Keys are matched by their beginning and the first match ends the search: "staff_leaves" and
    // "staff_roles" both start the staff fetch. The finance and fees keys share one fetcher. A key
    // that matches no row starts nothing.
    static const std::pair<const char*, Fetcher> table[] = {
        {"academics", &SyncService::fetchAcademicsData}, {"students", &SyncService::fetchStudentsData},
        {"staff", &SyncService::fetchStaffData},         {"fees", &SyncService::fetchFeesData},
        {"finance", &SyncService::fetchFeesData},        {"exams", &SyncService::fetchExamsData},
        {"library", &SyncService::fetchLibraryData},     {"dashboard", &SyncService::fetchDashboardData},
    };
    for (const auto& [prefix, fetcher] : table) {
        if (cacheKey.startsWith(QLatin1String(prefix))) {
            // The fetch is started and not awaited, so the caller goes on at once. Tying it to
            // `this` keeps the callback from running on a destroyed engine.
            QCoro::connect(fetchModule(fetcher), this, [this] { Q_EMIT changed(); });
            return;
        }
    }
}

// ---- Queue and direct actions ----

StoreEngine::LocalRefs StoreEngine::_followLocalIds(QString& endpoint, Json& payload,
                                                    const QStringList& serverIds) const {
    // Endpoint and payload are passed by reference so that local ids with a known server id can be
    // replaced in them. What remains pending decides the verdict: nothing left means send, left
    // ids with queued creations mean queue, and otherwise the change is refused. Ids in serverIds
    // are to be taken as the server's even if they read like local ones.
    const QStringList pending = _syncService.followServerIds(endpoint, payload, serverIds);
    if (pending.isEmpty())
        return LocalRefs::send;
    return _syncService.creationsQueued(pending) ? LocalRefs::queue : LocalRefs::refuse;
}

QCoro::Task<ApiResponse> StoreEngine::sendOnce(QByteArray method, QString path, std::optional<Json> body) {
    // Works on a copy, so that a request without a body still goes out without one after the ids
    // have been followed.
    Json named = body ? *body : Json();
    // A queue verdict stops the request too: this path sends at once or not at all. Status 0 marks
    // an answer that did not come from the server.
    if (_followLocalIds(path, named) != LocalRefs::send)
        co_return ApiResponse{false, 0, Json(), notOnServerYetText};
    if (body)
        body = std::move(named);
    if (method == "POST")
        co_return co_await ApiClient::post(path, body,
                                           SyncService::idempotencyHeaders(SyncService::newIdempotencyKey()));
    if (method == "PUT")
        co_return co_await ApiClient::put(path, body);
    if (method == "DELETE")
        co_return co_await ApiClient::remove(path);
    co_return co_await ApiClient::get(path);
}

StoreResult StoreEngine::outcomeOf(const ApiResponse& response, bool recordNeeded) {
    if (!response.success)
        return StoreResult::refused(response.message, response.statusCode);
    return response.unreadSuccess(recordNeeded) ? StoreResult::doneUnread(response.statusCode)
                                                : StoreResult::done(response.statusCode);
}

StoreResult StoreEngine::resultOf(const SyncService::Delivery& delivery, bool recordNeeded) {
    using State = SyncService::Delivery::State;
    // notStored has a reason but no answer, and waiting may have been sent without confirmation.
    // Sent and refused leave the switch together, because outcomeOf tells them apart by the
    // answer's success flag.
    switch (delivery.state) {
    case State::notStored:
        return StoreResult::refused(delivery.reason);
    case State::waiting:
        return delivery.unconfirmed ? StoreResult::queuedUnconfirmed(delivery.answer.statusCode)
                                    : StoreResult::queued();
    case State::sent:
    case State::refused:
        break;
    }
    return outcomeOf(delivery.answer, recordNeeded);
}

QCoro::Task<SyncService::Delivery> StoreEngine::_deliver(QString description, QString endpoint,
                                                         QString method, Json payload,
                                                         SyncService::MutationOptions options) {
    // Every delivery of this class passes through here, so _answerWaitMs applies to creates,
    // updates, deletes and plain posts alike.
    return _syncService.deliver(std::move(description), std::move(endpoint), std::move(method),
                                std::move(payload), std::move(options), _answerWaitMs);
}

QCoro::Task<StoreResult> StoreEngine::sendOrQueue(QString description, QString endpoint, Json body,
                                                  ApiResponse* sent, Json effects) {
    QPointer<StoreEngine> self(this);
    // Just a refuse verdict ends it. When the missing ids have queued creations, the change goes
    // on to deliver.
    if (_followLocalIds(endpoint, body) == LocalRefs::refuse)
        co_return finish(StoreResult::refused(notOnServerYetText));
    SyncService::MutationOptions options;
    // Copied rather than moved, as the same effects are shown on the cached data after the
    // delivery.
    options.effects = effects;
    const SyncService::Delivery delivery =
        co_await _deliver(description, endpoint, QStringLiteral("POST"), std::move(body), options);
    // With the engine gone, the result is made from the delivery alone: no error is recorded,
    // `sent` stays unfilled and no effects are shown.
    if (!self)
        co_return resultOf(delivery);
    StoreResult result = resultOf(delivery);
    // The caller's object must live until this task ends. It is filled for waiting and refused
    // deliveries as well, so a caller has to look at the result and not at the mere presence of an
    // answer.
    if (sent && delivery.state != SyncService::Delivery::State::notStored)
        *sent = delivery.answer;
    // Shown while it waits; once the server has it, as made.
    if (result.ok()) {
        co_await _showEffects(effects, result.isQueued());
        if (!self)
            co_return result;
    }
    co_return finish(std::move(result));
}

QCoro::Task<ImportResult> StoreEngine::importList(QString endpoint, Json body,
                                                  QCoro::Task<void> (SyncService::*refetch)()) {
    begin();
    Q_EMIT changed();
    QPointer<StoreEngine> self(this);
    const ApiResponse response = co_await sendOnce("POST", endpoint, body);
    ImportResult import;
    if (!response.success) {
        import.result = StoreResult::refused(response.message, response.statusCode);
        // The refusal reaches the caller even when the engine is gone; recording and announcing it
        // need the engine.
        if (self) {
            note(import.result);
            Q_EMIT changed();
        }
        co_return import;
    }
    import.result = outcomeOf(response);
    // An answer that could not be read has no counts or reasons to take, so the import is reported
    // without them.
    if (!import.result.answerUnread)
        ImportOutcome::readAnswer(response.data, import);
    if (!self)
        co_return import;
    // Awaited, unlike triggerModuleRefresh, so that the lists have been asked for again by the
    // time the caller gets the result.
    co_await fetchModule(refetch);
    if (self)
        Q_EMIT changed();
    co_return import;
}

QCoro::Task<ImportResult> StoreEngine::importRecords(QString endpoint, const char* member, Json records,
                                                     bool updateExisting, Fetcher refetch) {
    Json body = Json::object();
    // With member "staff" the body becomes {"staff":[...],"update_existing":true}.
    body[member] = std::move(records);
    body["update_existing"] = updateExisting;
    return importList(std::move(endpoint), std::move(body), refetch);
}

std::optional<int> StoreEngine::importedCount(const Json& answer) {
    // Goes through a throwaway ImportResult, so the count is found by the same reader as in
    // importList.
    ImportResult read;
    ImportOutcome::readAnswer(answer, read);
    return read.accepted;
}

QCoro::Task<StoreView> StoreEngine::fetchView(QString key, QString path, bool askServer,
                                              const char* logName) {
    // `asked` keeps what became of the question to the server. Each path that gives no server view
    // ends at the cached view below and carries this result along, so a caller can show old data
    // and still say why. It stays done when the server was not to be asked.
    StoreResult asked = StoreResult::done();
    // Known offline: the cache answers at once instead of waiting for the request's time-out.
    if (askServer && !isOnline()) {
        askServer = false;
        asked = StoreResult::refused(offlineViewText);
    }
    if (askServer) {
        try {
            // Taken before the wait, so that a cache emptied during the request can be noticed
            // afterwards.
            const quint64 generation = LocalStorage::cacheGeneration();
            ApiResponse response = co_await ApiClient::get(path);
            if (response.success)
                settleView(response.data, key);
            // The form is checked before anything is cached, so an unexpected answer cannot
            // replace a good cached view. A successful answer of the wrong form is reported with
            // noViewText and its own status.
            if (response.success && response.data.is_object() && viewHasShape(response.data, key)) {
                Json view = std::move(response.data);
                const auto data = view.find("data");
                if (data != view.end() && data->is_object()) {
                    // Moved out to a separate value first: `data` lives inside `view`, and
                    // assigning it straight to its own parent would overwrite the source during
                    // the move.
                    Json inner = std::move(*data);
                    view = std::move(inner);
                }
                // Changes still queued show their effects on the server's view too.
                view = PendingChanges::overFetched(key, std::move(view), SyncService::currentUserKey(),
                                                   SyncService::currentSchoolKey());
                auto shared = std::make_shared<const Json>(std::move(view));
                // A sign-out meanwhile dropped the cache: the view is the asking session's alone.
                if (LocalStorage::cacheGeneration() == generation)
                    LocalStorage::setCachedData(key, shared);
                co_return StoreView::fromServer(std::move(shared), response.statusCode);
            }
            asked = response.success ? StoreResult::refused(noViewText, response.statusCode)
                                     : StoreResult::refused(response.message, response.statusCode);
        } catch (const std::exception& e) {
            if (logName)
                qDebug().noquote() << QString::fromLatin1(logName) + QStringLiteral(" error: ") +
                                          failureText(e);
            asked = StoreResult::refused(failureText(e));
        }
    }
    co_return StoreView::cached(cachedView(key), std::move(asked));
}

StoreResult StoreEngine::unbuiltView(StoreResult asked, const std::exception& failure) {
    // An earlier refusal is kept, because it came first; the build's failure is reported just when
    // asking had gone well.
    return asked.isRefused() ? std::move(asked) : StoreResult::refused(failureText(failure));
}

QCoro::Task<StoreView> StoreEngine::builtView(StoreView fetched, std::function<Json()> build) {
    struct Built {
        JsonPtr view;
        std::optional<std::runtime_error> failure;
    };
    // Shared between the worker and this coroutine, so the result is handed over without copying a
    // large view. The error is kept by its text, as the caught exception ends with its handler.
    auto built = std::make_shared<Built>();
    // The future is named: a lambda temporary inside the co_await expression is not safe here.
    QFuture<void> work = runPrepared([built, build = std::move(build)] {
        try {
            built->view = std::make_shared<const Json>(build());
        } catch (const std::exception& e) {
            built->failure.emplace(e.what());
        }
    });
    co_await work;
    // A built view replaces the fetched one. After a failure the fetched view stays and its result
    // becomes a refusal.
    if (built->view)
        fetched.view = std::move(built->view);
    else if (built->failure)
        fetched.result = unbuiltView(std::move(fetched.result), *built->failure);
    co_return fetched;
}

// ---- Changes of cached lists ----

Json StoreEngine::updateTargetId(const QString& cacheKey, int index, const Json& payload) const {
    // A usable id in the payload goes before the one at the index, because the position may be out
    // of date. The id is returned by value, as the list that holds it may be released on return.
    // Null means neither place had one.
    if (payload.is_object()) {
        const auto it = payload.find("id");
        if (it != payload.end() && isRecordId(*it))
            return *it;
    }
    const JsonPtr records = list(cacheKey);
    if (index >= 0 && index < static_cast<long long>(records->size())) {
        const Json& record = (*records)[index];
        if (record.is_object()) {
            const auto it = record.find("id");
            if (it != record.end() && isRecordId(*it))
                return *it;
        }
    }
    return Json();
}

QCoro::Task<StoreResult> StoreEngine::wrappedUpdate(QString cacheKey, QString description, QString collection,
                                                    int index, Json payload, QStringList secretFields,
                                                    Json effects) {
    const Json id = updateTargetId(cacheKey, index, payload);
    Json body = payload;
    QString endpoint;
    if (!id.is_null()) {
        // The id is placed first and the payload's members are laid over it, so the body names its
        // record even when the caller sent just the changed fields.
        body = Json::object();
        body["id"] = id;
        if (payload.is_object())
            for (const auto& [key, value] : payload.items())
                body[key] = value;
        endpoint = recordPath(collection, id);
    } else {
        // Without an id the path ends in the position, such as /staff/3, as a marker for
        // genericUpdate. That method refuses when a record stands at that position, and otherwise
        // cuts the last segment off and creates in /staff. The position is not sent as an id.
        endpoint = collection + u'/' + QString::number(index);
    }
    co_return co_await genericUpdate(cacheKey, description, endpoint, index, std::move(body), secretFields,
                                     std::move(effects));
}

QCoro::Task<StoreResult> StoreEngine::genericCreate(QString cacheKey, QString description, QString endpoint,
                                                    Json payload, QStringList secretFields, Json effects,
                                                    Json derived) {
    // Runs in a fixed order: copy the list, put a pending record with a local id at the front,
    // deliver the POST, then settle by the outcome. A queued creation leaves the pending record, a
    // stored answer replaces it, and a creation that could not be stored brings the earlier list
    // back.
    begin();
    Q_EMIT changed();
    QPointer<StoreEngine> self(this);
    StoreResult result;
    try {
        // Thrown to the handler below, which turns it into a refusal with this text, so these
        // exits share the recording and announcing at the end.
        if (!payload.is_object())
            throw std::invalid_argument("The record to create is not an object.");
        if (_followLocalIds(endpoint, payload) == LocalRefs::refuse)
            throw std::invalid_argument(notOnServerYetText.toStdString());
        Json records = (co_await _copyOfList(cacheKey)).records;
        if (!self)
            co_return StoreResult::refused({});
        // The list as it stands when the copy was made (_copyOfList makes sure they agree).
        const HeldTree before{cached(cacheKey)};
        // Asked before delivery, so the queue text tells how things stood when the record was
        // made.
        const bool online = isOnline();
        const auto atFront = [](Json& list, Json record) { list.insert(list.begin(), std::move(record)); };
        const QString localId = nextLocalId(records);
        // The local id goes into a copy. The payload that is sent has no such id, and the server
        // gives its own.
        Json record = payload;
        record["id"] = toStd(localId);
        result = _writePending(cacheKey, records, std::move(record), secretFields, atFront);
        if (result.ok()) {
            SyncService::MutationOptions options;
            // Ties the queued request to the pending record; later updates and deletes find the
            // creation by this id.
            options.localId = localId;
            options.cacheKey = cacheKey;
            options.secretFields = secretFields;
            options.effects = effects;
            options.derived = std::move(derived);
            const QString queueText = online ? description : description + QStringLiteral(" (Offline)");
            SyncService::Delivery delivery =
                co_await _deliver(queueText, endpoint, QStringLiteral("POST"), payload, options);
            // True asks for an answer with a record, since the creation needs the server's id to
            // replace the local one.
            if (!self)
                co_return resultOf(delivery, true);
            result = resultOf(delivery, true);
            if (delivery.state == SyncService::Delivery::State::notStored) {
                // Not queued: the local record must not stay without its creation.
                restore(cacheKey, before.value);
            } else if (result.isQueued()) {
                co_await _showEffects(effects, true);
                if (!self)
                    co_return result;
            } else if (result.isDone()) {
                // Once the creation is answered, the local id leads to the server's. It is needed
                // below because a fetch during the wait may already have brought the server's
                // record into the list.
                const Json serverId = _syncService.serverIdOf(Json(toStd(localId)));
                if (result.answerUnread) {
                    // Answered with what is no JSON (a page, a cut body): not sent again, and no
                    // local copy is shown as made; the next fetch shows whether the server made it.
                    co_await _putBack(cacheKey, Json(toStd(localId)), Json());
                    if (!self)
                        co_return result;
                    triggerModuleRefresh(cacheKey);
                } else {
                    // The server's record takes the place of the local one.
                    Json now = (co_await _copyOfList(cacheKey)).records;
                    if (!self)
                        co_return result;
                    // Both forms are taken out before the answer goes in, so the record appears
                    // once. A list holding loc_5 and a fetched 7, with an answer for 7, ends with
                    // a single 7 at the front.
                    _withoutRecord(now, serverId);
                    _withoutRecord(now, Json(toStd(localId)));
                    // An empty optional means there was nothing to settle, and the delivery's own
                    // result stands. A value replaces it, for instance when the cache write
                    // failed.
                    if (auto settled =
                            _takeAnswer(delivery.answer, cacheKey, now, payload, secretFields, atFront))
                        result = std::move(*settled);
                    co_await _showEffects(effects, false);
                    if (!self)
                        co_return result;
                }
            }
            Q_EMIT changed();
        }
    } catch (const std::exception& e) {
        result = StoreResult::refused(failureText(e));
    }
    note(result);
    Q_EMIT changed();
    co_return result;
}

void StoreEngine::_withoutRecord(Json& records, const Json& id) {
    if (!records.is_array() || id.is_null())
        return;
    // Removes the first match and leaves the list as it was when there is none, so it may be
    // called for an id that might not be there.
    const auto found = std::find_if(records.begin(), records.end(), [&id](const Json& record) {
        return record.is_object() && record.contains("id") && idEquals(record["id"], id);
    });
    if (found != records.end())
        records.erase(found);
}

std::optional<StoreResult> StoreEngine::_takeAnswer(ApiResponse& response, const QString& cacheKey,
                                                    Json& records, Json fallback,
                                                    const QStringList& secretFields, const Placement& place) {
    // Shared by create and update, which differ in `place`. A failure with status 0 gives no value
    // and leaves the caller's result alone; any other failure becomes a refusal with the server's
    // message.
    if (!response.success) {
        if (response.statusCode == 0)
            return std::nullopt;
        return StoreResult::refused(response.message, response.statusCode);
    }
    Json* value = unwrapped(response.data);
    // An answer without the record's id ({} or a bare message) does not replace the record sent:
    // that stays, and waits for its id (from the module's next fetch) when it has none.
    const auto hasId = [](const Json& record) {
        const auto it = record.find("id");
        return it != record.end() && isRecordId(*it);
    };
    const bool answeredRecord = value->is_object() && hasId(*value);
    Json record = answeredRecord ? std::move(*value) : std::move(fallback);
    if (!record.is_object())
        record = Json::object();
    // Secrets are removed after the choice of record, so they stay out of the cache both from the
    // answer and from the payload used in its stead.
    removeMembers(record, secretFields);
    // An id in either record ends the pending state. A create answered with {} falls back to its
    // payload, has no id and stays pending; an answer of {"id":7} is stored as confirmed.
    record["is_offline_pending"] = !answeredRecord && !hasId(record);
    // Placed before the write, because the list is moved away by it.
    place(records, std::move(record));
    StoreResult written = write(cacheKey, std::move(records));
    if (!written.ok())
        return written;
    Q_EMIT changed();
    triggerModuleRefresh(cacheKey);
    return StoreResult::done(response.statusCode);
}

StoreResult StoreEngine::_writePending(const QString& cacheKey, Json& records, Json record,
                                       const QStringList& secretFields, const Placement& place) {
    // Secrets must be gone before the record enters the list, as the list goes to the cache as a
    // whole.
    removeMembers(record, secretFields);
    record["is_offline_pending"] = true;
    place(records, std::move(record));
    return write(cacheKey, std::move(records));
}

// One rule per cache key; setting another replaces it. A rule gets the whole list and may change
// other records than the one updated, which is why _writeReplacing does not note single changes
// for a list with a rule.
void StoreEngine::setUpdateRule(const QString& cacheKey, UpdateRule rule) {
    _updateRules.insert(cacheKey, std::move(rule));
}

void StoreEngine::_applyUpdateRule(const QString& cacheKey, Json& records, std::size_t position) const {
    const auto rule = _updateRules.constFind(cacheKey);
    // An empty rule may have been set, and calling it would fail.
    if (rule != _updateRules.cend() && *rule)
        (*rule)(records, position);
}

namespace {

// Below this many rows in each of its lists a view is copied at once; a view holding a longer
// list (an income page's whole school of receipts) is copied on the tree thread.
constexpr std::size_t kViewCopiedOnWorkerFrom = 2000;

// Lets go of a copy that was not kept, freeing it off this thread.
void dropCopy(Json& copy) {
    // Moved into a shared pointer first, since releaseOffThread takes its holder; the caller's
    // value must not be used afterwards.
    JsonPtr dropped = std::make_shared<const Json>(std::move(copy));
    releaseOffThread(dropped);
}

bool holdsLongList(const Json& view) {
    // One long list directly inside the view is enough: 1999 rows leave it short, 2000 make it
    // long. Lists nested deeper are not counted.
    for (const auto& [name, member] : view.items())
        if (member.is_array() && member.size() >= kViewCopiedOnWorkerFrom)
            return true;
    return false;
}

} // namespace

QCoro::Task<void> StoreEngine::_showEffects(Json effects, bool pending) {
    QPointer<StoreEngine> self(this);
    for (const QString& key : ChangeEffects::keys(effects)) {
        // A key with nothing cached has nothing to show the effect on, so it is skipped.
        JsonPtr value = cached(key);
        if (!value)
            continue;
        StoreResult written;
        if (value->is_array()) {
            // Only records of a list are changed, never the list as a view.
            if (!ChangeEffects::namesRecords(effects, key))
                continue;
            // Copied off this thread when big, and only the records the effects name are changed,
            // so that its holders remake those records only.
            // The list it replaces is let go off this thread (this may be its last holder then).
            releaseOffThread(value);
            ListCopy copy = co_await _copyOfList(key);
            if (!self)
                co_return;
            std::vector<std::size_t> touched;
            if (!ChangeEffects::apply(copy.records, effects, key, pending, &touched)) {
                // No record was changed, so the cached list stays and the copy is let go without a
                // write.
                dropCopy(copy.records);
                continue;
            }
            // `touched` tells the cache which records differ. False is right here because no
            // update rule runs on this path.
            written = _writeReplacing(key, std::move(copy.records), copy.source, std::move(touched), false);
        } else if (value->is_object()) {
            // A view: a copy of it changed, made off this thread when it holds a long list.
            Json changed;
            // The cached view may be replaced while the copy is made. The copy is kept just when
            // the cache still holds the very same object; otherwise it is dropped and the new view
            // is tried. A short view leaves the loop without a copy.
            while (value && value->is_object() && holdsLongList(*value)) {
                // A named future: a temporary holding a pointer inside a co_await is not safe here.
                QFuture<std::shared_ptr<Json>> work =
                    onTreeThread([value] { return std::make_shared<Json>(*value); });
                const std::shared_ptr<Json> copy = co_await work;
                if (!self)
                    co_return;
                if (cached(key) == value) {
                    changed = std::move(*copy);
                    break;
                }
                dropCopy(*copy);
                releaseOffThread(value);
                value = cached(key);
            }
            // During the wait the key may have lost its value or got a list, and neither can be
            // changed as a view.
            if (!value || !value->is_object())
                continue;
            // Still null when the loop made no copy, which means the view is short enough to copy
            // here.
            if (changed.is_null())
                changed = *value;
            if (!ChangeEffects::apply(changed, effects, key, pending)) {
                dropCopy(changed);
                continue;
            }
            written = write(key, std::move(changed));
            releaseOffThread(value);
        } else {
            continue;
        }
        // Logged and not returned: the change itself stands, and just its display on this key is
        // lacking.
        if (!written.ok())
            qDebug().noquote() << QStringLiteral("The change could not be shown on this computer: ") +
                                      written.message;
    }
}

Json StoreEngine::derivedMember(const Json& payload, const char* member, const char* from) {
    Json derived = Json::array();
    // Lists the local ids named inside a longer text, one entry for each, with the member they
    // stand in and the member to take the value from. A value that is itself a local id gives an
    // empty list, as does one that is not text.
    const Json& value = Record::value(payload, member);
    if (!value.is_string() || LocalIds::isLocalId(value))
        return derived;
    for (const QString& localId : LocalIds::named(QString(), value))
        derived.push_back(Json{{"member", member}, {"local_id", toStd(localId)}, {"from", from}});
    return derived;
}

QCoro::Task<StoreEngine::ListCopy> StoreEngine::_copyOfList(QString key) {
    // Below this many records a copy takes well under a millisecond.
    constexpr std::size_t copiedOnWorkerFrom = 2000;
    // The pointer as cached is kept beside the list made from it, because the check after the wait
    // compares it with what the cache holds then.
    JsonPtr stored = cached(key);
    JsonPtr records = safeList(stored);
    if (records->size() >= copiedOnWorkerFrom)
        noteListEdited();
    // 1999 records are copied below without waiting, 2000 go to the tree thread. The loop goes on
    // until a copy was made of the list that is still cached, so a change during the wait is not
    // lost; a list that has become short leaves the loop.
    while (records->size() >= copiedOnWorkerFrom) {
        // On the tree thread: its memory holds the list an edit lets go, and the next edit's copy
        // takes that again instead of new pages.
        // Handed back through a pointer: the future's result is not copied again here. The future
        // is a named value: a temporary holding a pointer inside a co_await is not safe with GCC 12.
        QFuture<std::shared_ptr<Json>> work =
            onTreeThread([records] { return std::make_shared<Json>(*records); });
        const std::shared_ptr<Json> copy = co_await work;
        // Compares pointers and not contents: cached values are replaced and not edited in place,
        // so the same pointer means the same list.
        if (cached(key) == stored)
            co_return ListCopy{std::move(*copy), records};
        stored = cached(key);
        records = safeList(stored);
    }
    // There is no wait between reading the cache and this copy, so the two cannot differ.
    co_return ListCopy{*records, records};
}

StoreResult StoreEngine::_writeReplacing(const QString& cacheKey, Json records,
                                         const std::weak_ptr<const Json>& source, std::size_t replaced) {
    // A list with a rule is reported as changed in more places than `replaced`, since the rule may
    // have touched other records.
    return _writeReplacing(cacheKey, std::move(records), source, {replaced}, _updateRules.contains(cacheKey));
}

StoreResult StoreEngine::_writeReplacing(const QString& cacheKey, Json records,
                                         const std::weak_ptr<const Json>& source,
                                         std::vector<std::size_t> replaced, bool ruleRan) {
    JsonPtr before = list(cacheKey);
    // The positions hold true only against the list the copy was made from. Replacing record 1 of
    // 3 in an unchanged source is noted. If the cache was replaced meanwhile, or the list has
    // grown to 4, nothing is noted and the list is written as a new one.
    const bool fromSource = source.lock() == before && before->size() == records.size() && !ruleRan;
    auto next = std::make_shared<const Json>(std::move(records));
    // Noted before the write, so that the cache box finds it and writes only the changed records.
    if (fromSource)
        ListChanges::note(before, next, std::move(replaced));
    StoreResult written =
        _syncService.setCached(cacheKey, std::move(next)) ? StoreResult::done() : storageRefusal();
    // Let go after the write, as the cache holds this list too until then.
    releaseOffThread(before);
    return written;
}

StoreResult StoreEngine::_writePendingUpdate(const QString& cacheKey, Json& records, Json record,
                                             const QStringList& secretFields,
                                             const std::weak_ptr<const Json>& source, std::size_t position) {
    removeMembers(record, secretFields);
    record["is_offline_pending"] = true;
    // The record is in place before the rule runs, so the rule sees the new values and its changes
    // go out in the same write.
    records[position] = std::move(record);
    _applyUpdateRule(cacheKey, records, position);
    return _writeReplacing(cacheKey, std::move(records), source, position);
}

QCoro::Task<void> StoreEngine::_putBack(QString cacheKey, Json id, Json original) {
    QPointer<StoreEngine> self(this);
    // Starts from the list as it is now and finds the record by id, because rows may have moved
    // while the request was out. Changes made to other records in that time are kept.
    ListCopy copy = co_await _copyOfList(cacheKey);
    if (!self)
        co_return;
    Json& records = copy.records;
    if (!records.is_array())
        co_return;
    const auto found = std::find_if(records.begin(), records.end(), [&id](const Json& record) {
        return record.is_object() && record.contains("id") && idEquals(record["id"], id);
    });
    // The record has already gone from the list, so there is nothing to take back.
    if (found == records.end())
        co_return;
    StoreResult written;
    // Null stands for a record the change itself had added, which is removed. Otherwise the
    // earlier record goes back to its present position.
    if (original.is_null()) {
        records.erase(found);
        written = write(cacheKey, std::move(records));
    } else {
        const auto position = static_cast<std::size_t>(found - records.begin());
        *found = std::move(original);
        written = _writeReplacing(cacheKey, std::move(records), copy.source, position);
    }
    if (!written.ok())
        qDebug().noquote() << QStringLiteral("The refused change could not be taken back: ") +
                                  written.message;
}

QCoro::Task<StoreResult> StoreEngine::genericUpdate(QString cacheKey, QString description, QString endpoint,
                                                    int index, Json payload, QStringList secretFields,
                                                    Json effects) {
    // Finds the record, then takes one of four ways: refuse a record without an id, fold the
    // change into a creation still queued, refuse when a named local record has no creation left,
    // or write the change as pending and send a PUT. The outcome of the PUT decides whether the
    // record is settled, put back or left waiting.
    begin();
    QPointer<StoreEngine> self(this);
    StoreResult result;
    try {
        if (!payload.is_object())
            throw std::invalid_argument("The changes to save are not an object.");
        ListCopy copy = co_await _copyOfList(cacheKey);
        if (!self)
            co_return StoreResult::refused({});
        Json& records = copy.records;
        const auto size = static_cast<long long>(records.size());
        // An empty or otherwise unusable id is no id: such a record is never addressed.
        Json id = payload.contains("id") && isRecordId(payload["id"]) ? payload["id"] : Json();
        if (id.is_null() && index >= 0 && index < size && records[index].is_object() &&
            records[index].contains("id") && isRecordId(records[index]["id"]))
            id = records[index]["id"];

        // A record whose creation the server answered is addressed by the server's id.
        id = _syncService.serverIdOf(id);

        // A match by id goes before the given index: with index 0 and id 7 in row 2, row 2 is
        // changed.
        long long position = index;
        if (!id.is_null()) {
            for (long long i = 0; i < size; ++i) {
                const Json& element = records[i];
                if (element.is_object() && element.contains("id") && idEquals(element["id"], id)) {
                    position = i;
                    break;
                }
            }
        }
        if (position < 0 || position >= size) {
            if (id.is_null()) {
                // The last segment stood for the position, so it is cut off for the create:
                // /staff/9 becomes /staff.
                const auto cut = endpoint.lastIndexOf(u'/');
                const QString collection = cut >= 0 ? endpoint.left(cut) : endpoint;
                co_return co_await genericCreate(cacheKey, description, collection, payload, secretFields);
            }
            // An id with no row in the list is still a real record. The payload is added at the
            // end so that there is a row to show as pending.
            records.push_back(payload);
            position = static_cast<long long>(records.size()) - 1;
        }
        Q_EMIT changed();
        // A server record's id that merely reads like a local one is the server's.
        QStringList serverIds;
        // Decided before the ids are followed, as that step needs to know which ids to leave
        // alone.
        if (isLocalId(id) && !_isLocalRecordId(id, records[position]))
            serverIds << idText(id);
        const LocalRefs refs = _followLocalIds(endpoint, payload, serverIds);

        if (id.is_null()) {
            // Never address a record by its list position.
            result = StoreResult::refused(noIdText);
        } else if (isLocalId(id) && _creationWaits(idText(id))) {
            // The server does not know the record yet, so the change joins the waiting POST and no
            // PUT is made. One request then carries the final values.
            result = co_await _foldIntoQueuedCreation(cacheKey, std::move(records),
                                                      static_cast<std::size_t>(position), std::move(payload),
                                                      secretFields, effects);
            if (self && result.ok())
                co_await _showEffects(effects, true);
        } else if (refs == LocalRefs::refuse) {
            result = StoreResult::refused(notOnServerYetText);
        } else {
            const Json existing = records[position].is_object() ? records[position] : Json::object();
            const auto slash = endpoint.lastIndexOf(u'/');
            if (slash >= 0) {
                const QString last = endpoint.mid(slash + 1);
                if (last == QString::number(index) || last.isEmpty() || last == QLatin1String("0") ||
                    last == QLatin1String("null") || last == idText(id))
                    endpoint = endpoint.left(slash + 1) + encodedId(id);
            }
            // The record as it was before the change (null: the change added it to the list).
            const Json original = position < size ? records[position] : Json();
            const Json changedRecord = overlaid(existing, payload);
            result = _writePendingUpdate(cacheKey, records, changedRecord, secretFields, copy.source,
                                         static_cast<std::size_t>(position));
            if (result.ok()) {
                Q_EMIT changed();
                SyncService::MutationOptions options;
                options.cacheKey = cacheKey;
                options.secretFields = secretFields;
                options.serverIds = serverIds;
                options.effects = effects;
                SyncService::Delivery delivery =
                    co_await _deliver(description, endpoint, QStringLiteral("PUT"), payload, options);
                if (!self)
                    co_return resultOf(delivery);
                result = resultOf(delivery);
                if (result.isRefused() || result.answerUnread) {
                    // Not made, or made without an answer that says so: the cache does not claim the
                    // change (the next fetch shows what the server holds).
                    co_await _putBack(cacheKey, id, original);
                    if (!self)
                        co_return result;
                    if (result.answerUnread)
                        triggerModuleRefresh(cacheKey);
                } else if (result.isDone()) {
                    // The server's record (else the record as changed here) takes its place.
                    ListCopy now = co_await _copyOfList(cacheKey);
                    if (!self)
                        co_return result;
                    const auto at =
                        std::find_if(now.records.begin(), now.records.end(), [&id](const Json& r) {
                            return r.is_object() && r.contains("id") && idEquals(r["id"], id);
                        });
                    if (at != now.records.end()) {
                        const auto place = static_cast<std::size_t>(at - now.records.begin());
                        const auto atPlace = [this, &cacheKey, place](Json& list, Json record) {
                            // The rule runs again for the settled record, as the server's values
                            // may differ from those it saw while the change was pending.
                            list[place] = std::move(record);
                            _applyUpdateRule(cacheKey, list, place);
                        };
                        if (auto settled = _takeAnswer(delivery.answer, cacheKey, now.records, changedRecord,
                                                       secretFields, atPlace))
                            result = std::move(*settled);
                    } else {
                        // The row left the list during the wait. It is not added again; a fetch
                        // shows what the server holds.
                        triggerModuleRefresh(cacheKey);
                    }
                }
                // Shown while it waits; once the server has it, as made.
                if (result.ok() && !result.answerUnread) {
                    co_await _showEffects(effects, result.isQueued());
                    if (!self)
                        co_return result;
                }
                Q_EMIT changed();
            }
        }
    } catch (const std::exception& e) {
        result = StoreResult::refused(failureText(e));
    }
    // From here on members are used, so a destroyed engine ends the method with just the result.
    if (!self)
        co_return result;
    note(result);
    Q_EMIT changed();
    co_return result;
}

bool StoreEngine::_creationWaits(const QString& localId) const {
    const auto creation = _syncService.findQueuedCreation(localId);
    // A creation already in flight does not count: its payload is on the way, and editing the
    // queue entry would not reach the server with it.
    return creation && !_syncService.isInFlight(creation->boxKey);
}

QCoro::Task<StoreResult> StoreEngine::_foldIntoQueuedCreation(QString cacheKey, Json records,
                                                              std::size_t position, Json payload,
                                                              QStringList secretFields, Json effects) {
    const Json& record = records[position];
    const QString localId = record.is_object() && record.contains("id") ? idText(record["id"]) : QString();
    const auto creation = _syncService.findQueuedCreation(localId);
    // Asked again with the record actually found in the list, so an entry that is missing or being
    // sent is not edited.
    if (!creation || _syncService.isInFlight(creation->boxKey))
        co_return StoreResult::refused(notOnServerYetText);
    Json changes = payload;
    // Both members are bookkeeping of this computer. The id here is the local one, which must not
    // enter the payload of the creation.
    changes.erase("id");
    changes.erase("is_offline_pending");

    // All edits go into a copy that replaces the queue entry in one step below. A return halfway,
    // such as on a failed encryption, leaves the queued creation as it was.
    Json entry = creation->entry;
    Json& queuedPayload = entry["payload"];
    if (!queuedPayload.is_object())
        queuedPayload = Json::object();
    Json secretNames = entry.contains("secret_fields") && entry["secret_fields"].is_array()
                           ? entry["secret_fields"]
                           : Json::array();
    for (const auto& [key, value] : changes.items()) {
        const QString name = toQString(key);
        // A field counts as secret when the caller names it or when the entry already does, so an
        // update that forgets to name it does not store it in plain text.
        const bool secret = secretFields.contains(name) ||
                            std::find(secretNames.begin(), secretNames.end(), Json(key)) != secretNames.end();
        // A null has nothing to protect and is stored as it is.
        if (secret && !value.is_null()) {
            // The protector takes text, so other values are written out first: the number 1234 is
            // sealed as "1234".
            const QString sealed = SecretProtector::protect(
                value.is_string() ? toQString(value.get<std::string>()) : toQString(value.dump()));
            // An empty result means protection failed. Refusing here keeps the plain value out of
            // the queue.
            if (sealed.isEmpty())
                co_return StoreResult::refused(QStringLiteral("The password could not be protected."));
            queuedPayload[key] = toStd(sealed);
            // The name is added once, so the entry records which of its members are sealed.
            if (std::find(secretNames.begin(), secretNames.end(), Json(key)) == secretNames.end())
                secretNames.push_back(key);
        } else {
            queuedPayload[key] = value;
        }
    }
    if (!secretNames.empty())
        entry["secret_fields"] = std::move(secretNames);
    // The update's effects wait with the creation, after its own, and are laid over every fetch too.
    if (effects.is_array() && !effects.empty()) {
        Json& kept = entry["effects"];
        if (!kept.is_array())
            kept = Json::array();
        for (Json& effect : effects)
            kept.push_back(std::move(effect));
    }
    // The queue is changed before the cache. If this fails, the list still shows the old values,
    // which match what will be sent.
    if (!LocalStorage::replaceSyncAction(creation->boxKey, entry))
        co_return StoreResult::refused(LocalStorage::lastError());

    removeMembers(changes, secretFields);
    Json updated = overlaid(records[position], changes);
    // Also removes secrets that just the queue entry names, so the sealed or plain value does not
    // end up in the cached list.
    for (const Json& name : entry.value("secret_fields", Json::array()))
        if (name.is_string())
            updated.erase(name.get<std::string>());
    updated["is_offline_pending"] = true;
    records[position] = std::move(updated);
    _applyUpdateRule(cacheKey, records, position);
    StoreResult written = write(cacheKey, std::move(records));
    Q_EMIT changed();
    // Reported as queued because the change waits with the creation. A failed cache write is
    // returned even though the queue entry has been updated.
    co_return written.ok() ? StoreResult::queued() : written;
}

QCoro::Task<StoreResult> StoreEngine::genericDelete(QString cacheKey, QString description, QString endpoint,
                                                    int index, Json effects) {
    begin();
    QPointer<StoreEngine> self(this);
    // The record is remembered by its content, since the index may point to another row once the
    // copy has been waited for. The block ends the hold on the list before it is copied.
    Json askedItem;
    {
        HeldTree asked{list(cacheKey)};
        if (index >= 0 && index < static_cast<long long>(asked.value->size()))
            askedItem = (*asked.value)[index];
    }
    Json records = (co_await _copyOfList(cacheKey)).records;
    if (!self)
        co_return StoreResult::refused({});
    // The list may have changed while it was copied: the record asked for is looked up again.
    if (!askedItem.is_null() &&
        (index >= static_cast<long long>(records.size()) || records[index] != askedItem)) {
        // Looks for an equal record. If one row was added at the front, index 2 becomes 3. A
        // record that has changed or gone gives -1, and the delete ends with an empty refusal.
        const auto found = std::find(records.begin(), records.end(), askedItem);
        index = found == records.end() ? -1 : static_cast<int>(found - records.begin());
    }
    if (index < 0 || index >= static_cast<long long>(records.size()))
        co_return StoreResult::refused({});
    StoreResult result;
    try {
        // A full copy, because the row is erased below and may have to be put back.
        const Json item = records[index];
        const Json id =
            _syncService.serverIdOf(item.is_object() && item.contains("id") ? item["id"] : Json());
        if (!isRecordId(id))
            // Never address a record by its list position, by "null" or by an empty id.
            co_return refuse(noIdText);
        // Separates a record known just to this computer, whose creation can be withdrawn, from a
        // server record, which needs a DELETE.
        const bool local = _isLocalRecordId(id, item);
        std::optional<LocalStorage::QueuedAction> creation;
        if (local)
            creation = _syncService.findQueuedCreation(idText(id));
        // Its creation is being sent: the delete waits in the queue behind it.
        const bool behindCreation = creation && _syncService.isInFlight(creation->boxKey);

        // The row goes before the request is sent, so the list shows the delete at once, also
        // while offline.
        records.erase(records.begin() + index);
        if (StoreResult written = write(cacheKey, std::move(records)); !written.ok())
            co_return refuse(written.message);
        // Puts the record back into the list as it stands then (other changes meanwhile are kept).
        const auto putBack = [&] {
            Json now = *list(cacheKey);
            // Limits the position to the present length: a record from index 5 goes to the end of
            // a list that now has 3 rows.
            const auto at = std::min<std::size_t>(static_cast<std::size_t>(index), now.size());
            now.insert(now.begin() + static_cast<std::ptrdiff_t>(at), item);
            // The delete's own answer stands; the module's next fetch brings the record back.
            if (const StoreResult written = write(cacheKey, std::move(now)); !written.ok())
                qDebug().noquote() << QStringLiteral("The deleted record could not be put back: ") +
                                          written.message;
        };

        if (local && !behindCreation) {
            // Withdraw the queued creation: the record never reaches the server.
            if (creation && !_syncService.withdrawQueued(creation->boxKey)) {
                // Read before putBack, whose own write could replace the last storage error.
                const QString reason = LocalStorage::lastError();
                putBack();
                co_return refuse(reason);
            }
            // What the creation did beside its record is taken back.
            co_await _showEffects(effects, false);
            if (!self)
                co_return StoreResult::done();
            Q_EMIT changed();
            co_return StoreResult::done();
        }

        const QString path = recordPath(endpoint, id);
        const QString queueText = isOnline() ? description : description + QStringLiteral(" (Offline)");
        SyncService::MutationOptions options;
        options.cacheKey = cacheKey;
        // Marks an id that merely reads like a local one, so that delivery does not wait for a
        // creation that does not exist.
        if (!local && isLocalId(id))
            options.serverIds << idText(id);
        options.effects = effects;
        const SyncService::Delivery delivery =
            co_await _deliver(queueText, path, QStringLiteral("DELETE"), Json::object(), options);
        if (!self)
            co_return resultOf(delivery);
        result = resultOf(delivery);
        // Refused, or answered with what cannot be read: the record comes back (the delete's own
        // answer stands; the module's next fetch shows what the server holds).
        if (result.isRefused() || result.answerUnread)
            putBack();
        // Runs for a readable and an unreadable answer alike. After an unreadable one the record
        // has just been put back, and the fetch settles whether it still exists.
        if (result.isDone())
            triggerModuleRefresh(cacheKey);
        // Shown while it waits; once the server has it, as made.
        if (result.ok() && !result.answerUnread) {
            co_await _showEffects(effects, result.isQueued());
            if (!self)
                co_return result;
        }
        note(result);
        Q_EMIT changed();
    } catch (const std::exception& e) {
        result = finish(StoreResult::refused(failureText(e)));
    }
    co_return result;
}
