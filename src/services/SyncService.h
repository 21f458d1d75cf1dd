#pragma once

#include "core/json/Json.h"
#include "core/network/ApiClient.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "services/SyncStatus.h"

#include <QHash>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoroTask>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Keeps the cache and the server in step: fetches every module's lists into the cache, keeps the
// queue of changes not yet sent and pushes it in order, watches the network and publishes a status.
//
// Queued changes ("sync_queue_box") hold "id", "endpoint", "method", "payload", "description",
// "created_at", then "user_id", "school_id" (the owner), "idempotency_key", and when present
// "local_id" (the "loc_" id a creation made), "cache_key" (the list holding the changed record) and
// "secret_fields" (payload members kept encrypted), "effects" (ChangeEffects: what the change does
// to other cached values) and "derived" (body members made from a local id).
// A fetched list shows the records of the changes still queued for it as they were changed here.
// A push sends only the signed-in owner's changes, oldest first; other owners' changes wait.
//
// Local ids follow the server: once a queued creation is answered with the record's id, its cached
// record and every queued change naming its "loc_" id (path or body) take that id. When the creation
// is refused, the changes naming its id are removed with a notice, and so are those naming the id of
// a change removed so.
class SyncService final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SyncService)
public:
    enum class StartMode {
        Watch, // follow connectivity changes and check it once right after construction
        Manual // no watch and no first check (tests drive it)
    };

    // Options of one queued change.
    struct MutationOptions {
        QString localId;          // the "loc_" id of the record a queued creation makes
        QString cacheKey;         // the cached list holding the record the change makes, updates or deletes
        QString idempotencyKey;   // reused on every retry; made here when empty
        QStringList secretFields; // payload members stored only encrypted
        QStringList serverIds;    // ids of the change that are the server's, even when they read "loc_…"
        Json effects;             // what the change does to other cached values (ChangeEffects)
        // Body members made from a record created here ({"member", "local_id", "from"}): once that
        // creation is answered, the member takes the answered record's "from" value.
        Json derived;
    };

    // What became of a change sent by deliver().
    struct Delivery {
        enum class State {
            notStored, // not kept (`reason` says why): nothing was queued or sent
            waiting,   // kept in the queue, to be pushed in order
            sent,      // the server accepted it (`answer`); it left the queue
            refused    // the server refused it (`answer`); it left the queue
        };
        State state = State::waiting;
        // Waiting after it was sent without an answer that settles it (none came, or a failure
        // status): the server may have made it, so it is not confirmed yet.
        bool unconfirmed = false;
        ApiResponse answer;
        QString reason;
    };
    // How long deliver() waits for the push of its change before it answers "waiting".
    static constexpr int kDeliveryWaitMs = 5000;

    // Fetched values whose stored form reaches this many bytes are compared and encoded on a worker
    // thread.
    static constexpr std::size_t kWorkerCacheThreshold = 256 * 1024;

    explicit SyncService(StartMode mode = StartMode::Watch, QObject* parent = nullptr);
    ~SyncService() override;

    // What kept the last sync or push from finishing with the server.
    enum class Trouble {
        none,
        unreachable,  // no answer from the server
        signInNeeded, // the server answered 401
        serverError,  // the push stopped on another status, its change kept
        unreadable    // a fetched answer was not the expected JSON: its cached value was kept
    };

    // Delays of the automatic retry while changes wait for an unreachable or failing server.
    static constexpr int kFirstRetryMs = 30 * 1000;
    static constexpr int kLongestRetryMs = 5 * 60 * 1000;

    SyncStatus status() const { return _status; }
    bool isPushing() const { return _isPushing; }
    bool isSyncing() const { return _syncRunning; }
    Trouble trouble() const { return _trouble; }
    // The delay of the scheduled automatic retry; 0 when none is scheduled.
    int retryDelayMs() const;
    // The signed-in user's queued changes (those a push would send).
    int queueCount() const;
    // Those changes themselves, oldest first.
    static std::vector<Json> ownQueuedChanges();
    // Takes a queued change out of the queue unsent (a withdrawn creation) and notifies.
    bool withdrawQueued(qint64 boxKey);

    // The signed-in user's changes that left the queue unsent (refused by the server, dropped with a
    // creation they named, unreadable), oldest first, kept until the user dismisses them. Each
    // record holds "description", "endpoint", "method", "created_at", "refused_at", "reason" and
    // "status" (the server's HTTP status; 0 when the server did not answer it).
    std::vector<LocalStorage::UnsentChange> unsentChanges() const;
    // Forgets the unsent change under `key` (the user has read it), or every one of the signed-in
    // user's when `key` is empty; notifies.
    bool dismissUnsent(const QString& key = {});

    // Full sync: push the queue, then fetch every module. Offline: status offlineMode, nothing else.
    // Asked for while one runs, it joins the running one and ends with it.
    // Ends in syncError when the server could not be reached, answered 401, or the push stopped
    // with changes waiting; the queue is then retried by itself, 30 s later, doubling up to 5 min.
    QCoro::Task<void> syncAll();
    QCoro::Task<void> performFullSync() { return syncAll(); }
    // Every module fetcher in order when a token is stored, whatever the user's role.
    QCoro::Task<void> fetchAllData();

    // Module fetchers: their requests in order, then one changed().
    QCoro::Task<void> fetchDashboardData();
    QCoro::Task<void> fetchAcademicsData();
    QCoro::Task<void> fetchStudentsData();
    QCoro::Task<void> fetchStaffData();
    QCoro::Task<void> fetchFeesData();
    QCoro::Task<void> fetchExamsData();
    QCoro::Task<void> fetchLibraryData();
    QCoro::Task<void> fetchPortalData();
    QCoro::Task<void> fetchCommunicationData();
    QCoro::Task<void> fetchSystemData();
    QCoro::Task<void> fetchReportsData();

    // Queues a change for the signed-in user, notifies, and pushes when online (waits for that
    // push). Local ids already answered are replaced by the server's. False when the change could
    // not be stored, or it names a "loc_" id whose creation is not queued (reason in lastError()).
    QCoro::Task<bool> recordMutation(QString description, QString endpoint, QString method, Json payload,
                                     MutationOptions options = {});
    // The one road of every change: stores it in the queue (on disk before this answers), pushes the
    // queue at once when online, and answers from the push of this change when it settles within
    // `waitMs` (sent, or refused by the server); else waiting (behind an older change that waits, no
    // answer yet, offline). A change answered here is told by its caller: its refusal is not kept
    // among the unsent changes, nor noticed.
    QCoro::Task<Delivery> deliver(QString description, QString endpoint, QString method, Json payload,
                                  MutationOptions options = {}, int waitMs = kDeliveryWaitMs);
    // Pushes the signed-in user's queued changes in order, those queued while it runs included.
    // Returns at once while a push runs.
    // Success or a refusal (400/403/404/422, or in a 2xx body): the change leaves the queue; a refusal,
    // or a success whose answer cannot be read, is kept among the unsent changes with a notice.
    // 401: stops and keeps it (session expired notice). Anything else: stops and keeps it.
    // False only when storage failed.
    QCoro::Task<bool> flushPushQueue();

    // From now on fetches of `key` ask `path` instead of the sync table's (the period a screen chose),
    // and an answer to what was asked before is not stored.
    void setFetchPath(const QString& key, const QString& path);

    // The cached value (shared, not copied), or `fallback` when absent or null.
    JsonPtr getCached(const QString& key, JsonPtr fallback = nullptr) const;
    // Whether getCached(key) answers without decoding the stored value on this thread; when not,
    // the value is decoded on a worker and `ready` called on this thread while `context` lives.
    static bool isCachedReady(const QString& key);
    static bool cachedReadyOrLater(const QString& key, QObject* context, std::function<void()> ready);
    // The big cached lists still being read from the cache file (a whole school's students, fees...).
    static QStringList cachedListsBeingRead();
    // Encoded size from which a cached value counts as big for cachedListsBeingRead().
    static constexpr quint64 bigCachedValueBytes = 1u << 20;
    // Writes the value and notifies in every case; false when the write failed.
    bool setCached(const QString& key, Json value);
    bool setCached(const QString& key, JsonPtr value);

    // The signed-in user's queued creation of the record with this "loc_" id.
    std::optional<LocalStorage::QueuedAction> findQueuedCreation(const QString& localId) const;
    // Replaces the local ids whose creation was answered by the server's ids; answers the local ids
    // the change still names. `serverIds` are the server's own ids and never taken for local ones.
    QStringList followServerIds(QString& endpoint, Json& payload, const QStringList& serverIds = {}) const;
    // The server's id of an answered creation, else `id` itself.
    Json serverIdOf(const Json& id) const;
    // True when every one of `localIds` has its creation queued for the signed-in user.
    bool creationsQueued(const QStringList& localIds) const;
    // True while the change stored under this box key is being sent.
    bool isInFlight(qint64 boxKey) const { return _inFlightKey == boxKey; }
    // Why the last recordMutation answered false.
    QString lastError() const { return _lastError; }

    // A fresh Idempotency-Key value, and the header list carrying one.
    static QString newIdempotencyKey();
    static HttpHeaders idempotencyHeaders(const QString& key);
    // Owner texts of the stored user: its "id" (else "email"), and its school id.
    static QString currentUserKey();
    static QString currentSchoolKey();
    static QString userKeyOf(const Json& user);
    static QString schoolKeyOf(const Json& user);

Q_SIGNALS:
    void changed();
    // A full sync ended (every caller that joined it resumes).
    void syncFinished();
    // A message for the user about a queued change (refused by the server, or the session expired).
    // A change that was not sent is also kept among the unsent changes.
    void notice(const QString& text, bool isError);

private:
    // A change an operation waits for (deliver), by its Idempotency-Key.
    struct Watch {
        Delivery delivery;
        bool armed = false; // stored, and its push started or joined
        bool finished = false;
        std::shared_ptr<QPromise<void>> done;
    };

    void _init();
    // Stores the change in the queue; answers once it is on disk: empty, else why it is not kept.
    QCoro::Task<QString> _store(QString description, QString endpoint, QString method, Json payload,
                                MutationOptions options);
    QCoro::Task<bool> _push();
    QCoro::Task<void> _pushAndSettle();
    void _finishWatch(const QString& key, const Delivery& delivery);
    // The armed watches a push ended without settling: their changes wait.
    void _endArmedWatches();
    bool _isWatched(const Json& entry) const;
    void _setStatus(SyncStatus status);
    QCoro::Task<void> _runFullSync();
    // The status after a sync or a push outside one, and the automatic retry that follows from it.
    void _settle();
    void _noteTrouble(const ApiResponse& response);
    void _scheduleRetry();
    void _onConnectivityChanged(bool online);
    QCoro::Task<void> _fetchAndCache(QString path, QString key);
    QCoro::Task<void> _fetchSteps(std::vector<CacheKeys::SyncedView> steps);
    // A removed change that made a record takes along the changes naming its local id.
    bool _settleCreation(const Json& entry, const ApiResponse* answer);
    void _adoptServerId(const QString& localId, const Json& serverId, const QString& cacheKey,
                        const Json& answered);
    // Applies `change` to the cached list holding the record whose id is `localId` (the list under
    // `cacheKey`, or the first cached list that holds it); `change` may also remove the record.
    void _changeLocalRecord(const QString& localId, const QString& cacheKey,
                            const std::function<void(Json&, std::size_t)>& change);
    bool _dropDependents(QString localId, const QString& reason);
    // Keeps the queued change `entry` among the unsent ones with the reason it was not sent.
    void _keepUnsent(const Json& entry, const QString& reason, int status);

    SyncStatus _status = SyncStatus::onlineSynced;
    bool _isPushing = false;
    bool _syncRunning = false;
    Trouble _trouble = Trouble::none;
    QTimer* _retryTimer = nullptr;
    int _nextRetryMs = kFirstRetryMs;
    qint64 _inFlightKey = -1;
    QString _inFlightIdempotencyKey;
    QHash<QString, std::shared_ptr<Watch>> _watches;
    QString _lastError;
    QHash<QString, Json> _serverIds;     // local id → the server's id, for creations answered here
    QHash<QString, QString> _fetchPaths; // cache key → the path its fetches ask instead
};
