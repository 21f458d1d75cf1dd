#include "providers/SchoolDataProvider.h"

#include "core/network/ApiClient.h"
#include "core/network/NetworkInfo.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"

#include <QDateTime>
#include <QDebug>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

#include <exception>

const QString SchoolDataProvider::notOnServerYetText =
    QStringLiteral("This record has not reached the server yet. Try again after the next sync.");
const QString SchoolDataProvider::noIdText =
    QStringLiteral("This record has no id, so the change cannot be sent to the server.");

namespace {

const QString kSessionsKey = QStringLiteral("academics_sessions");
const QString kWorkingSessionKey = QStringLiteral("active_working_session_id");

const JsonPtr& emptyList() {
    static const JsonPtr empty = std::make_shared<const Json>(Json::array());
    return empty;
}

// A list member of the cached object, shared with it.
JsonPtr memberList(const JsonPtr& owner, const char* key) {
    const auto it = owner->find(key);
    if (it == owner->end() || !it->is_array())
        return nullptr;
    return JsonPtr(owner, &*it);
}

void removeMembers(Json& record, const QStringList& names) {
    if (!record.is_object())
        return;
    for (const QString& name : names)
        record.erase(toStd(name));
}

// `base` with every member of `overlay` laid over it.
Json overlaid(Json base, const Json& overlay) {
    if (!base.is_object())
        base = Json::object();
    if (overlay.is_object())
        for (const auto& [key, value] : overlay.items())
            base[key] = value;
    return base;
}

// The reply's record: its "data" member when it has one.
Json* unwrapped(Json& data) {
    if (data.is_object()) {
        const auto it = data.find("data");
        if (it != data.end())
            return &*it;
    }
    return &data;
}

bool isCurrentSession(const Json& record) {
    const auto it = record.find("is_current_session");
    if (it == record.end())
        return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_number() && *it == 1);
}

} // namespace

SchoolDataProvider::SchoolDataProvider(SyncService& syncService, QObject* parent)
    : QObject(parent)
    , _syncService(syncService) {
    connect(&_syncService, &SyncService::changed, this, &SchoolDataProvider::_onSyncServiceUpdated);
}

SchoolDataProvider::~SchoolDataProvider() = default;

bool SchoolDataProvider::isOnline() const {
    return NetworkInfo::instance().isConnected();
}

JsonPtr SchoolDataProvider::dashboardStats() const {
    JsonPtr stats = _cached(QStringLiteral("dashboard_stats"));
    return stats && stats->is_object() ? stats : nullptr;
}

QCoro::Task<void> SchoolDataProvider::refreshAll() {
    Q_EMIT changed();
    QPointer<SchoolDataProvider> self(this);
    co_await _syncService.syncAll();
    if (self)
        Q_EMIT changed();
}

namespace {
template <typename Fetch>
QCoro::Task<void> fetchThenNotify(SchoolDataProvider* store, SyncService& sync, Fetch fetch) {
    QPointer<SchoolDataProvider> self(store);
    co_await (sync.*fetch)();
    if (self)
        self->_notify();
}
} // namespace

QCoro::Task<void> SchoolDataProvider::fetchDashboard() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchDashboardData);
}
QCoro::Task<void> SchoolDataProvider::fetchAcademics() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchAcademicsData);
}
QCoro::Task<void> SchoolDataProvider::fetchStudents() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchStudentsData);
}
QCoro::Task<void> SchoolDataProvider::fetchStaff() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchStaffData);
}
QCoro::Task<void> SchoolDataProvider::fetchFees() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchFeesData);
}
QCoro::Task<void> SchoolDataProvider::fetchExams() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchExamsData);
}
QCoro::Task<void> SchoolDataProvider::fetchLibrary() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchLibraryData);
}
QCoro::Task<void> SchoolDataProvider::fetchPortal() {
    return fetchThenNotify(this, _syncService, &SyncService::fetchPortalData);
}

void SchoolDataProvider::_triggerModuleRefresh(const QString& cacheKey) {
    using Fetch = QCoro::Task<void> (SchoolDataProvider::*)();
    static const std::pair<const char*, Fetch> table[] = {
        {"academics", &SchoolDataProvider::fetchAcademics},
        {"students", &SchoolDataProvider::fetchStudents},
        {"staff", &SchoolDataProvider::fetchStaff},
        {"fees", &SchoolDataProvider::fetchFees},
        {"finance", &SchoolDataProvider::fetchFees},
        {"exams", &SchoolDataProvider::fetchExams},
        {"library", &SchoolDataProvider::fetchLibrary},
        {"dashboard", &SchoolDataProvider::fetchDashboard},
    };
    for (const auto& [prefix, fetch] : table) {
        if (cacheKey.startsWith(QLatin1String(prefix))) {
            QCoro::connect((this->*fetch)(), this, [this] { Q_EMIT changed(); });
            return;
        }
    }
}

JsonPtr SchoolDataProvider::_safeList(const JsonPtr& value) {
    if (!value)
        return emptyList();
    if (value->is_array())
        return value;
    if (!value->is_object())
        return emptyList();
    for (const char* key : {"data", "transactions", "items", "records", "issues", "books", "categories",
                            "payment_history", "fee_structures"})
        if (JsonPtr list = memberList(value, key))
            return list;
    if (value->empty())
        return emptyList();
    const Json& first = value->begin().value();
    if (first.is_object()) {
        Json list = Json::array();
        for (const auto& [key, member] : value->items())
            list.push_back(member);
        return std::make_shared<const Json>(std::move(list));
    }
    if (first.is_array()) {
        Json list = Json::array();
        for (const auto& [key, member] : value->items())
            if (member.is_array())
                list.insert(list.end(), member.begin(), member.end());
        return std::make_shared<const Json>(std::move(list));
    }
    return emptyList();
}

JsonPtr SchoolDataProvider::_list(const QString& key) const {
    return _safeList(_cached(key));
}

bool SchoolDataProvider::_writeList(const QString& key, Json value) {
    if (_syncService.setCached(key, std::move(value)))
        return true;
    const QString reason = LocalStorage::lastError();
    _errorMessage =
        reason.isEmpty() ? QStringLiteral("The change could not be saved on this computer.") : reason;
    return false;
}

QString SchoolDataProvider::_idText(const Json& id) {
    if (id.is_string())
        return toQString(id.get<std::string>());
    if (id.is_null())
        return {};
    return toQString(id.dump());
}

bool SchoolDataProvider::_idEquals(const Json& a, const Json& b) {
    if (a.is_null() || b.is_null())
        return false;
    return a == b || _idText(a) == _idText(b);
}

QString SchoolDataProvider::_encodedId(const Json& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(_idText(id)));
}

QString SchoolDataProvider::_recordPath(const QString& collection, const Json& id) {
    return collection + u'/' + _encodedId(id);
}

bool SchoolDataProvider::_isLocalId(const Json& id) {
    return id.is_string() && _idText(id).startsWith(QLatin1String("loc_"));
}

bool SchoolDataProvider::_isLocalRecord(const Json& record) {
    return record.is_object() && record.contains("id") && _isLocalId(record["id"]);
}

QCoro::Task<bool> SchoolDataProvider::_queueChange(QString description, QString endpoint, QString method,
                                                   Json payload, QStringList secretFields) {
    SyncService::MutationOptions options;
    options.secretFields = secretFields;
    const bool queued = co_await _syncService.recordMutation(description, endpoint, method, payload, options);
    if (!queued)
        _errorMessage = _syncService.lastError();
    co_return queued;
}

QCoro::Task<bool> SchoolDataProvider::_genericCreate(QString cacheKey, QString description, QString endpoint,
                                                     Json payload, QStringList secretFields) {
    _clearError();
    Q_EMIT changed();
    QPointer<SchoolDataProvider> self(this);
    bool result = false;
    try {
        if (!payload.is_object())
            throw std::invalid_argument("The record to create is not an object.");
        const JsonPtr before = _cached(cacheKey);
        Json list = *_safeList(before);
        const bool online = isOnline();
        const QString idempotencyKey = SyncService::newIdempotencyKey();
        bool answered = false;
        if (online) {
            const HttpHeaders headers = SyncService::idempotencyHeaders(idempotencyKey);
            ApiResponse response = co_await ApiClient::post(endpoint, payload, headers);
            if (!self)
                co_return response.success;
            if (response.success) {
                Json* value = unwrapped(response.data);
                Json record = value->is_object() ? std::move(*value) : payload;
                removeMembers(record, secretFields);
                record["is_offline_pending"] = false;
                list.insert(list.begin(), std::move(record));
                result = _writeList(cacheKey, std::move(list));
                if (result) {
                    Q_EMIT changed();
                    _triggerModuleRefresh(cacheKey);
                }
                answered = true;
            } else if (response.statusCode != 0) {
                _errorMessage = response.message;
                answered = true;
            }
        }
        if (!answered) {
            const QString localId =
                QStringLiteral("loc_") + QString::number(QDateTime::currentMSecsSinceEpoch());
            Json record = payload;
            removeMembers(record, secretFields);
            record["id"] = toStd(localId);
            record["is_offline_pending"] = true;
            list.insert(list.begin(), std::move(record));
            if (_writeList(cacheKey, std::move(list))) {
                SyncService::MutationOptions options;
                options.localId = localId;
                options.idempotencyKey = idempotencyKey;
                options.secretFields = secretFields;
                const QString queueText = online ? description : description + QStringLiteral(" (Offline)");
                result = co_await _syncService.recordMutation(queueText, endpoint, QStringLiteral("POST"),
                                                              payload, options);
                if (!self)
                    co_return result;
                if (!result) {
                    // Not queued: the local record must not stay without its creation.
                    _errorMessage = _syncService.lastError();
                    if (before)
                        LocalStorage::setCachedData(cacheKey, before);
                    else
                        LocalStorage::removeCachedData(cacheKey);
                }
                Q_EMIT changed();
            }
        }
    } catch (const std::exception& e) {
        _errorMessage = QString::fromUtf8(e.what());
        result = false;
    }
    Q_EMIT changed();
    co_return result;
}

void SchoolDataProvider::_applyCurrentSessionRule(const QString& cacheKey, Json& list, std::size_t position) {
    if (cacheKey != kSessionsKey || position >= list.size() || !list[position].is_object())
        return;
    const Json& record = list[position];
    if (!isCurrentSession(record))
        return;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (i != position && list[i].is_object())
            list[i]["is_current_session"] = false;
    const auto id = record.find("id");
    if (id != record.end() && !id->is_null())
        LocalStorage::setCachedData(kWorkingSessionKey, Json(*id));
}

QCoro::Task<bool> SchoolDataProvider::_genericUpdate(QString cacheKey, QString description, QString endpoint,
                                                     int index, Json payload, QStringList secretFields) {
    _clearError();
    QPointer<SchoolDataProvider> self(this);
    bool result = false;
    try {
        if (!payload.is_object())
            throw std::invalid_argument("The changes to save are not an object.");
        Json list = *_list(cacheKey);
        const auto size = static_cast<long long>(list.size());
        Json id = payload.contains("id") ? payload["id"] : Json();
        if (id.is_null() && index >= 0 && index < size && list[index].is_object())
            id = list[index].contains("id") ? list[index]["id"] : Json();

        long long position = index;
        if (!id.is_null()) {
            for (long long i = 0; i < size; ++i) {
                const Json& element = list[i];
                if (element.is_object() && element.contains("id") && _idEquals(element["id"], id)) {
                    position = i;
                    break;
                }
            }
        }
        if (position < 0 || position >= size) {
            if (id.is_null()) {
                const auto cut = endpoint.lastIndexOf(u'/');
                const QString collection = cut >= 0 ? endpoint.left(cut) : endpoint;
                const bool created =
                    co_await _genericCreate(cacheKey, description, collection, payload, secretFields);
                co_return created;
            }
            list.push_back(payload);
            position = static_cast<long long>(list.size()) - 1;
        }
        Q_EMIT changed();

        if (id.is_null()) {
            // Never address a record by its list position.
            _errorMessage = noIdText;
        } else if (_isLocalId(id)) {
            result = co_await _foldIntoQueuedCreation(cacheKey, std::move(list),
                                                      static_cast<std::size_t>(position), std::move(payload),
                                                      secretFields);
        } else {
            const Json existing = list[position].is_object() ? list[position] : Json::object();
            const auto slash = endpoint.lastIndexOf(u'/');
            if (slash >= 0) {
                const QString last = endpoint.mid(slash + 1);
                if (last == QString::number(index) || last.isEmpty() || last == QLatin1String("0") ||
                    last == QLatin1String("null") || last == _idText(id))
                    endpoint = endpoint.left(slash + 1) + _encodedId(id);
            }
            bool answered = false;
            if (isOnline()) {
                ApiResponse response = co_await ApiClient::put(endpoint, payload);
                if (!self)
                    co_return response.success;
                if (response.success) {
                    Json* value = unwrapped(response.data);
                    Json record = value->is_object() ? std::move(*value) : overlaid(existing, payload);
                    removeMembers(record, secretFields);
                    record["is_offline_pending"] = false;
                    list[position] = std::move(record);
                    _applyCurrentSessionRule(cacheKey, list, position);
                    result = _writeList(cacheKey, std::move(list));
                    if (result) {
                        Q_EMIT changed();
                        _triggerModuleRefresh(cacheKey);
                    }
                    answered = true;
                } else if (response.statusCode != 0) {
                    _errorMessage = response.message;
                    answered = true;
                }
            }
            if (!answered) {
                Json record = overlaid(existing, payload);
                removeMembers(record, secretFields);
                record["is_offline_pending"] = true;
                list[position] = std::move(record);
                _applyCurrentSessionRule(cacheKey, list, position);
                if (_writeList(cacheKey, std::move(list))) {
                    result = co_await _queueChange(description, endpoint, QStringLiteral("PUT"), payload,
                                                   secretFields);
                    if (!self)
                        co_return result;
                    Q_EMIT changed();
                }
            }
        }
    } catch (const std::exception& e) {
        _errorMessage = QString::fromUtf8(e.what());
        result = false;
    }
    Q_EMIT changed();
    co_return result;
}

QCoro::Task<bool> SchoolDataProvider::_foldIntoQueuedCreation(QString cacheKey, Json list,
                                                              std::size_t position, Json payload,
                                                              QStringList secretFields) {
    const Json& record = list[position];
    const QString localId = record.is_object() && record.contains("id") ? _idText(record["id"]) : QString();
    const auto creation = _syncService.findQueuedCreation(localId);
    if (!creation || _syncService.isInFlight(creation->boxKey)) {
        _errorMessage = notOnServerYetText;
        co_return false;
    }
    Json changes = payload;
    changes.erase("id");
    changes.erase("is_offline_pending");

    Json entry = creation->entry;
    Json& queuedPayload = entry["payload"];
    if (!queuedPayload.is_object())
        queuedPayload = Json::object();
    Json secretNames = entry.contains("secret_fields") && entry["secret_fields"].is_array()
                           ? entry["secret_fields"]
                           : Json::array();
    for (const auto& [key, value] : changes.items()) {
        const QString name = toQString(key);
        const bool secret = secretFields.contains(name) ||
                            std::find(secretNames.begin(), secretNames.end(), Json(key)) != secretNames.end();
        if (secret && !value.is_null()) {
            const QString sealed = SecretProtector::protect(
                value.is_string() ? toQString(value.get<std::string>()) : toQString(value.dump()));
            if (sealed.isEmpty()) {
                _errorMessage = QStringLiteral("The password could not be protected.");
                co_return false;
            }
            queuedPayload[key] = toStd(sealed);
            if (std::find(secretNames.begin(), secretNames.end(), Json(key)) == secretNames.end())
                secretNames.push_back(key);
        } else {
            queuedPayload[key] = value;
        }
    }
    if (!secretNames.empty())
        entry["secret_fields"] = std::move(secretNames);
    if (!LocalStorage::replaceSyncAction(creation->boxKey, entry)) {
        _errorMessage = LocalStorage::lastError();
        co_return false;
    }

    removeMembers(changes, secretFields);
    Json updated = overlaid(list[position], changes);
    for (const Json& name : entry.value("secret_fields", Json::array()))
        if (name.is_string())
            updated.erase(name.get<std::string>());
    updated["is_offline_pending"] = true;
    list[position] = std::move(updated);
    _applyCurrentSessionRule(cacheKey, list, position);
    const bool written = _writeList(cacheKey, std::move(list));
    Q_EMIT changed();
    co_return written;
}

QCoro::Task<bool> SchoolDataProvider::_genericDelete(QString cacheKey, QString description, QString endpoint,
                                                     int index) {
    _clearError();
    QPointer<SchoolDataProvider> self(this);
    Json list = *_list(cacheKey);
    if (index < 0 || index >= static_cast<long long>(list.size()))
        co_return false;
    bool result = false;
    try {
        const Json item = list[index];
        const Json id = item.is_object() && item.contains("id") ? item["id"] : Json();
        if (id.is_null()) {
            // Never address a record by its list position or by "null".
            _errorMessage = noIdText;
            Q_EMIT changed();
            co_return false;
        }
        std::optional<LocalStorage::QueuedAction> creation;
        if (_isLocalId(id)) {
            creation = _syncService.findQueuedCreation(_idText(id));
            if (creation && _syncService.isInFlight(creation->boxKey)) {
                _errorMessage = notOnServerYetText;
                Q_EMIT changed();
                co_return false;
            }
        }

        list.erase(list.begin() + index);
        if (!_writeList(cacheKey, list)) {
            Q_EMIT changed();
            co_return false;
        }
        const auto restore = [&] {
            list.insert(list.begin() + index, item);
            _writeList(cacheKey, std::move(list));
        };

        if (_isLocalId(id)) {
            // Withdraw the queued creation: the record never reaches the server.
            if (creation && !LocalStorage::removeSyncAction(creation->boxKey)) {
                _errorMessage = LocalStorage::lastError();
                restore();
                Q_EMIT changed();
                co_return false;
            }
            Q_EMIT changed();
            co_return true;
        }

        const QString path = _recordPath(endpoint, id);
        const bool online = isOnline();
        if (online) {
            const ApiResponse response = co_await ApiClient::remove(path);
            if (!self)
                co_return response.success;
            if (response.success) {
                _triggerModuleRefresh(cacheKey);
                Q_EMIT changed();
                co_return true;
            }
            if (response.statusCode != 0) {
                restore();
                _errorMessage = response.message;
                Q_EMIT changed();
                co_return false;
            }
        }
        const QString queueText = online ? description : description + QStringLiteral(" (Offline)");
        result = co_await _queueChange(queueText, path, QStringLiteral("DELETE"), Json::object());
        if (!self)
            co_return result;
        if (!result)
            restore();
        Q_EMIT changed();
    } catch (const std::exception& e) {
        _errorMessage = QString::fromUtf8(e.what());
        result = false;
    }
    co_return result;
}

JsonPtr SchoolDataProvider::_cachedView(const QString& key) {
    const JsonPtr cached = LocalStorage::getCachedData(key);
    if (!cached || !cached->is_object())
        return nullptr;
    const auto data = cached->find("data");
    if (data != cached->end() && data->is_object())
        return JsonPtr(cached, &*data);
    return cached;
}

QCoro::Task<SchoolDataProvider::ViewFetch>
SchoolDataProvider::_fetchView(QString key, QString path, bool askServer, const char* logName) {
    ViewFetch result;
    if (askServer) {
        try {
            ApiResponse response = co_await ApiClient::get(path);
            result.statusCode = response.statusCode;
            result.unanswered = response.statusCode == 0;
            result.message = response.message;
            if (response.success && response.data.is_object()) {
                Json view = std::move(response.data);
                const auto data = view.find("data");
                if (data != view.end() && data->is_object()) {
                    Json inner = std::move(*data);
                    view = std::move(inner);
                }
                result.view = std::make_shared<const Json>(std::move(view));
                LocalStorage::setCachedData(key, result.view);
                co_return result;
            }
        } catch (const std::exception& e) {
            if (logName)
                qDebug().noquote() << QString::fromLatin1(logName) + QStringLiteral(" error: ") +
                                          QString::fromUtf8(e.what());
        }
    }
    result.view = _cachedView(key);
    co_return result;
}
