#include "services/SyncService.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/network/NetworkInfo.h"
#include "core/network/ServerReach.h"
#include "core/storage/BoxCodec.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/CacheShapes.h"
#include "core/storage/LocalIds.h"
#include "core/storage/SecretProtector.h"
#include "core/utils/BackgroundPool.h"
#include "services/AuthService.h"
#include "services/PendingChanges.h"

#include <QDebug>
#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <QCoroFuture>
#include <QCoroSignal>

#include <algorithm>
#include <memory>
#include <string>

namespace {

QString textOf(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>());
    if (value.is_null())
        return {};
    return toQString(value.dump());
}

QString memberText(const Json& object, const char* key, const QString& fallback = {}) {
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return fallback;
    return textOf(*it);
}

bool isRemovedStatus(int status) {
    return status == 400 || status == 403 || status == 404 || status == 422;
}

// A refusal the user waiting for the change is told of at once, which takes it out of the queue: a
// 4xx but 401 (sign in again), 408 and 429 (try again later). Kept, it would hold every later change.
bool isRefusalToTell(int status) {
    return status >= 400 && status < 500 && status != 401 && status != 408 && status != 429;
}

// A success status whose body refuses ({"success": false, ...}): the client makes it no success.
bool refusedInBody(const ApiResponse& response) {
    return !response.success && response.statusCode >= 200 && response.statusCode < 300;
}

const QString kSessionExpiredText =
    QStringLiteral("Your session has expired. Please sign in again to send your queued changes.");
const QString kSecretUnreadableText = QStringLiteral("its stored password can no longer be read.");
const QString kNotOnServerYetText =
    QStringLiteral("This record has not reached the server yet. Try again after the next sync.");
const QString kParentRefusedText = QStringLiteral("it names a record the server did not accept.");
const QString kNoServerIdText = QStringLiteral("the server did not tell the id of the record it names.");
const QString kUnreadAnswerText =
    QStringLiteral("the server answered, but its answer could not be read; check whether it was saved.");

// Every fetched value is a JSON object or list; a key of the sync table holds the form the stores
// read under it.
bool hasExpectedShape(const QString& key, const Json& value) {
    if (const std::optional<DataShape> shape = CacheKeys::shapeOf(key))
        return shape->accepts(value);
    return value.is_structured();
}

QString unreadableAnswerText(const QString& path) {
    return QStringLiteral("The server's answer to ") + path +
           QStringLiteral(" could not be read, so the saved data was kept.");
}

bool ownedBy(const Json& entry, const QString& user, const QString& school) {
    return entry.is_object() && memberText(entry, "user_id") == user &&
           memberText(entry, "school_id") == school;
}

QString notSentText(const QString& description, const QString& reason) {
    return QStringLiteral("Change not sent: ") + description + QStringLiteral(" — ") + reason;
}

} // namespace

SyncService::SyncService(StartMode mode, QObject* parent)
    : QObject(parent)
    , _retryTimer(new QTimer(this)) {
    _retryTimer->setSingleShot(true);
    connect(_retryTimer, &QTimer::timeout, this, [this] { syncAll(); });
    // A request of any screen left without a reply while the network is up: the badge shows the
    // error until a sync succeeds. A sync or a push weighs its own answers.
    connect(&ServerReach::instance(), &ServerReach::unanswered, this, [this] {
        if (_syncRunning || _isPushing || _status == SyncStatus::offlineMode ||
            !NetworkInfo::instance().isConnected())
            return;
        _trouble = Trouble::unreachable;
        if (_status != SyncStatus::syncError)
            _setStatus(SyncStatus::syncError);
    });
    if (mode == StartMode::Watch)
        _init();
}

SyncService::~SyncService() {
    // Operations still waiting for their changes resume (and find this service gone).
    for (const std::shared_ptr<Watch>& watch : std::as_const(_watches))
        if (!watch->finished) {
            watch->finished = true;
            watch->done->finish();
        }
}

void SyncService::_init() {
    connect(&NetworkInfo::instance(), &NetworkInfo::connectivityChanged, this,
            &SyncService::_onConnectivityChanged);
    QTimer::singleShot(0, this, [this] {
        const bool online = NetworkInfo::instance().isConnected();
        _setStatus(online ? SyncStatus::onlineSynced : SyncStatus::offlineMode);
        if (online)
            syncAll();
    });
}

void SyncService::_onConnectivityChanged(bool online) {
    if (online) {
        _retryTimer->stop();
        _nextRetryMs = kFirstRetryMs;
        syncAll();
    } else
        _setStatus(SyncStatus::offlineMode);
}

void SyncService::_setStatus(SyncStatus status) {
    _status = status;
    Q_EMIT changed();
}

int SyncService::queueCount() const {
    const QString user = currentUserKey();
    const QString school = currentSchoolKey();
    return LocalStorage::syncQueueCount([&](const Json& entry) { return ownedBy(entry, user, school); });
}

std::vector<Json> SyncService::ownQueuedChanges() {
    const QString user = currentUserKey();
    const QString school = currentSchoolKey();
    std::vector<Json> mine;
    for (Json& entry : LocalStorage::getSyncQueue())
        if (ownedBy(entry, user, school))
            mine.push_back(std::move(entry));
    return mine;
}

bool SyncService::withdrawQueued(qint64 boxKey) {
    const bool removed = LocalStorage::removeSyncAction(boxKey);
    Q_EMIT changed();
    return removed;
}

std::vector<LocalStorage::UnsentChange> SyncService::unsentChanges() const {
    const QString user = currentUserKey();
    const QString school = currentSchoolKey();
    std::vector<LocalStorage::UnsentChange> mine;
    for (auto& unsent : LocalStorage::unsentChanges()) {
        // A change whose owner could not be read is shown to whoever signs in.
        const bool ownerless = memberText(unsent.record, "user_id").isEmpty();
        if (ownerless || ownedBy(unsent.record, user, school))
            mine.push_back(std::move(unsent));
    }
    return mine;
}

bool SyncService::dismissUnsent(const QString& key) {
    bool ok = true;
    for (const auto& unsent : unsentChanges())
        if (key.isEmpty() || unsent.key == key)
            ok = LocalStorage::removeUnsentChange(unsent.key) && ok;
    Q_EMIT changed();
    return ok;
}

void SyncService::_keepUnsent(const Json& entry, const QString& reason, int status) {
    Json record = Json::object();
    for (const char* name : {"description", "endpoint", "method", "created_at", "user_id", "school_id"})
        record[name] = toStd(memberText(entry, name));
    QString told = reason.trimmed();
    if (!told.isEmpty())
        told[0] = told[0].toUpper();
    record["reason"] = toStd(told);
    record["status"] = status;
    if (!LocalStorage::keepUnsentChange(record))
        qWarning().noquote() << LocalStorage::lastError();
}

QCoro::Task<void> SyncService::syncAll() {
    if (_syncRunning) {
        co_await qCoro(this, &SyncService::syncFinished);
        co_return;
    }
    _syncRunning = true;
    QPointer<SyncService> self(this);
    co_await _runFullSync();
    if (!self)
        co_return;
    _syncRunning = false;
    Q_EMIT syncFinished();
}

QCoro::Task<void> SyncService::_runFullSync() {
    if (!NetworkInfo::instance().isConnected()) {
        _setStatus(SyncStatus::offlineMode);
        co_return;
    }
    _trouble = Trouble::none;
    _setStatus(SyncStatus::syncing);
    QPointer<SyncService> self(this);
    const bool pushed = co_await flushPushQueue();
    if (!self)
        co_return;
    if (pushed)
        co_await fetchAllData();
    if (!self)
        co_return;
    // The network dropped meanwhile: the fetches got no answers, and offline is the true state.
    if (_status == SyncStatus::offlineMode) {
        Q_EMIT changed();
        co_return;
    }
    if (!pushed) {
        _setStatus(SyncStatus::syncError);
        co_return;
    }
    _settle();
}

void SyncService::_noteTrouble(const ApiResponse& response) {
    if (response.success)
        return;
    if (response.statusCode == 401)
        _trouble = Trouble::signInNeeded;
    else if (response.statusCode == 0 && _trouble == Trouble::none)
        _trouble = Trouble::unreachable;
    // The server answered but could not serve (a 503 of a server that is down for a while).
    else if (response.statusCode >= 500 && _trouble == Trouble::none)
        _trouble = Trouble::serverError;
}

void SyncService::_settle() {
    const bool waiting = LocalStorage::syncQueueCount() > 0;
    if (_trouble == Trouble::none) {
        _retryTimer->stop();
        _nextRetryMs = kFirstRetryMs;
    } else if (waiting && _trouble != Trouble::signInNeeded) {
        _scheduleRetry();
    }
    _setStatus(_trouble == Trouble::none ? SyncStatus::onlineSynced : SyncStatus::syncError);
}

void SyncService::_scheduleRetry() {
    _retryTimer->start(_nextRetryMs);
    _nextRetryMs = qMin(_nextRetryMs * 2, kLongestRetryMs);
}

int SyncService::retryDelayMs() const {
    return _retryTimer->isActive() ? _retryTimer->interval() : 0;
}

QCoro::Task<void> SyncService::fetchAllData() {
    const auto token = LocalStorage::getToken();
    if (!token || token->isEmpty())
        co_return;
    // A student's sync fetches only what the portal shows; the server still decides what each user
    // may read, and a refused request only leaves its key as it was.
    using Fetch = QCoro::Task<void> (SyncService::*)();
    static const std::vector<Fetch> all = {
        &SyncService::fetchDashboardData,     &SyncService::fetchAcademicsData,
        &SyncService::fetchStudentsData,      &SyncService::fetchStaffData,
        &SyncService::fetchFeesData,          &SyncService::fetchExamsData,
        &SyncService::fetchLibraryData,       &SyncService::fetchPortalData,
        &SyncService::fetchCommunicationData, &SyncService::fetchSystemData,
        &SyncService::fetchReportsData};
    static const std::vector<Fetch> student = {&SyncService::fetchPortalData};
    const bool isStudent = AuthService::roleOf(LocalStorage::getUser()) == QLatin1String("STUDENT");
    QPointer<SyncService> self(this);
    for (const Fetch fetch : isStudent ? student : all) {
        co_await (this->*fetch)();
        if (!self)
            co_return;
    }
}

QCoro::Task<void> SyncService::fetchDashboardData() {
    return _fetchSteps({{QStringLiteral("/dashboard/stats"), CacheKeys::dashboardStats}});
}

QCoro::Task<void> SyncService::fetchAcademicsData() {
    return _fetchSteps({{QStringLiteral("/academics/sessions"), CacheKeys::academicsSessions},
                        {QStringLiteral("/academics/classes"), CacheKeys::academicsClasses},
                        {QStringLiteral("/academics/sections"), CacheKeys::academicsSections},
                        {QStringLiteral("/academics/subjects"), CacheKeys::academicsSubjects},
                        {QStringLiteral("/academics/schedules"), CacheKeys::academicsSchedules}});
}

QCoro::Task<void> SyncService::fetchStudentsData() {
    return _fetchSteps({{QStringLiteral("/students"), CacheKeys::studentsList}});
}

QCoro::Task<void> SyncService::fetchStaffData() {
    return _fetchSteps({{QStringLiteral("/staff"), CacheKeys::staffList},
                        {QStringLiteral("/staff/roles"), CacheKeys::staffRoles},
                        {QStringLiteral("/staff/leaves"), CacheKeys::staffLeaves}});
}

QCoro::Task<void> SyncService::fetchFeesData() {
    return _fetchSteps({{QStringLiteral("/fees/structures"), CacheKeys::feeStructures},
                        {QStringLiteral("/fees/types"), CacheKeys::feeTypes},
                        {QStringLiteral("/fees/durations"), CacheKeys::feeDurations},
                        {QStringLiteral("/fees/collections"), CacheKeys::feeCollections},
                        {QStringLiteral("/fees/payment-requests"), CacheKeys::feePaymentRequests},
                        {QStringLiteral("/finance/dashboard"), CacheKeys::financeDashboard},
                        {QStringLiteral("/finance/transactions"), CacheKeys::financeTransactions},
                        {QStringLiteral("/finance/accounts"), CacheKeys::financeAccounts},
                        {QStringLiteral("/finance/categories"), CacheKeys::financeCategories},
                        {QStringLiteral("/finance/expenses"), CacheKeys::financeExpenses},
                        {QStringLiteral("/finance/incomes"), CacheKeys::financeIncomes}});
}

QCoro::Task<void> SyncService::fetchExamsData() {
    return _fetchSteps({{QStringLiteral("/exams"), CacheKeys::examsList}});
}

QCoro::Task<void> SyncService::fetchLibraryData() {
    return _fetchSteps({{QStringLiteral("/library/books"), CacheKeys::libraryBooks},
                        {QStringLiteral("/library/categories"), CacheKeys::libraryCategories},
                        {QStringLiteral("/library/issues"), CacheKeys::libraryIssues}});
}

QCoro::Task<void> SyncService::fetchPortalData() {
    return _fetchSteps({{QStringLiteral("/portal/dashboard"), CacheKeys::portalDashboard},
                        {QStringLiteral("/portal/timetable"), CacheKeys::portalTimetable},
                        {QStringLiteral("/portal/attendance"), CacheKeys::portalAttendance},
                        {QStringLiteral("/portal/fees"), CacheKeys::portalFees},
                        {QStringLiteral("/portal/exams"), CacheKeys::portalExams}});
}

QCoro::Task<void> SyncService::fetchCommunicationData() {
    return _fetchSteps({{QStringLiteral("/communication/credits"), CacheKeys::communicationCredits},
                        {QStringLiteral("/communication/templates"), CacheKeys::communicationTemplates},
                        {QStringLiteral("/communication/logs"), CacheKeys::communicationLogs}});
}

QCoro::Task<void> SyncService::fetchSystemData() {
    return _fetchSteps({{QStringLiteral("/system/settings"), CacheKeys::systemSettings},
                        {QStringLiteral("/system/bin"), CacheKeys::systemBin}});
}

QCoro::Task<void> SyncService::fetchReportsData() {
    return _fetchSteps({{QStringLiteral("/reports/meta"), CacheKeys::reportsMeta}});
}

QCoro::Task<void> SyncService::_fetchSteps(std::vector<CacheKeys::SyncedView> steps) {
    QPointer<SyncService> self(this);
    for (const auto& [path, key] : steps) {
        co_await _fetchAndCache(_fetchPaths.value(key, path), key);
        if (!self)
            co_return;
    }
    Q_EMIT changed();
}

QCoro::Task<void> SyncService::_fetchAndCache(QString path, QString key) {
    QPointer<SyncService> self(this);
    // What the answer is to replace. A change of it while the request is out (a local edit, a
    // sign-out clearing the cache) is newer than the answer, which then never replaces it. Only
    // watched, not held: the list may be let go meanwhile.
    const quint64 generation = LocalStorage::cacheGeneration();
    // Marked rather than read: a value not decoded yet stays so while the request is out.
    const std::weak_ptr<const void> asked = LocalStorage::cachedDataMark(key);
    const bool hadValue = !asked.expired();
    const auto changedSinceAsked = [&] {
        if (LocalStorage::cacheGeneration() != generation)
            return true;
        const std::shared_ptr<const void> now = LocalStorage::cachedDataMark(key).lock();
        return hadValue ? asked.expired() || asked.lock() != now : now != nullptr;
    };
    ApiResponse response = co_await ApiClient::get(path);
    if (!self)
        co_return;
    _noteTrouble(response);
    if (!response.success || response.data.is_null())
        co_return;
    // Another path was chosen for this key meanwhile: this answer is no longer what is shown.
    if (const auto chosen = _fetchPaths.constFind(key); chosen != _fetchPaths.constEnd() && *chosen != path)
        co_return;
    if (changedSinceAsked())
        co_return;
    Json value;
    if (response.data.is_object() && response.data.contains("data"))
        value = std::move(response.data["data"]);
    else
        value = std::move(response.data);
    CacheKeys::settleShape(key, value);
    // An answer that is not the JSON this key holds (a page, undecodable or overflowing text, an
    // object in place of a list) never replaces what is cached.
    if (!hasExpectedShape(key, value)) {
        if (_trouble == Trouble::none)
            _trouble = Trouble::unreadable;
        Q_EMIT notice(unreadableAnswerText(path), true);
        co_return;
    }
    // Records whose changes wait in the queue keep their local form until those are pushed or refused.
    value = PendingChanges::overFetched(key, std::move(value), currentUserKey(), currentSchoolKey());
    // The list the answer replaces, when still in the cache file, is decoded off this thread first.
    if (LocalStorage::isCachedDataPending(key)) {
        auto decoded = std::make_shared<QPromise<void>>();
        QFuture<void> ready = decoded->future();
        decoded->start();
        if (LocalStorage::whenCachedDataReady(key, this, [decoded] { decoded->finish(); }))
            decoded->finish();
        co_await ready;
        if (!self)
            co_return;
        if (changedSinceAsked())
            co_return;
    }
    // An unchanged list is not written again; a failed write keeps the previous value silently.
    JsonPtr previous = LocalStorage::getCachedData(key);
    if (!BoxCodec::encodedSizeReaches(value, kWorkerCacheThreshold)) {
        if (previous && *previous == value)
            co_return;
        LocalStorage::setCachedData(key, std::move(value));
        co_return;
    }

    // A large answer is compared on a worker; both values stay untouched meanwhile. The cache's
    // writer encodes what is kept behind the sync (a list with few changes as a patch), so the next
    // fetch starts as soon as the value is in the cache.
    JsonPtr fetched = std::make_shared<const Json>(std::move(value));
    // The future is named: a lambda temporary inside the co_await expression is not safe here.
    QFuture<bool> comparing =
        runInBackground([previous, fetched] { return previous && *previous == *fetched; });
    const bool unchanged = co_await comparing;
    // An answer that is not kept (unchanged, or the cache moved on meanwhile: a sign-out or a local
    // change, whose value stays) is freed off this thread: a whole list takes as long to free as to
    // copy. Its memory is kept for the next answer of the list.
    if (unchanged || LocalStorage::cacheGeneration() != generation ||
        LocalStorage::getCachedData(key) != previous) {
        releaseOffThreadKeepingMemory(fetched);
        releaseOffThread(previous);
        co_return;
    }
    // Let go of the old tree first, so that the box frees it on its writer, not on this thread.
    previous.reset();
    LocalStorage::setCachedData(key, std::move(fetched));
}

QCoro::Task<QString> SyncService::_store(QString description, QString endpoint, QString method, Json payload,
                                         MutationOptions options) {
    // A record still only on this machine is named only while its creation waits in the queue.
    if (!creationsQueued(followServerIds(endpoint, payload, options.serverIds)))
        co_return kNotOnServerYetText;
    Json extra = Json::object();
    extra["user_id"] = toStd(currentUserKey());
    extra["school_id"] = toStd(currentSchoolKey());
    extra["idempotency_key"] =
        toStd(options.idempotencyKey.isEmpty() ? newIdempotencyKey() : options.idempotencyKey);
    if (!options.localId.isEmpty())
        extra["local_id"] = toStd(options.localId);
    if (!options.cacheKey.isEmpty())
        extra["cache_key"] = toStd(options.cacheKey);
    if (options.effects.is_array() && !options.effects.empty())
        extra["effects"] = options.effects;
    if (options.derived.is_array() && !options.derived.empty())
        extra["derived"] = options.derived;
    if (!options.secretFields.isEmpty() && payload.is_object()) {
        Json protectedNames = Json::array();
        for (const QString& name : options.secretFields) {
            const auto it = payload.find(toStd(name));
            if (it == payload.end() || it->is_null())
                continue;
            const QString sealed = SecretProtector::protect(textOf(*it));
            if (sealed.isEmpty())
                co_return QStringLiteral("The password could not be protected.");
            *it = toStd(sealed);
            protectedNames.push_back(toStd(name));
        }
        if (!protectedNames.empty())
            extra["secret_fields"] = std::move(protectedNames);
    }
    // The entry is in the queue at once (a push running now reaches it); the UI thread goes on while
    // it is synced to disk, and "stored" is answered after that.
    QFuture<QString> written =
        LocalStorage::enqueueSyncActionAsync(description, endpoint, method, payload, extra);
    const QString failure = co_await written;
    co_return failure;
}

QCoro::Task<bool> SyncService::recordMutation(QString description, QString endpoint, QString method,
                                              Json payload, MutationOptions options) {
    QPointer<SyncService> self(this);
    const QString failure = co_await _store(std::move(description), std::move(endpoint), std::move(method),
                                            std::move(payload), std::move(options));
    if (!self)
        co_return failure.isEmpty();
    if (!failure.isEmpty()) {
        _lastError = failure;
        co_return false;
    }
    Q_EMIT changed();
    if (NetworkInfo::instance().isConnected()) {
        co_await flushPushQueue();
        if (!self)
            co_return true;
        if (!_syncRunning)
            _settle();
    }
    co_return true;
}

QCoro::Task<SyncService::Delivery> SyncService::deliver(QString description, QString endpoint, QString method,
                                                        Json payload, MutationOptions options, int waitMs) {
    if (options.idempotencyKey.isEmpty())
        options.idempotencyKey = newIdempotencyKey();
    const QString key = options.idempotencyKey;
    // Watched before it is stored: a push running now may settle it before it is on disk.
    auto watch = std::make_shared<Watch>();
    watch->done = std::make_shared<QPromise<void>>();
    watch->done->start();
    _watches.insert(key, watch);
    QPointer<SyncService> self(this);
    const QString failure = co_await _store(std::move(description), std::move(endpoint), std::move(method),
                                            std::move(payload), std::move(options));
    if (!self) {
        Delivery gone;
        gone.state = failure.isEmpty() ? Delivery::State::waiting : Delivery::State::notStored;
        gone.reason = failure;
        co_return gone;
    }
    if (!failure.isEmpty()) {
        _lastError = failure;
        Delivery notStored;
        notStored.state = Delivery::State::notStored;
        notStored.reason = failure;
        _finishWatch(key, notStored);
    } else {
        Q_EMIT changed();
        watch->armed = true;
        if (!watch->finished) {
            if (!NetworkInfo::instance().isConnected())
                _finishWatch(key, Delivery{});
            else {
                QTimer::singleShot(waitMs, this, [this, key] {
                    Delivery waiting;
                    // Out with the server now: it may be making it.
                    waiting.unconfirmed = _inFlightIdempotencyKey == key;
                    _finishWatch(key, waiting);
                });
                // A push running now reaches it; else one starts.
                if (!_isPushing)
                    _pushAndSettle();
            }
        }
    }
    QFuture<void> settled = watch->done->future();
    co_await settled;
    if (self && _watches.value(key) == watch)
        _watches.remove(key);
    co_return watch->delivery;
}

QCoro::Task<void> SyncService::_pushAndSettle() {
    QPointer<SyncService> self(this);
    co_await flushPushQueue();
    if (self && !_syncRunning)
        _settle();
}

void SyncService::_finishWatch(const QString& key, const Delivery& delivery) {
    const auto found = _watches.constFind(key);
    if (found == _watches.constEnd() || (*found)->finished)
        return;
    const std::shared_ptr<Watch> watch = *found;
    watch->finished = true;
    watch->delivery = delivery;
    _watches.remove(key);
    watch->done->finish();
}

void SyncService::_endArmedWatches() {
    QStringList armed;
    for (auto it = _watches.cbegin(); it != _watches.cend(); ++it)
        if (it.value()->armed && !it.value()->finished)
            armed << it.key();
    for (const QString& key : armed)
        _finishWatch(key, Delivery{});
}

bool SyncService::_isWatched(const Json& entry) const {
    const QString key = memberText(entry, "idempotency_key");
    return !key.isEmpty() && _watches.contains(key);
}

QCoro::Task<bool> SyncService::flushPushQueue() {
    if (_isPushing)
        co_return true;
    QPointer<SyncService> self(this);
    const bool storageOk = co_await _push();
    if (!self)
        co_return storageOk;
    // Changes watched by their operations that this push did not settle wait in the queue.
    _endArmedWatches();
    Q_EMIT changed();
    co_return storageOk;
}

QCoro::Task<bool> SyncService::_push() {
    const auto token = LocalStorage::getToken();
    if (!token || token->isEmpty())
        co_return true;
    _isPushing = true;
    if (!_syncRunning)
        _trouble = Trouble::none;

    const QString user = currentUserKey();
    const QString school = currentSchoolKey();
    const auto owned = [&](const Json& entry) { return ownedBy(entry, user, school); };
    // The owner's changes not tried yet by this push, oldest first: those queued while it runs are
    // reached too, behind the older ones.
    QSet<qint64> tried;
    const auto nextKeys = [&] {
        std::vector<qint64> keys;
        for (const auto& queued : LocalStorage::getSyncQueueEntries())
            if (owned(queued.entry) && !tried.contains(queued.boxKey))
                keys.push_back(queued.boxKey);
        return keys;
    };

    bool storageOk = true;
    bool stopped = false;
    QPointer<SyncService> self(this);
    for (std::vector<qint64> keys = nextKeys(); !stopped && !keys.empty(); keys = nextKeys()) {
        for (const qint64 key : keys) {
            tried.insert(key);
            // Read the entry afresh: it may have been withdrawn or folded into since the snapshot.
            std::optional<Json> entry;
            for (auto& queued : LocalStorage::getSyncQueueEntries())
                if (queued.boxKey == key) {
                    entry = std::move(queued.entry);
                    break;
                }
            if (!entry || !owned(*entry))
                continue;
            // Signed out or another user signed in meanwhile: leave the rest for its owner.
            const auto tokenNow = LocalStorage::getToken();
            if (!tokenNow || tokenNow->isEmpty() || currentUserKey() != user ||
                currentSchoolKey() != school) {
                stopped = true;
                break;
            }

            const QString endpoint = memberText(*entry, "endpoint");
            const QString method = memberText(*entry, "method", QStringLiteral("POST")).toUpper();
            const QString description = memberText(*entry, "description");
            const QString idem = memberText(*entry, "idempotency_key");
            std::optional<Json> body;
            if (entry->contains("payload") && (*entry)["payload"].is_object())
                body = (*entry)["payload"];

            bool secretsOk = true;
            if (body && entry->contains("secret_fields") && (*entry)["secret_fields"].is_array()) {
                for (const Json& name : (*entry)["secret_fields"]) {
                    if (!name.is_string() || !body->contains(name.get<std::string>()))
                        continue;
                    Json& field = (*body)[name.get<std::string>()];
                    const auto plain = SecretProtector::unprotect(textOf(field));
                    if (!plain) {
                        secretsOk = false;
                        break;
                    }
                    field = toStd(*plain);
                }
            }
            if (!secretsOk) {
                const bool watched = _isWatched(*entry);
                // Noted before it leaves the queue: a stop in between leaves it told twice, never lost.
                if (!watched)
                    _keepUnsent(*entry, kSecretUnreadableText, 0);
                if (!LocalStorage::removeSyncAction(key)) {
                    storageOk = false;
                    stopped = true;
                    break;
                }
                if (watched) {
                    Delivery refused;
                    refused.state = Delivery::State::refused;
                    refused.answer =
                        ApiResponse{false, 0, Json(),
                                    QStringLiteral("The change was not sent: ") + kSecretUnreadableText};
                    _finishWatch(idem, refused);
                } else {
                    Q_EMIT notice(notSentText(description, kSecretUnreadableText), true);
                }
                if (!_settleCreation(*entry, nullptr)) {
                    storageOk = false;
                    stopped = true;
                    break;
                }
                Q_EMIT changed();
                continue;
            }

            _inFlightKey = key;
            _inFlightIdempotencyKey = idem;
            ApiResponse response;
            if (method == QLatin1String("POST")) {
                HttpHeaders headers;
                if (!idem.isEmpty())
                    headers = idempotencyHeaders(idem);
                response = co_await ApiClient::post(endpoint, body, headers);
            } else if (method == QLatin1String("PUT")) {
                response = co_await ApiClient::put(endpoint, body);
            } else if (method == QLatin1String("DELETE")) {
                response = co_await ApiClient::remove(endpoint);
            } else {
                response = co_await ApiClient::get(endpoint);
            }
            if (!self)
                co_return storageOk;
            _inFlightKey = -1;
            _inFlightIdempotencyKey.clear();

            const bool watched = _isWatched(*entry);
            if (response.success || isRemovedStatus(response.statusCode) || refusedInBody(response) ||
                (watched && isRefusalToTell(response.statusCode))) {
                // A creation waits for its record; an update or a delete may answer nothing.
                const bool unread = response.unreadSuccess(entry->contains("local_id"));
                // Refused, or answered with what cannot be read: the user is told, by the operation
                // that waits for it, else among the unsent changes.
                if (!watched && !response.success)
                    _keepUnsent(*entry, response.message, response.statusCode);
                else if (!watched && unread)
                    _keepUnsent(*entry, kUnreadAnswerText, response.statusCode);
                if (!LocalStorage::removeSyncAction(key)) {
                    storageOk = false;
                    stopped = true;
                    break;
                }
                if (!watched && !response.success) {
                    Q_EMIT notice(QStringLiteral("The server refused the change \"") + description +
                                      QStringLiteral("\": ") + response.message,
                                  true);
                } else if (!watched && unread) {
                    Q_EMIT notice(QStringLiteral("The server answered the change \"") + description +
                                      QStringLiteral("\", but its answer could not be read: check whether "
                                                     "it was saved."),
                                  true);
                }
                Delivery settled;
                settled.state = response.success ? Delivery::State::sent : Delivery::State::refused;
                settled.answer = response;
                if (!_settleCreation(*entry, &response)) {
                    storageOk = false;
                    stopped = true;
                    break;
                }
                _finishWatch(idem, settled);
                Q_EMIT changed();
                continue;
            }
            if (response.statusCode == 401)
                Q_EMIT notice(kSessionExpiredText, true);
            _noteTrouble(response);
            if (_trouble == Trouble::none)
                _trouble = Trouble::serverError;
            // Kept under its key. Sent without an answer (a connection was made), or answered with a
            // server failure, the server may have made it: not confirmed yet.
            Delivery kept;
            kept.unconfirmed =
                (response.statusCode == 0 && !response.notDelivered) || response.statusCode >= 500;
            kept.answer = std::move(response);
            _finishWatch(idem, kept);
            stopped = true;
            break;
        }
    }

    _inFlightKey = -1;
    _inFlightIdempotencyKey.clear();
    _isPushing = false;
    co_return storageOk;
}

void SyncService::setFetchPath(const QString& key, const QString& path) {
    _fetchPaths.insert(key, path);
}

JsonPtr SyncService::getCached(const QString& key, JsonPtr fallback) const {
    JsonPtr value = LocalStorage::getCachedData(key);
    if (!value || value->is_null())
        return fallback;
    return value;
}

bool SyncService::isCachedReady(const QString& key) {
    return !LocalStorage::isCachedDataPending(key);
}

QStringList SyncService::cachedListsBeingRead() {
    return LocalStorage::pendingCachedKeys(bigCachedValueBytes);
}

bool SyncService::cachedReadyOrLater(const QString& key, QObject* context, std::function<void()> ready) {
    return LocalStorage::whenCachedDataReady(key, context, std::move(ready));
}

bool SyncService::setCached(const QString& key, Json value) {
    return setCached(key, std::make_shared<const Json>(std::move(value)));
}

bool SyncService::setCached(const QString& key, JsonPtr value) {
    const bool ok = LocalStorage::setCachedData(key, std::move(value));
    Q_EMIT changed();
    return ok;
}

std::optional<LocalStorage::QueuedAction> SyncService::findQueuedCreation(const QString& localId) const {
    if (localId.isEmpty())
        return std::nullopt;
    const QString user = currentUserKey();
    const QString school = currentSchoolKey();
    for (auto& queued : LocalStorage::getSyncQueueEntries()) {
        const Json& entry = queued.entry;
        if (memberText(entry, "local_id") == localId && memberText(entry, "user_id") == user &&
            memberText(entry, "school_id") == school)
            return std::move(queued);
    }
    return std::nullopt;
}

bool SyncService::_settleCreation(const Json& entry, const ApiResponse* answer) {
    const QString localId = memberText(entry, "local_id");
    if (localId.isEmpty())
        return true;
    if (answer && answer->success) {
        const Json serverId = LocalIds::answeredId(answer->data);
        if (!serverId.is_null()) {
            const Json& data = Record::value(answer->data, "data");
            _adoptServerId(localId, serverId, memberText(entry, "cache_key"),
                           data.is_object() ? data : answer->data);
            return true;
        }
        return _dropDependents(localId, kNoServerIdText);
    }
    // The server holds no such record: the local one goes with its creation.
    _changeLocalRecord(localId, memberText(entry, "cache_key"), [](Json& records, std::size_t index) {
        records.erase(records.begin() + std::ptrdiff_t(index));
    });
    return _dropDependents(localId, kParentRefusedText);
}

void SyncService::_adoptServerId(const QString& localId, const Json& serverId, const QString& cacheKey,
                                 const Json& answered) {
    _serverIds.insert(localId, serverId);
    const QString user = currentUserKey();
    const QString school = currentSchoolKey();
    for (auto& queued : LocalStorage::getSyncQueueEntries()) {
        Json& entry = queued.entry;
        if (!ownedBy(entry, user, school))
            continue;
        QString endpoint = memberText(entry, "endpoint");
        Json payload = entry.contains("payload") ? entry["payload"] : Json();
        if (!LocalIds::replace(endpoint, payload, localId, serverId))
            continue;
        if (entry.contains("endpoint"))
            entry["endpoint"] = toStd(endpoint);
        // What was made from the local id takes the server's own value when the answer holds one.
        if (payload.is_object() && entry.contains("derived") && entry["derived"].is_array()) {
            Json left = Json::array();
            for (const Json& made : entry["derived"]) {
                if (memberText(made, "local_id") != localId) {
                    left.push_back(made);
                    continue;
                }
                const Json& value = Record::value(answered, toStd(memberText(made, "from")));
                if (!Record::textOf(value, QString()).isEmpty())
                    payload[toStd(memberText(made, "member"))] = value;
            }
            entry["derived"] = std::move(left);
        }
        if (entry.contains("payload"))
            entry["payload"] = std::move(payload);
        // The cached records the change shows its effects on are named by the server's id now.
        if (entry.contains("effects")) {
            QString none;
            LocalIds::replace(none, entry["effects"], localId, serverId);
        }
        LocalStorage::replaceSyncAction(queued.boxKey, entry);
    }

    // The cached record takes the server's id and is no longer pending.
    _changeLocalRecord(localId, cacheKey, [&serverId](Json& records, std::size_t index) {
        records[index]["id"] = serverId;
        records[index]["is_offline_pending"] = false;
    });
}

void SyncService::_changeLocalRecord(const QString& localId, const QString& cacheKey,
                                     const std::function<void(Json&, std::size_t)>& change) {
    const auto changeIn = [&](const QString& key) {
        const JsonPtr value = LocalStorage::getCachedData(key);
        if (!value || !value->is_array())
            return false;
        for (std::size_t i = 0; i < value->size(); ++i) {
            const Json& record = (*value)[i];
            if (!record.is_object() || memberText(record, "id") != localId)
                continue;
            Json records = *value;
            change(records, i);
            LocalStorage::setCachedData(key, std::move(records));
            return true;
        }
        return false;
    };
    if (!cacheKey.isEmpty()) {
        changeIn(cacheKey);
        return;
    }
    for (const QString& key : LocalStorage::cachedKeys())
        if (changeIn(key))
            return;
}

bool SyncService::_dropDependents(QString localId, const QString& reason) {
    const QString user = currentUserKey();
    const QString school = currentSchoolKey();
    QStringList gone{std::move(localId)};
    for (bool removed = true; removed;) {
        removed = false;
        for (const auto& queued : LocalStorage::getSyncQueueEntries()) {
            const Json& entry = queued.entry;
            if (!ownedBy(entry, user, school) || isInFlight(queued.boxKey))
                continue;
            const QStringList names =
                LocalIds::named(memberText(entry, "endpoint"), entry.value("payload", Json()));
            if (std::none_of(names.begin(), names.end(),
                             [&](const QString& name) { return gone.contains(name); }))
                continue;
            _keepUnsent(entry, reason, 0);
            if (!LocalStorage::removeSyncAction(queued.boxKey))
                return false;
            Q_EMIT notice(notSentText(memberText(entry, "description"), reason), true);
            const QString made = memberText(entry, "local_id");
            if (!made.isEmpty() && !gone.contains(made))
                gone << made;
            removed = true;
        }
    }
    return true;
}

QStringList SyncService::followServerIds(QString& endpoint, Json& payload,
                                         const QStringList& serverIds) const {
    QStringList left;
    for (const QString& localId : LocalIds::named(endpoint, payload)) {
        if (serverIds.contains(localId))
            continue;
        const auto it = _serverIds.constFind(localId);
        if (it != _serverIds.constEnd())
            LocalIds::replace(endpoint, payload, localId, *it);
        else
            left << localId;
    }
    return left;
}

Json SyncService::serverIdOf(const Json& id) const {
    if (!id.is_string())
        return id;
    const auto it = _serverIds.constFind(toQString(id.get<std::string>()));
    return it != _serverIds.constEnd() ? *it : id;
}

bool SyncService::creationsQueued(const QStringList& localIds) const {
    return std::all_of(localIds.begin(), localIds.end(),
                       [this](const QString& localId) { return findQueuedCreation(localId).has_value(); });
}

QString SyncService::newIdempotencyKey() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

HttpHeaders SyncService::idempotencyHeaders(const QString& key) {
    return {{QByteArrayLiteral("Idempotency-Key"), key.toUtf8()}};
}

QString SyncService::userKeyOf(const Json& user) {
    const QString id = memberText(user, "id");
    return id.isEmpty() ? memberText(user, "email") : id;
}

QString SyncService::schoolKeyOf(const Json& user) {
    QString id = memberText(user, "school_id");
    if (id.isEmpty() && user.is_object() && user.contains("school"))
        id = memberText(user["school"], "id");
    return id;
}

QString SyncService::currentUserKey() {
    const auto user = LocalStorage::getUser();
    return user ? userKeyOf(*user) : QString();
}

QString SyncService::currentSchoolKey() {
    const auto user = LocalStorage::getUser();
    QString id = user ? schoolKeyOf(*user) : QString();
    if (id.isEmpty()) {
        const auto school = LocalStorage::getSchool();
        if (school) {
            id = memberText(*school, "id");
            if (id.isEmpty())
                id = memberText(*school, "school_code");
        }
    }
    return id;
}
