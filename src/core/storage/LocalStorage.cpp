/*
 * Keeps the client's local data in three boxes (the sign-in, cached values, changes waiting to be
 * sent) and a preferences file. The functions share one State, which init() fills and close()
 * empties; while the storage is not open, the box functions answer false or nothing. A failed
 * write leaves its reason in lastError(), while news for the user goes through tell() to the
 * notice handler or waits for one. The queue's box holds two kinds of record told apart by key:
 * integers for queued changes, "unsent_" texts for those that were not sent.
 */
#include "core/storage/LocalStorage.h"

#include "core/network/ApiClient.h"
#include "core/storage/Box.h"
#include "core/storage/DamagedChange.h"
#include "core/storage/SecretProtector.h"
#include "core/utils/Clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace {

const QString kAuthBox = QStringLiteral("auth_box");
const QString kCacheBox = QStringLiteral("cache_box");
const QString kSyncQueueBox = QStringLiteral("sync_queue_box");

const std::string kTokenKey = "auth_token";
const std::string kUserKey = "auth_user";
const std::string kSchoolKey = "auth_school";

// How long after opening the cached values not asked for yet start being decoded in the background,
// unless the window's first frame starts them sooner (readRestOfCache).
constexpr int kCacheReadDelayMs = 500;

const QString kBaseUrlPreference = QStringLiteral("api_base_url");
const QString kFontScalePreference = QStringLiteral("user_font_scale_modifier");

// The boxes are shared pointers so that the delayed cache reading in init() can hold a weak
// handle, which does not keep a closed box alive.
struct State {
    QString storageDirectory;
    QString preferencesFile;
    std::unique_ptr<QSettings> prefs;
    std::shared_ptr<Box> authBox;
    std::shared_ptr<Box> cacheBox;
    std::shared_ptr<Box> syncQueueBox;
    // init() empties it before opening, but a later success does not, so it means something only
    // right after a failure.
    QString lastError;
    // Raised when the cache is opened, closed or cleared as a whole, not when single values
    // change.
    quint64 cacheGeneration = 0;
    // Notices told while no handler was set, in the order they came.
    QStringList notices;
    std::function<void(const QString&)> noticeHandler;
    // Keys whose stored value getCachedData() decoded on the UI thread, for readBeforeReady().
    QStringList readBeforeReady;
};

State& state() {
    static State s;
    return s;
}

// The constant false lets a caller record the reason and answer in one statement.
bool failWith(const QString& error) {
    state().lastError = error;
    return false;
}

// init() can have something to tell before the user interface has set a handler, so a notice
// without one is kept.
void tell(const QString& notice) {
    auto& s = state();
    if (s.noticeHandler)
        s.noticeHandler(notice);
    else
        s.notices << notice;
}

bool notOpen() {
    return failWith(QStringLiteral("Local storage is not open."));
}

BoxKey textKey(const QString& key) {
    return key.toStdString();
}

// Box keys are 32-bit integers. Without the range check 4294967296 would be cut to 0 and name
// another entry; such a number names none.
std::optional<BoxKey> queueKey(qint64 boxKey) {
    if (boxKey < 0 || boxKey > std::numeric_limits<quint32>::max())
        return std::nullopt;
    return BoxKey(static_cast<quint32>(boxKey));
}

// Writes pending preference changes; answers false when the file could not be written.
bool syncPreferences(QSettings& prefs) {
    // sync() returns nothing, so the outcome has to be read from status() afterwards.
    prefs.sync();
    if (prefs.status() != QSettings::NoError)
        return failWith(QStringLiteral("Cannot write the preferences file %1.").arg(prefs.fileName()));
    return true;
}

// Microseconds since the Unix epoch, from the one clock tests can set.
qint64 nowMicros() {
    return Clock::currentMicrosSinceEpoch();
}

// Local ISO-8601 time with milliseconds, and microseconds only when they are not zero.
QString localTimestamp() {
    const qint64 micros = nowMicros();
    const qint64 millis = micros / 1000;
    const int extraMicros = static_cast<int>(micros % 1000);
    QString text =
        QDateTime::fromMSecsSinceEpoch(millis).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    // Padded to three digits so that they continue the milliseconds: 7 extra microseconds after
    // ".123" give ".123007".
    if (extraMicros != 0)
        text += QStringLiteral("%1").arg(extraMicros, 3, 10, QLatin1Char('0'));
    return text;
}

// Each queued change dropped at opening as unreadable is told in the user's words and kept among
// the unsent changes of its owner (of every user when its owner cannot be read).
void keepDamagedChanges(const Box& queue) {
    for (const Box::DamagedFrame& frame : queue.damagedFrames()) {
        // A change already gone, or the note of one not sent (told when it was refused).
        if (frame.deletion || (frame.key && std::holds_alternative<std::string>(*frame.key)))
            continue;
        const Json salvaged = DamagedChange::salvage(frame.bytes);
        Json record = Json::object();
        record["description"] = toStd(DamagedChange::what(salvaged));
        // A member that could not be salvaged is stored as an empty text, so the record has the
        // same members whatever was readable.
        for (const char* name : {"endpoint", "method", "created_at", "user_id", "school_id"})
            record[name] = salvaged.value(name, Json(""));
        record["reason"] = toStd(DamagedChange::reason);
        record["status"] = 0;
        if (!LocalStorage::keepUnsentChange(record))
            qWarning().noquote() << LocalStorage::lastError();
        // Told even when the record could not be kept, as this is then the only word the user gets
        // of the lost change.
        tell(DamagedChange::notice(salvaged));
    }
}

} // namespace

// Takes effect at the next init(); boxes already open stay where they are.
void LocalStorage::setStorageDirectory(const QString& directory) {
    state().storageDirectory = directory;
}

QString LocalStorage::storageDirectory() {
    const auto& s = state();
    if (!s.storageDirectory.isEmpty())
        return s.storageDirectory;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void LocalStorage::setPreferencesFile(const QString& path) {
    state().preferencesFile = path;
}

// Opens the preferences, then the boxes, and moves them into the state only once all are open. A
// failure before that leaves the state's boxes as they were, so the call can be repeated. When the
// storage is open already it does nothing.
bool LocalStorage::init() {
    auto& s = state();
    if (isOpen())
        return true;
    s.lastError.clear();

    const QString directory = storageDirectory();
    if (directory.isEmpty())
        return failWith(QStringLiteral("No Documents folder to keep local data in."));

    QString prefsPath = s.preferencesFile;
    if (prefsPath.isEmpty())
        prefsPath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                        .filePath(QStringLiteral("preferences.ini"));
    QDir().mkpath(QFileInfo(prefsPath).absolutePath());
    auto prefs = std::make_unique<QSettings>(prefsPath, QSettings::IniFormat);
    if (prefs->status() != QSettings::NoError)
        return failWith(QStringLiteral("Cannot open the preferences file %1.").arg(prefsPath));

    // Requests always go to the built-in address; the stored value is only kept in step with it.
    const QVariant stored = prefs->value(kBaseUrlPreference);
    const QString storedUrl = stored.toString();
    // Covers a first start, which has no value yet, and a value naming this computer itself;
    // another stored address is left as it is.
    if (!stored.isValid() || storedUrl.contains(QStringLiteral("127.0.0.1")) ||
        storedUrl.contains(QStringLiteral("localhost"))) {
        prefs->setValue(kBaseUrlPreference, ApiClient::baseUrl());
        if (!syncPreferences(*prefs))
            return false;
    }

    // The order of the names matters: the boxes are moved into the state by their position below.
    std::shared_ptr<Box> boxes[3];
    const QString names[3] = {kAuthBox, kCacheBox, kSyncQueueBox};
    for (int i = 0; i < 3; ++i) {
        QString error;
        bool lockRefused = false;
        // The cache is written behind the caller's back, a burst of changes to a big list only with
        // its newest value; the sign-in and the queue reach the disk before their operation answers.
        const Box::Writes writes = names[i] == kCacheBox ? Box::Writes::Newest : Box::Writes::Durable;
        // One damaged queued change costs only itself.
        const Box::Damage damage = names[i] == kSyncQueueBox ? Box::Damage::SkipFrame : Box::Damage::CutRest;
        // A cached value is decoded when first asked for: the first screen needs a handful of keys.
        const Box::Reads reads = names[i] == kCacheBox ? Box::Reads::Lazy : Box::Reads::Eager;
        boxes[i] = Box::open(directory, names[i], &error, &lockRefused, writes, damage, reads);
        if (!boxes[i]) {
            // Gives up the boxes opened before the failing one, so that a failed start does not
            // keep them in use.
            for (int j = 0; j < i; ++j)
                boxes[j]->close();
            // A refused lock gets its own words, since the cause is another running client and not
            // the data.
            if (lockRefused)
                return failWith(
                    QStringLiteral("The client is already running: box \"%1\" is in use.").arg(names[i]));
            return failWith(error);
        }
    }
    // From here on isOpen() holds, which keepUnsentChange() and getToken() need when they are
    // called below.
    s.prefs = std::move(prefs);
    s.authBox = std::move(boxes[0]);
    s.cacheBox = std::move(boxes[1]);
    s.syncQueueBox = std::move(boxes[2]);
    ++s.cacheGeneration;
    for (const auto& box : {s.authBox, s.cacheBox, s.syncQueueBox}) {
        // The queue's own notices are not passed on; keepDamagedChanges() tells of each lost
        // change in words made from its content instead.
        if (box == s.syncQueueBox)
            keepDamagedChanges(*box);
        else
            for (const QString& notice : box->notices())
                tell(notice);
        // A failure that comes this way has no return value to carry it, so it becomes both the
        // last error and a notice.
        box->setFailureHandler([](const QString& error) {
            failWith(error);
            tell(QStringLiteral("Could not save local data: %1").arg(error));
        });
    }
    // The other cached values are decoded off this thread once the first screen has had its turn.
    const std::weak_ptr<Box> cache = s.cacheBox;
    // The timer may fire after close(): the weak handle then finds no box and nothing is read.
    const auto readRest = [cache] {
        if (const auto box = cache.lock(); box && box->isOpen())
            box->readRestInBackground();
    };
    // Without an application object there is no event loop to run the timer, so the reading starts
    // at once.
    if (QCoreApplication::instance())
        QTimer::singleShot(kCacheReadDelayMs, QCoreApplication::instance(), readRest);
    else
        readRest();
    // A stored sign-in whose key file turns out unusable: the key is replaced and the user told.
    if (s.authBox->contains(kTokenKey)) {
        // Called only for its effect: undoing the token's protection is what puts the key to use,
        // and a replaced key is then reported by takeKeyReplacement().
        getToken();
        if (const auto reason = SecretProtector::takeKeyReplacement())
            tell(QStringLiteral("The key that protects the saved sign-in could not be used (%1) and was "
                                "replaced. Please sign in again.")
                     .arg(*reason));
    }
    return true;
}

// Each box is asked as well as its pointer, so a single closed box makes the whole storage count
// as closed.
bool LocalStorage::isOpen() {
    const auto& s = state();
    return s.prefs && s.authBox && s.authBox->isOpen() && s.cacheBox && s.cacheBox->isOpen() &&
           s.syncQueueBox && s.syncQueueBox->isOpen();
}

// Goes on after a failure, so that one box that cannot be written does not keep the others from
// the disk. With several failures lastError() holds the last one.
bool LocalStorage::flush() {
    if (!isOpen())
        return notOpen();
    auto& s = state();
    bool ok = true;
    for (const auto& box : {s.authBox, s.cacheBox, s.syncQueueBox}) {
        QString error;
        if (!box->flush(&error))
            ok = failWith(error);
    }
    return ok;
}

// Can be called repeatedly or before init(), since each part is tested before it is used.
void LocalStorage::close() {
    auto& s = state();
    ++s.cacheGeneration;
    // Goes over the addresses of the members: resetting copies of the pointers would leave the
    // boxes in the state.
    for (auto* box : {&s.authBox, &s.cacheBox, &s.syncQueueBox}) {
        if (*box)
            (*box)->close();
        box->reset();
    }
    if (s.prefs)
        s.prefs->sync();
    s.prefs.reset();
}

QString LocalStorage::lastError() {
    return state().lastError;
}

// Hands over the notices collected so far, in order. The list is emptied before the first call, so
// none of them is told twice. An empty handler makes later notices collect again.
void LocalStorage::setNoticeHandler(std::function<void(const QString&)> handler) {
    auto& s = state();
    s.noticeHandler = std::move(handler);
    if (s.noticeHandler)
        for (const QString& notice : std::exchange(s.notices, {}))
            s.noticeHandler(notice);
}

QStringList LocalStorage::takeNotices() {
    return std::exchange(state().notices, {});
}

// ----- sign-in record -----

std::optional<QString> LocalStorage::getToken() {
    if (!isOpen())
        return std::nullopt;
    const JsonPtr stored = state().authBox->get(kTokenKey);
    if (!stored || !stored->is_string())
        return std::nullopt;
    // The box holds the protected text, so the answer is what SecretProtector can make of it with
    // the key at hand.
    return SecretProtector::unprotect(QString::fromStdString(stored->get<std::string>()));
}

bool LocalStorage::setToken(const QString& token) {
    if (!isOpen())
        return notOpen();
    const QString protectedToken = SecretProtector::protect(token);
    // A key file replaced now needs no notice: the user is signing in.
    SecretProtector::takeKeyReplacement();
    // An empty text means the protection failed. Giving up here keeps the bare token from being
    // written to the disk.
    if (protectedToken.isEmpty())
        return failWith(
            QStringLiteral("Cannot protect the sign-in token: %1").arg(SecretProtector::lastError()));
    QString error;
    if (!state().authBox->put(kTokenKey, std::make_shared<const Json>(protectedToken.toStdString()), &error))
        return failWith(error);
    return true;
}

// Gives a copy, which the caller may change without touching the stored value. A value that is not
// an object counts as absent.
static std::optional<Json> objectUnder(const std::string& key) {
    if (!LocalStorage::isOpen())
        return std::nullopt;
    const JsonPtr stored = state().authBox->get(key);
    if (!stored || !stored->is_object())
        return std::nullopt;
    return *stored;
}

// Stores whatever value it is given, but only an object can be read back through objectUnder().
static bool putAuth(const std::string& key, const Json& value) {
    if (!LocalStorage::isOpen())
        return notOpen();
    QString error;
    if (!state().authBox->put(key, std::make_shared<const Json>(value), &error))
        return failWith(error);
    return true;
}

std::optional<Json> LocalStorage::getUser() {
    return objectUnder(kUserKey);
}

bool LocalStorage::setUser(const Json& user) {
    return putAuth(kUserKey, user);
}

std::optional<Json> LocalStorage::getSchool() {
    return objectUnder(kSchoolKey);
}

bool LocalStorage::setSchool(const Json& school) {
    return putAuth(kSchoolKey, school);
}

// Looks into the stored object directly and so spares the copy of the whole school that
// getSchool() makes.
std::optional<QString> LocalStorage::getSchoolName() {
    if (!isOpen())
        return std::nullopt;
    const JsonPtr school = state().authBox->get(kSchoolKey);
    if (!school || !school->is_object())
        return std::nullopt;
    const auto it = school->find("name");
    if (it == school->end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    // A name that is not a text is given as its JSON text: the number 12 becomes "12".
    return QString::fromStdString(it->dump());
}

// Empties the whole box, so token, user and school go together; the cache and the queue are not
// touched.
bool LocalStorage::clearAuth() {
    if (!isOpen())
        return notOpen();
    QString error;
    if (!state().authBox->clear(&error))
        return failWith(error);
    return true;
}

// ----- cache -----

JsonPtr LocalStorage::getCachedData(const QString& key) {
    if (!isOpen())
        return nullptr;
    auto& s = state();
    const BoxKey boxKey = textKey(key);
    // Has to come before get(), which decodes the value. A key is noted when its value is stored
    // but not decoded and the application's own thread asks, as the window waits for the decoding
    // then. The thread test stands before the list is looked at, so other threads leave the list
    // alone. A key is noted once until the list is taken.
    if (!s.cacheBox->isReady(boxKey) && s.cacheBox->contains(boxKey) && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread() &&
        !s.readBeforeReady.contains(key))
        s.readBeforeReady << key;
    return s.cacheBox->get(boxKey);
}

QStringList LocalStorage::takeCachedKeysReadBeforeReady() {
    return std::exchange(state().readBeforeReady, {});
}

std::weak_ptr<const void> LocalStorage::cachedDataMark(const QString& key) {
    if (!isOpen())
        return {};
    return state().cacheBox->mark(textKey(key));
}

bool LocalStorage::isCachedDataReady(const QString& key) {
    return isOpen() && state().cacheBox->isReady(textKey(key));
}

// A key with nothing stored is not pending, so whenCachedDataReady() does not wait for a value
// that will not come.
bool LocalStorage::isCachedDataPending(const QString& key) {
    if (!isOpen())
        return false;
    const BoxKey boxKey = textKey(key);
    return state().cacheBox->contains(boxKey) && !state().cacheBox->isReady(boxKey);
}

QStringList LocalStorage::pendingCachedKeys(quint64 bytes) {
    QStringList keys;
    if (!isOpen())
        return keys;
    for (const BoxKey& key : state().cacheBox->pendingKeys(bytes))
        keys << BoxCodec::keyText(key);
    return keys;
}

void LocalStorage::readRestOfCache() {
    if (isOpen())
        state().cacheBox->readRestInBackground();
}

void LocalStorage::readCachedValuesBelow(quint64 bytes) {
    if (!isOpen())
        return;
    const Box& cache = *state().cacheBox;
    // Both lists follow the index's order.
    const std::vector<BoxKey> larger = cache.pendingKeys(bytes);
    // Asks for the pending keys that `larger` does not hold: with values of 10, 500 and 40 bytes
    // and a limit of 100, `larger` holds the second and the other two are decoded. The callback is
    // empty because only the decoding is wanted.
    for (const BoxKey& key : cache.pendingKeys(0))
        if (!std::binary_search(larger.begin(), larger.end(), key))
            cache.whenReady(key, [] {});
}

// True means there is nothing to wait for and `ready` will not be called; false means it is called
// later, from the application's event loop. With a null `context` it is not called at all.
bool LocalStorage::whenCachedDataReady(const QString& key, QObject* context, std::function<void()> ready) {
    if (!isCachedDataPending(key))
        return true;
    // The box's callback only posts to the application's thread. The guard is tested there, right
    // before the call, because the context may be deleted while the call waits in the event queue.
    // Once the application object is gone nothing is posted.
    state().cacheBox->whenReady(textKey(key), [guard = QPointer<QObject>(context), ready = std::move(ready)] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [guard, ready] {
                    if (guard)
                        ready();
                },
                Qt::QueuedConnection);
    });
    return false;
}

bool LocalStorage::setCachedData(const QString& key, Json value) {
    return setCachedData(key, std::make_shared<const Json>(std::move(value)));
}

// True means that the box took the value, not that it is on the disk already: the cache box is
// opened to write later and only the newest value.
bool LocalStorage::setCachedData(const QString& key, JsonPtr value) {
    if (!isOpen())
        return notOpen();
    QString error;
    if (!state().cacheBox->put(textKey(key), std::move(value), &error))
        return failWith(error);
    return true;
}

// Uses neither the state nor the box and reports through `error` instead of lastError(), so a big
// value can be encoded away from the thread that stores it. The frame is then handed to
// setCachedDataEncoded().
std::optional<std::string> LocalStorage::encodeCachedData(const QString& key, const Json& value,
                                                          QString* error) {
    std::string frame;
    QString reason;
    if (!BoxCodec::appendFrame(frame, textKey(key), &value, &reason)) {
        if (error)
            *error = QStringLiteral("Box \"%1\": cannot store the key %2: %3").arg(kCacheBox, key, reason);
        return std::nullopt;
    }
    return frame;
}

// `frame` must be what encodeCachedData() made of this same key and value. They are not compared
// here, and a mismatch would leave one value in memory and another on the disk.
bool LocalStorage::setCachedDataEncoded(const QString& key, JsonPtr value, std::string frame) {
    if (!isOpen())
        return notOpen();
    QString error;
    if (!state().cacheBox->putEncoded(textKey(key), std::move(value), std::move(frame), &error))
        return failWith(error);
    return true;
}

// For work that outlasts a call: note the number before starting and drop the result when it has
// changed, since the cache was closed, reopened or cleared meanwhile.
quint64 LocalStorage::cacheGeneration() {
    return state().cacheGeneration;
}

bool LocalStorage::removeCachedData(const QString& key) {
    if (!isOpen())
        return notOpen();
    QString error;
    if (!state().cacheBox->remove(textKey(key), &error))
        return failWith(error);
    return true;
}

bool LocalStorage::removeCachedDataWhere(const std::function<bool(const QString&)>& predicate) {
    if (!isOpen())
        return notOpen();
    // Snapshot of the matching keys first; each delete is written before the next one.
    QStringList matching;
    for (const QString& key : cachedKeys())
        if (predicate(key))
            matching << key;
    // Stops at the first failure; the keys removed until then stay removed.
    for (const QString& key : matching)
        if (!removeCachedData(key))
            return false;
    return true;
}

QStringList LocalStorage::cachedKeys() {
    QStringList keys;
    if (!isOpen())
        return keys;
    for (const auto& [key, entry] : state().cacheBox->entries())
        keys << BoxCodec::keyText(key);
    return keys;
}

bool LocalStorage::clearCache() {
    if (!isOpen())
        return notOpen();
    // Raised before the clearing, so that even a failed attempt makes results begun earlier count
    // as outdated.
    ++state().cacheGeneration;
    QString error;
    if (!state().cacheBox->clear(&error))
        return failWith(error);
    return true;
}

// ----- sync queue -----

namespace {

JsonPtr queueEntry(const QString& description, const QString& endpoint, const QString& method,
                   const Json& payload, const Json& extra) {
    Json action = Json::object();
    // Milliseconds as a text, which two changes made in quick succession can share. Removing and
    // replacing go by the box key instead.
    action["id"] = std::to_string(nowMicros() / 1000);
    action["endpoint"] = endpoint.toStdString();
    action["method"] = method.toStdString();
    action["payload"] = payload;
    action["description"] = description.toStdString();
    action["created_at"] = localTimestamp().toStdString();
    // Laid over last, so a member of `extra` replaces the standard one of the same name,
    // "created_at" for instance.
    if (extra.is_object())
        for (const auto& [key, value] : extra.items())
            action[key] = value;
    return std::make_shared<const Json>(std::move(action));
}

} // namespace

// The box chooses the integer key. As the queue's box writes durably, true means that the change
// has reached the disk.
bool LocalStorage::enqueueSyncAction(const QString& description, const QString& endpoint,
                                     const QString& method, const Json& payload, const Json& extra) {
    if (!isOpen())
        return notOpen();
    QString error;
    if (!state().syncQueueBox->add(queueEntry(description, endpoint, method, payload, extra), &error))
        return failWith(error);
    return true;
}

// Answers before the write is done. The future then gives an empty text for success, else the
// reason, which also becomes lastError().
QFuture<QString> LocalStorage::enqueueSyncActionAsync(const QString& description, const QString& endpoint,
                                                      const QString& method, const Json& payload,
                                                      const Json& extra) {
    if (!isOpen()) {
        notOpen();
        return QtFuture::makeReadyFuture(lastError());
    }
    // A QPromise cannot be copied; the shared pointer lets the callback keep it alive until the
    // write has been answered.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> answer = promise->future();
    const auto written = [promise](const QString& failure) {
        if (!failure.isEmpty())
            failWith(failure);
        promise->addResult(failure);
        promise->finish();
    };
    QString error;
    // A change refused right away is answered through a future that is ready already, not through
    // the promise.
    if (!state().syncQueueBox->addThen(queueEntry(description, endpoint, method, payload, extra), written,
                                       &error)) {
        failWith(error);
        return QtFuture::makeReadyFuture(error);
    }
    return answer;
}

// Gives copies in key order. The test for an integer key leaves out the unsent records, which live
// in the same box.
std::vector<Json> LocalStorage::getSyncQueue() {
    std::vector<Json> queue;
    if (!isOpen())
        return queue;
    for (const auto& [key, entry] : state().syncQueueBox->entries())
        if (std::holds_alternative<quint32>(key) && entry.value && entry.value->is_object())
            queue.push_back(*entry.value);
    return queue;
}

// The box key that comes with each change is what removeSyncAction() and replaceSyncAction() take.
// Unlike a position, it still names the same change after others have been removed.
std::vector<LocalStorage::QueuedAction> LocalStorage::getSyncQueueEntries() {
    std::vector<QueuedAction> queue;
    if (!isOpen())
        return queue;
    for (const auto& [key, entry] : state().syncQueueBox->entries()) {
        const auto* integer = std::get_if<quint32>(&key);
        if (integer && entry.value && entry.value->is_object())
            queue.push_back({static_cast<qint64>(*integer), *entry.value});
    }
    return queue;
}

bool LocalStorage::removeSyncActionAt(int position) {
    if (!isOpen())
        return notOpen();
    const auto& entries = state().syncQueueBox->entries();
    // Integer keys stand before text keys, so the count of queued changes bounds the position:
    // with 3 queued and 2 unsent, 0 to 2 pass and an unsent record cannot be hit. A position
    // outside counts as done.
    if (position < 0 || position >= syncQueueCount())
        return true;
    // A copy of the key, since the entry it is read from goes away with the removal.
    const BoxKey key = std::next(entries.begin(), position)->first;
    QString error;
    if (!state().syncQueueBox->remove(key, &error))
        return failWith(error);
    return true;
}

bool LocalStorage::removeSyncAction(qint64 boxKey) {
    if (!isOpen())
        return notOpen();
    const auto key = queueKey(boxKey);
    // A number that no entry can have leaves nothing to remove, which counts as success.
    if (!key)
        return true;
    QString error;
    if (!state().syncQueueBox->remove(*key, &error))
        return failWith(error);
    return true;
}

bool LocalStorage::replaceSyncAction(qint64 boxKey, const Json& entry) {
    if (!isOpen())
        return notOpen();
    const auto key = queueKey(boxKey);
    // put() would add a missing key, so without this test a change removed meanwhile would come
    // back into the queue.
    if (!key || !state().syncQueueBox->contains(*key))
        return failWith(QStringLiteral("The queued change %1 is no longer in the queue.").arg(boxKey));
    QString error;
    if (!state().syncQueueBox->put(*key, std::make_shared<const Json>(entry), &error))
        return failWith(error);
    return true;
}

int LocalStorage::syncQueueCount() {
    return syncQueueCount([](const Json&) { return true; });
}

// `counted` sees only queued changes, so it need not tell them from unsent records.
int LocalStorage::syncQueueCount(const std::function<bool(const Json&)>& counted) {
    if (!isOpen())
        return 0;
    int count = 0;
    // Integer keys order first: the queued changes end at the first text key.
    for (const auto& [key, entry] : state().syncQueueBox->entries()) {
        if (!std::holds_alternative<quint32>(key))
            break;
        if (entry.value && counted(*entry.value))
            ++count;
    }
    return count;
}

// ----- unsent changes -----

namespace {

// Sets the records of changes not sent apart from the queued ones in the same box, by key alone.
const std::string kUnsentPrefix = "unsent_";

bool isUnsentKey(const BoxKey& key) {
    const auto* text = std::get_if<std::string>(&key);
    return text && text->starts_with(kUnsentPrefix);
}

} // namespace

bool LocalStorage::keepUnsentChange(const Json& record) {
    if (!isOpen())
        return notOpen();
    Box& box = *state().syncQueueBox;
    // Numbered after the newest one kept, with a fixed width, so that text order is their order.
    qint64 next = 1;
    // Text keys stand at the end of the index, so walking backwards meets the newest record first.
    // After "unsent_000000000041" the next number is 42; with no record kept it stays 1.
    for (auto it = box.entries().rbegin(); it != box.entries().rend(); ++it)
        if (isUnsentKey(it->first)) {
            next = QByteArray::fromStdString(std::get<std::string>(it->first).substr(kUnsentPrefix.size()))
                       .toLongLong() +
                   1;
            break;
        }
    // A record that is not an object becomes an empty one, as unsentChanges() lists objects only.
    Json kept = record.is_object() ? record : Json::object();
    // A time given by the caller is kept; otherwise it is the time of this call.
    if (!kept.contains("refused_at"))
        kept["refused_at"] = localTimestamp().toStdString();
    const std::string key =
        kUnsentPrefix + QStringLiteral("%1").arg(next, 12, 10, QLatin1Char('0')).toStdString();
    QString error;
    if (!box.put(key, std::make_shared<const Json>(std::move(kept)), &error))
        return failWith(error);
    return true;
}

// Oldest first, which follows from the fixed-width numbers in the keys. The key given with each
// record is the one removeUnsentChange() takes.
std::vector<LocalStorage::UnsentChange> LocalStorage::unsentChanges() {
    std::vector<UnsentChange> unsent;
    if (!isOpen())
        return unsent;
    for (const auto& [key, entry] : state().syncQueueBox->entries())
        if (isUnsentKey(key) && entry.value && entry.value->is_object())
            unsent.push_back({QString::fromStdString(std::get<std::string>(key)), *entry.value});
    return unsent;
}

bool LocalStorage::removeUnsentChange(const QString& key) {
    if (!isOpen())
        return notOpen();
    const BoxKey boxKey = key.toStdString();
    // A key without the prefix is left alone and counts as done, so this call removes nothing but
    // unsent records.
    if (!isUnsentKey(boxKey))
        return true;
    QString error;
    if (!state().syncQueueBox->remove(boxKey, &error))
        return failWith(error);
    return true;
}

// ----- preferences -----

double LocalStorage::getFontScaleModifier() {
    // The preferences alone are enough here; the boxes need not be open.
    auto& s = state();
    if (!s.prefs)
        return 1.0;
    bool ok = false;
    const double value = s.prefs->value(kFontScalePreference).toDouble(&ok);
    // A missing value and one that is not a number, such as "abc", both give the neutral factor
    // 1.0.
    return ok ? value : 1.0;
}

bool LocalStorage::setFontScaleModifier(double value) {
    auto& s = state();
    if (!s.prefs)
        return notOpen();
    // setValue() changes what value() returns even when the file cannot be written. The old value
    // is therefore kept and put back on failure, or the key removed if there was none, so that a
    // false answer leaves getFontScaleModifier() as before.
    const QVariant previous = s.prefs->value(kFontScalePreference);
    s.prefs->setValue(kFontScalePreference, value);
    if (syncPreferences(*s.prefs))
        return true;
    if (previous.isValid())
        s.prefs->setValue(kFontScalePreference, previous);
    else
        s.prefs->remove(kFontScalePreference);
    return false;
}

// Asking contains() first tells a missing preference, which gives none, from one stored as an
// empty text.
std::optional<QString> LocalStorage::getPreference(const QString& key) {
    auto& s = state();
    if (!s.prefs || !s.prefs->contains(key))
        return std::nullopt;
    return s.prefs->value(key).toString();
}
