#pragma once

#include "core/json/Json.h"
#include "core/network/ApiResponse.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"
#include "services/SyncService.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

// The one protocol every store operation goes through. It reads and writes the cached lists,
// creates, updates and deletes with the optimistic cache change and its undo, sends every change
// through the queue, sends direct actions and imports that are never queued, reads network-first
// views, and starts the module fetch that owns a cache key. Every operation answers a StoreResult;
// `errorMessage()` is set from the same result.
//
// Reading. `list(key)` is `safeList` of the cached value and never null; it shares the cached list
// (or its "data" member) without copying. Copy only when changing, then write the whole list.
//
// Changes (`genericCreate`, `genericUpdate`, `genericDelete`, `sendOrQueue`) take one road: the
// change is shown in the cache (marked "is_offline_pending"), written to the queue on disk, and the
// queue is pushed at once when online, in order, so that no change overtakes an older one that
// waits. The operation answers from that push when it settles within a short wait:
// - accepted: the server's record (the reply's "data" when present) replaces the local one with
//   "is_offline_pending" false, and the module is fetched again; done (an answer that cannot be
//   read: done, unread, and the cache does not claim the change);
// - refused (400/403/404/422, or a refusal in a 2xx body): refused with the server's message; the
//   cache regains its previous state; nothing stays queued;
// - otherwise (offline, behind an older change that waits, no answer, a failure status, the wait
//   over): queued, and shown as waiting; sent but not settled, it is queued unconfirmed and sent
//   again under its Idempotency-Key until the server settles it. Creates and deletes made offline
//   add " (Offline)" to the description;
// - a record whose creation is still queued ("loc_" id): an update folds into the queued creation,
//   a delete withdraws it; nothing is sent. No path ever names a "loc_" id, a list position or "null".
// Secrets: pass the names of payload members that must never be cached (a portal password) in
// `secretFields`; they are left out of the cached record and kept only encrypted in the queue.
class StoreEngine final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreEngine)
public:
    explicit StoreEngine(SyncService& syncService, QObject* parent = nullptr);
    ~StoreEngine() override;

    SyncService& syncService() const { return _syncService; }
    // Text of the last refused operation; empty when none.
    QString errorMessage() const { return _errorMessage; }
    // Asks the network watch afresh.
    bool isOnline() const;
    // A guard for coroutines: null once the engine is gone.
    QPointer<StoreEngine> guard() { return QPointer<StoreEngine>(this); }

    // ---- Reading ----
    static JsonPtr safeList(const JsonPtr& value);
    JsonPtr list(const QString& key) const;
    // The cached value under `key` (shared), or nullptr.
    JsonPtr cached(const QString& key) const { return _syncService.getCached(key); }
    // The cached view under `key`, or its "data" member when that is an object (shared).
    static JsonPtr cachedView(const QString& key);
    // Writes a whole list (or value); on failure a refusal with the storage's reason.
    StoreResult write(const QString& key, Json value);
    // Puts a previously read value back (removes the key when there was none).
    static void restore(const QString& key, const JsonPtr& before);
    // The value stored under `key` as it is (a stored null included), to put back with restore().
    static JsonPtr stored(const QString& key);
    // Stores a view the module keeps for itself, without a notification; on failure a refusal with
    // the storage's reason.
    static StoreResult keep(const QString& key, Json value);
    // Drops the stored value under `key`, or under every key `drop` accepts.
    static void forget(const QString& key);
    static void forgetWhere(const std::function<bool(const QString&)>& drop);
    // The school's name as the sign-in stored it.
    static std::optional<QString> schoolName();
    // The school's record as the sign-in stored it.
    static std::optional<Json> school();

    // ---- Results ----
    // Clears errorMessage (an operation starts).
    void begin() { _errorMessage.clear(); }
    // Sets errorMessage from the result when it is a refusal (an operation ends).
    void note(const StoreResult& result);
    // `note`, and hands the result back.
    StoreResult finish(StoreResult result);
    // `finish` of a refusal with `message`, then a notification.
    StoreResult refuse(const QString& message, int status = 0);
    void notify() { Q_EMIT changed(); }

    // ---- What a change does beyond its own record ----
    // Every change may be given `effects` (a list of ChangeEffects): they travel with its queued
    // entry (an update folded into a queued creation adds them to the creation's), are shown in the cache
    // once the change is accepted or queued (a delete that withdraws a queued creation shows them as
    // accepted), and on every fetched value they name while it waits. `derived` (a list, see derivedMember)
    // names body members made from a record created here, which take the server's value once that creation is
    // answered. The body member `member` when its text is made from a local id (such as "ADM-loc_17", not the
    // bare id): it takes the value under `from` of the record the server answers for that id.
    static Json derivedMember(const Json& payload, const char* member, const char* from);

    // ---- Changes of cached lists ----
    QCoro::Task<StoreResult> genericCreate(QString cacheKey, QString description, QString endpoint,
                                           Json payload, QStringList secretFields = {}, Json effects = Json(),
                                           Json derived = Json());
    // Finds the record by the payload's "id", else by the id of the record at `index`. The last
    // segment of `endpoint` is set to the record's id (percent-encoded) when it holds the index, the
    // raw id, "", "0" or "null". No id and `index` outside the list: a create on the collection
    // path. No id but a record at `index`: refused, nothing sent.
    QCoro::Task<StoreResult> genericUpdate(QString cacheKey, QString description, QString endpoint, int index,
                                           Json payload, QStringList secretFields = {},
                                           Json effects = Json());
    // `endpoint` is the collection path; "/" and the encoded id are appended. The record leaves the
    // list before the server is asked and comes back when it refuses. Index out of range: refused
    // without a message. Record without id: refused, nothing sent.
    QCoro::Task<StoreResult> genericDelete(QString cacheKey, QString description, QString endpoint, int index,
                                           Json effects = Json());
    // The update of a module: the body starts with the id when one is known, and the endpoint is
    // `collection` + "/" + the encoded id (the index when no id is known).
    QCoro::Task<StoreResult> wrappedUpdate(QString cacheKey, QString description, QString collection,
                                           int index, Json payload, QStringList secretFields = {},
                                           Json effects = Json());
    // The id an update addresses: the payload's "id", else the "id" of the cached record at `index`.
    Json updateTargetId(const QString& cacheKey, int index, const Json& payload) const;

    // The outcome of a sent request: done, done with an answer that could not be read
    // (ApiResponse::unreadSuccess; such a change is never sent again), or refused with the server's
    // message and status (status 0: no answer).
    static StoreResult outcomeOf(const ApiResponse& response, bool recordNeeded = false);

    // The outcome of a change sent through the queue (SyncService::deliver): a settled push as
    // outcomeOf says; waiting, queued (unconfirmed when it was sent without a settling answer); not
    // stored, refused with the reason.
    static StoreResult resultOf(const SyncService::Delivery& delivery, bool recordNeeded = false);
    // How long a change waits for its push before it answers queued (tests shorten it).
    void setAnswerWaitMs(int ms) { _answerWaitMs = ms; }

    // ---- Actions that are not list changes ----
    // A POST action, through the queue like every change (see above). `effects` are shown while it
    // waits and once it is made; `sent` receives the server's reply when the push settled it.
    QCoro::Task<StoreResult> sendOrQueue(QString description, QString endpoint, Json body,
                                         ApiResponse* sent = nullptr, Json effects = Json());
    // Sends a request once, never queued: POST carries an Idempotency-Key. No answer is a refusal.
    QCoro::Task<ApiResponse> sendOnce(QByteArray method, QString path, std::optional<Json> body);
    // A list import (never queued, with an Idempotency-Key); on success `refetch` runs.
    QCoro::Task<ImportResult> importList(QString endpoint, Json body,
                                         QCoro::Task<void> (SyncService::*refetch)());
    // The number of imported rows an import answer names: "imported_count", "imported" (a number or
    // the list of imported rows) or "count", looked up in its "data" record first, then in the answer.
    static std::optional<int> importedCount(const Json& answer);

    // One network-first read of a view (an object, or an object under "data"): the server's view,
    // stored under `key`, else the cached one (nullptr when none) with the reason the server gave
    // none. Known offline, the server is not asked (refused with `offlineViewText`, status 0).
    // Without `askServer` the cached view answers, done.
    QCoro::Task<StoreView> fetchView(QString key, QString path, bool askServer, const char* logName);
    // The outcome of a view that could not be put together from the cache: the server's reason when
    // it gave one, else the failure's.
    static StoreResult unbuiltView(StoreResult asked, const std::exception& failure);
    // `fetched` with the view `build` puts together from the cache, made on a worker thread (a
    // whole school's lists take long to walk): `build` must only read what it captured. A failure
    // of it gives unbuiltView's outcome.
    static QCoro::Task<StoreView> builtView(StoreView fetched, std::function<Json()> build);
    // Reason of a view fetch that did not ask the server because the computer is offline.
    static const QString offlineViewText;
    // Reason of a view fetch whose successful answer held no view (not an object).
    static const QString noViewText;

    // ---- Module fetches ----
    using Fetcher = QCoro::Task<void> (SyncService::*)();
    // Runs the sync-service fetcher to its end, then notifies.
    QCoro::Task<void> fetchModule(Fetcher fetcher);
    // A list import whose body is {member: records, "update_existing": updateExisting}.
    QCoro::Task<ImportResult> importRecords(QString endpoint, const char* member, Json records,
                                            bool updateExisting, Fetcher refetch);
    // Starts the module fetch owning the key (by prefix) without waiting; notifies when it is done.
    void triggerModuleRefresh(const QString& cacheKey);

    // ---- Rules of a module ----
    // A rule a module keeps for one of its cached lists: run on the list whenever an update has put
    // the record at `position` into it, before the list is written.
    using UpdateRule = std::function<void(Json& records, std::size_t position)>;
    void setUpdateRule(const QString& cacheKey, UpdateRule rule);

    // ---- Ids ----
    // Equal by value or text form (7 and "7"); text form ("" for null); encoded path segment.
    static bool idEquals(const Json& a, const Json& b);
    static QString idText(const Json& id);
    static QString encodedId(const Json& id);
    // `collection` + "/" + encoded id.
    static QString recordPath(const QString& collection, const Json& id);
    // A text of the form local ids take ("loc_" and digits). Whether a record with such an id is
    // this machine's own is told by its pending mark or its queued creation, never by the text alone.
    static bool isLocalId(const Json& id);
    // A value that can address a record as one path segment (ApiConstants::isSegmentId): a number, or
    // a text other than "", blanks, "null", "." or "..".
    static bool isRecordId(const Json& id);
    // A fresh "loc_<number>" id: the current time in ms, or the next number that neither a record of
    // `records` nor a queued creation uses yet.
    static QString nextLocalId(const Json& records);
    // A record still only on this machine: its id begins with "loc_".
    static bool isLocalRecord(const Json& record);
    // The payload's value under the first of `keys` that is present and not null, as text;
    // `missing` when none is.
    static QString fieldText(const Json& payload, std::initializer_list<const char*> keys,
                             const QString& missing);

    // Text for operations on a record that has not reached the server yet.
    static const QString notOnServerYetText;
    static const QString noIdText;

Q_SIGNALS:
    void changed();

private:
    // A private copy of the list under `key`, and the list it was made from (which is the list under
    // `key` when the copy is handed over). A big list is copied on a worker, so that editing one
    // record of it does not hold the UI thread; when the list changed meanwhile it is copied again.
    struct ListCopy {
        Json records;
        std::weak_ptr<const Json> source;
    };
    QCoro::Task<ListCopy> _copyOfList(QString key);
    // Writes `records`, a copy of `source` with the record at `replaced` changed; when `source` is
    // still the list under `cacheKey` and no module rule changed other records, holders of the list
    // are told that only that record changed (ListChanges).
    StoreResult _writeReplacing(const QString& cacheKey, Json records,
                                const std::weak_ptr<const Json>& source, std::size_t replaced);
    // The same with the records at `replaced` changed; `ruleRan` when a module rule may have
    // changed others.
    StoreResult _writeReplacing(const QString& cacheKey, Json records,
                                const std::weak_ptr<const Json>& source, std::vector<std::size_t> replaced,
                                bool ruleRan);
    // Puts the record with `id` back as `original` was (removes it when `original` is null) into the
    // list as it stands now; the refusal of a change that was shown in the cache before it failed.
    QCoro::Task<void> _putBack(QString cacheKey, Json id, Json original);
    // What a change may do about the "loc_" ids it names, once those already answered by the server
    // are replaced by the server's ids: be sent now (it names none), wait in the queue behind the
    // creations it names, or nothing (it names a record whose creation is not queued).
    enum class LocalRefs { send, queue, refuse };
    LocalRefs _followLocalIds(QString& endpoint, Json& payload, const QStringList& serverIds = {}) const;
    // The record's "loc_" id is this machine's: its creation is queued, or the record is pending and
    // no queued change names it (its creation was answered without an id).
    bool _isLocalRecordId(const Json& id, const Json& record) const;
    // The creation of the record with this local id is queued and not being sent.
    bool _creationWaits(const QString& localId) const;
    // Sends a change through the queue (SyncService::deliver) with this engine's wait.
    QCoro::Task<SyncService::Delivery> _deliver(QString description, QString endpoint, QString method,
                                                Json payload, SyncService::MutationOptions options);
    // Takes the record with this id out of the list, when it holds one.
    static void _withoutRecord(Json& records, const Json& id);
    // Puts a record into a list (at the front, or at its position).
    using Placement = std::function<void(Json& records, Json record)>;
    // The server's answer to a change: accepted, its record (the reply's "data", else `fallback`)
    // is placed, written and its module fetched again; refused, the refusal; unanswered, nothing.
    std::optional<StoreResult> _takeAnswer(ApiResponse& response, const QString& cacheKey, Json& records,
                                           Json fallback, const QStringList& secretFields,
                                           const Placement& place);
    // The record, without its secrets and marked pending, placed and the list written.
    StoreResult _writePending(const QString& cacheKey, Json& records, Json record,
                              const QStringList& secretFields, const Placement& place);
    // The same for an update that replaced the record at `position` of a copy of `source`.
    StoreResult _writePendingUpdate(const QString& cacheKey, Json& records, Json record,
                                    const QStringList& secretFields, const std::weak_ptr<const Json>& source,
                                    std::size_t position);
    void _applyUpdateRule(const QString& cacheKey, Json& records, std::size_t position) const;
    // Shows `effects` in the cached values they name; `pending` while their change waits. A list
    // is copied off the UI thread (ListCopy) and only the records the effects name are changed and
    // noted (ListChanges), so that a whole school's list costs the UI thread no copy.
    QCoro::Task<void> _showEffects(Json effects, bool pending);
    // Lays an update of a record whose creation waits over that creation's queued body; the update's
    // `effects` join the creation's, so that they stay shown until the server has the record.
    QCoro::Task<StoreResult> _foldIntoQueuedCreation(QString cacheKey, Json list, std::size_t position,
                                                     Json payload, QStringList secretFields, Json effects);

    SyncService& _syncService;
    QString _errorMessage;
    QHash<QString, UpdateRule> _updateRules;
    int _answerWaitMs = SyncService::kDeliveryWaitMs;
};
