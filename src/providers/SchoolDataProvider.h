#pragma once

#include "core/json/Json.h"
#include "core/network/ApiResponse.h"
#include "services/SyncService.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

// The central data store every module screen reads and changes. It keeps no lists of its own:
// getters read the cache through the sync service on every call, and changes are applied to the
// cached list at once, then sent to the server or queued for the sync service to push.
//
// Module operations are declared by the fragments included at the end of the class body and
// defined in providers/school_data/<Module>Operations.cpp. They use the engine below.
//
// Reading. Getters hand out JsonPtr (shared, immutable): `_list(key)` is `_safeList` of the cached
// value and never null; it shares the cached list (or its "data" member) without copying. Copy
// only when changing (`Json list = *_list(key);`), then write the whole list with `_writeList`.
//
// The engine (`_genericCreate`, `_genericUpdate`, `_genericDelete`), for every call:
// - clears errorMessage when it starts; on false errorMessage holds a readable reason;
// - online and accepted: the server's record (the reply's "data" when present) replaces/joins the
//   cached list with "is_offline_pending" false, the store notifies, and the module is fetched again;
// - online and refused (any status but 0): false with the server's message; the cache keeps (or for
//   a delete regains) its previous state; nothing is queued;
// - offline, or online without an answer (status 0): applied to the cache with
//   "is_offline_pending" true and queued (SyncService::recordMutation); true. Creates and deletes
//   made offline add " (Offline)" to the description;
// - a record whose creation is still queued ("loc_" id): an update folds into the queued creation,
//   a delete withdraws it; nothing is sent. No path ever names a "loc_" id, a list position or "null".
// Secrets: pass the names of payload members that must never be cached (a portal password) in
// `secretFields`; they are left out of the cached record and kept only encrypted in the queue.
class SchoolDataProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SchoolDataProvider)
public:
    explicit SchoolDataProvider(SyncService& syncService, QObject* parent = nullptr);
    ~SchoolDataProvider() override;

    SyncService& syncService() const { return _syncService; }
    // Text of the last failure of a changing operation; empty when none.
    QString errorMessage() const { return _errorMessage; }
    // Asks the network watch afresh.
    bool isOnline() const;

    // The cached "dashboard_stats" when it is an object (shared), else nullptr.
    JsonPtr dashboardStats() const;

    // Notify; full sync; notify.
    QCoro::Task<void> refreshAll();
    // Each runs its sync-service fetcher to its end, then notifies.
    QCoro::Task<void> fetchDashboard();
    QCoro::Task<void> fetchAcademics();
    QCoro::Task<void> fetchStudents();
    QCoro::Task<void> fetchStaff();
    QCoro::Task<void> fetchFees();
    QCoro::Task<void> fetchExams();
    QCoro::Task<void> fetchLibrary();
    QCoro::Task<void> fetchPortal();

    // ---- Engine (for the module operations and tests; screens call module operations) ----

    // Create: POST `endpoint` with `payload` and an Idempotency-Key. Accepted: the reply's record
    // goes first in the list. No answer/offline: a copy of the payload with id "loc_<ms>" and
    // "is_offline_pending" true goes first; the POST is queued with the same Idempotency-Key.
    QCoro::Task<bool> _genericCreate(QString cacheKey, QString description, QString endpoint, Json payload,
                                     QStringList secretFields = {});
    // Update: finds the record by the payload's "id", else by the id of the record at `index`.
    // The last segment of `endpoint` is set to the record's id (percent-encoded) when it holds
    // the index, the raw id, "", "0" or "null". No id and `index` outside the list: a create on the
    // collection path. No id but a record at `index`: false, nothing sent.
    QCoro::Task<bool> _genericUpdate(QString cacheKey, QString description, QString endpoint, int index,
                                     Json payload, QStringList secretFields = {});
    // Delete: `endpoint` is the collection path; the engine appends "/" and the encoded id. The
    // record leaves the list before the server is asked and comes back when it refuses. Index out
    // of range: false (no message). Record without id: false, nothing sent.
    QCoro::Task<bool> _genericDelete(QString cacheKey, QString description, QString endpoint, int index);

    // Queues a change directly (for operations that queue without the engine), owner recorded.
    QCoro::Task<bool> _queueChange(QString description, QString endpoint, QString method, Json payload,
                                   QStringList secretFields = {});
    // Starts the module fetch owning the key (by prefix) without waiting; notifies when it is done.
    void _triggerModuleRefresh(const QString& cacheKey);

    // Normalises a cached value to a list of records; shares lists, never null.
    static JsonPtr _safeList(const JsonPtr& value);
    // `_safeList` of the cached value under `key`.
    JsonPtr _list(const QString& key) const;
    // The cached value under `key` (shared), or nullptr.
    JsonPtr _cached(const QString& key) const { return _syncService.getCached(key); }
    // Writes a whole list (or value); on failure sets errorMessage and answers false.
    bool _writeList(const QString& key, Json value);

    // One network-first read of a view (an object, or an object under "data"): the server's view,
    // stored under `key`, else the cached one.
    struct ViewFetch {
        JsonPtr view;            // nullptr when neither the server nor the cache had one
        bool unanswered = false; // the request got no HTTP answer
        int statusCode = 0;
        QString message;
    };
    QCoro::Task<ViewFetch> _fetchView(QString key, QString path, bool askServer, const char* logName);
    // The cached view under `key`, or its "data" member when that is an object (shared).
    static JsonPtr _cachedView(const QString& key);

    void _clearError() { _errorMessage.clear(); }
    void _setError(const QString& message) { _errorMessage = message; }
    void _notify() { Q_EMIT changed(); }

    // Ids: equal by value or text form (7 and "7"); text form ("" for null); encoded path segment.
    static bool _idEquals(const Json& a, const Json& b);
    static QString _idText(const Json& id);
    static QString _encodedId(const Json& id);
    // `collection` + "/" + encoded id.
    static QString _recordPath(const QString& collection, const Json& id);
    static bool _isLocalId(const Json& id);
    // A record still only on this machine: its id begins with "loc_".
    static bool _isLocalRecord(const Json& record);
    // Text for operations on a record that has not reached the server yet.
    static const QString notOnServerYetText;
    static const QString noIdText;

Q_SIGNALS:
    void changed();

private:
    void _onSyncServiceUpdated() { Q_EMIT changed(); }
    QCoro::Task<void> _refreshModule(QString cacheKey);
    void _applyCurrentSessionRule(const QString& cacheKey, Json& list, std::size_t position);
    QCoro::Task<bool> _foldIntoQueuedCreation(QString cacheKey, Json list, std::size_t position, Json payload,
                                              QStringList secretFields);

    SyncService& _syncService;
    QString _errorMessage;

    // Module operations. Each fragment starts in a public section; a fragment that declares
    // private helpers puts them under `private:` itself.
public:
#include "providers/school_data/AcademicsOperations.inc"
public:
#include "providers/school_data/StudentsOperations.inc"
public:
#include "providers/school_data/StaffOperations.inc"
public:
#include "providers/school_data/LibraryOperations.inc"
public:
#include "providers/school_data/PortalOperations.inc"
public:
#include "providers/school_data/FeesOperations.inc"
public:
#include "providers/school_data/FinanceOperations.inc"
public:
#include "providers/school_data/ExamsOperations.inc"
public:
#include "providers/school_data/MarksheetOperations.inc"
public:
#include "providers/school_data/FinanceViewOperations.inc"
};
