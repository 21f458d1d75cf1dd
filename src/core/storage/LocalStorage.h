#pragma once

#include "core/json/Json.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QObject;

// The client's only access to what it keeps on disk: the boxes "auth_box", "cache_box" and
// "sync_queue_box" and the preferences. All members are static; init() runs once at start-up.
// Writes apply to memory at once. Sign-in and queue writes are on disk (synced) before they
// answer; a failed one restores the in-memory value, answers false and leaves the reason in
// lastError(). Cache writes are written in order by a writer thread after they answer; one that
// fails later puts the key back to what the file holds, is told through the notice handler and
// makes the next flush() answer false.
class LocalStorage final {
public:
    LocalStorage() = delete;

    // One queued change together with the box key it is stored under.
    struct QueuedAction {
        qint64 boxKey = 0;
        Json entry;
    };

    // Folder of the boxes; defaults to the user's Documents folder. Tests point it at a
    // temporary folder before init().
    static void setStorageDirectory(const QString& directory);
    static QString storageDirectory();
    // Preferences file; defaults to the application's config location.
    static void setPreferencesFile(const QString& path);

    static bool init();
    static bool isOpen();
    // Waits until every write so far is on disk; false when one failed since the last flush.
    static bool flush();
    // Writes what is queued, then closes every box (releases the locks). Tests reopen with init().
    static void close();
    static QString lastError();
    // What the user must be told about the local data (damaged data cut off at opening, a sign-in
    // key replaced, a write that failed after its operation answered). Notices arising while no
    // handler is set wait for takeNotices() or for the next handler.
    static void setNoticeHandler(std::function<void(const QString&)> handler);
    static QStringList takeNotices();

    static std::optional<QString> getToken();
    static bool setToken(const QString& token);
    static std::optional<Json> getUser();
    static bool setUser(const Json& user);
    static std::optional<Json> getSchool();
    static bool setSchool(const Json& school);
    static std::optional<QString> getSchoolName();
    static bool clearAuth();

    // The cached value as stored (shared, not copied); nullptr when absent.
    static JsonPtr getCachedData(const QString& key);
    // The keys whose stored values getCachedData() had to decode on the UI thread (holding it)
    // since the last call, oldest first; the list starts again empty.
    static QStringList takeCachedKeysReadBeforeReady();
    // Tells whether the key's value was replaced since, without decoding it: the mark expires once
    // the key is set, removed or the cache closed; an absent key's mark is expired at once.
    static std::weak_ptr<const void> cachedDataMark(const QString& key);
    // Whether the key's value is in memory already, so that getCachedData() answers it at once.
    static bool isCachedDataReady(const QString& key);
    // A stored value that is not in memory yet (getCachedData() would decode it).
    static bool isCachedDataPending(const QString& key);
    // The pending keys whose stored values take at least `bytes` each.
    static QStringList pendingCachedKeys(quint64 bytes);
    // Starts decoding the cached values not in memory yet, off this thread (the window asks once its
    // first frame is shown); without that call they start half a second after init().
    static void readRestOfCache();
    // Starts decoding, off this thread and ahead of readRestOfCache(), the pending values below
    // `bytes` each (the handful of small lists and settings every page reads as it is built), so
    // that no page has to decode one of them on the UI thread.
    static void readCachedValuesBelow(quint64 bytes);
    // Makes the key's value ready off this thread without waiting for it: true when it is ready
    // already (or absent), else `ready` is called later on the UI thread, while `context` lives.
    static bool whenCachedDataReady(const QString& key, QObject* context, std::function<void()> ready);
    static bool setCachedData(const QString& key, Json value);
    static bool setCachedData(const QString& key, JsonPtr value);
    // Large values: encodeCachedData() makes the stored frame and may run on any thread (it reads
    // only its arguments); setCachedDataEncoded() then stores value and frame on the storage thread.
    static std::optional<std::string> encodeCachedData(const QString& key, const Json& value,
                                                       QString* error = nullptr);
    static bool setCachedDataEncoded(const QString& key, JsonPtr value, std::string frame);
    // Changes whenever the whole cache is dropped (cleared, closed or opened again).
    static quint64 cacheGeneration();
    static bool removeCachedData(const QString& key);
    static bool removeCachedDataWhere(const std::function<bool(const QString&)>& predicate);
    static QStringList cachedKeys();
    static bool clearCache();

    // Appends {"id","endpoint","method","payload","description","created_at"} followed by the
    // members of `extra` (an object) in their order.
    static bool enqueueSyncAction(const QString& description, const QString& endpoint, const QString& method,
                                  const Json& payload, const Json& extra = Json::object());
    // The same, without holding the calling thread while the entry is synced: the entry is in the
    // queue at once, and the future answers once it is on disk (an empty text) or could not be
    // written (the reason, also in lastError(); the entry is gone again).
    static QFuture<QString> enqueueSyncActionAsync(const QString& description, const QString& endpoint,
                                                   const QString& method, const Json& payload,
                                                   const Json& extra = Json::object());
    // Copies of the queued entries that are objects, oldest first.
    static std::vector<Json> getSyncQueue();
    // The same entries with their box keys.
    static std::vector<QueuedAction> getSyncQueueEntries();
    // Removes the entry at that position of the box; nothing when the queue is shorter.
    static bool removeSyncActionAt(int position);
    // Removes the entry under the box key; nothing when it is gone already.
    static bool removeSyncAction(qint64 boxKey);
    // Rewrites the entry under the box key in place; false when no such entry.
    static bool replaceSyncAction(qint64 boxKey, const Json& entry);
    // The queued changes only (not the unsent ones below).
    static int syncQueueCount();
    // The number of queued changes for which `counted` holds; reads the entries in place.
    static int syncQueueCount(const std::function<bool(const Json&)>& counted);

    // A change that left the queue without reaching the server (refused, dropped with a creation it
    // named, unreadable), kept in "sync_queue_box" under a text key until its owner has read it.
    struct UnsentChange {
        QString key;
        Json record;
    };
    static bool keepUnsentChange(const Json& record);
    // Oldest first.
    static std::vector<UnsentChange> unsentChanges();
    static bool removeUnsentChange(const QString& key);

    static double getFontScaleModifier();
    static bool setFontScaleModifier(double value);
    static std::optional<QString> getPreference(const QString& key);
};
