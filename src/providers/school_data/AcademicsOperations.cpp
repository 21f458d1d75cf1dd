/*
 * Serves the school's academic sessions, classes, sections, subjects and schedules from cached
 * lists and passes edits to shared helpers with a cache key, a server path and a readable
 * description. Imports post their rows in one request and refetch afterwards. The two session
 * choices write the cache first and contact the server second: making a session current can be
 * undone or queued, while switching the working session is a local choice that stays. A wait on
 * the network can outlast the provider, so the longer coroutines hold a QPointer to it.
 */
#include "providers/SchoolDataProvider.h"

#include "core/constants/ApiConstants.h"
#include "core/json/Record.h"
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"

#include <QPointer>

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>

namespace {

const QString kSessions = QStringLiteral("academics_sessions");
const QString kClasses = QStringLiteral("academics_classes");
const QString kSections = QStringLiteral("academics_sections");
const QString kSubjects = QStringLiteral("academics_subjects");
const QString kSchedules = QStringLiteral("academics_schedules");
const QString kWorkingSession = QStringLiteral("active_working_session_id");

// Counts true or a number equal to 1 as the mark. A missing field or text such as "1" does not
// count.
bool isCurrent(const Json& record) {
    const auto it = record.find("is_current_session");
    if (it == record.end())
        return false;
    return (it->is_boolean() && it->get<bool>()) || (it->is_number() && *it == 1);
}

// A whole number written in decimal (an id held as number or text).
std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_string()) {
        bool ok = false;
        // The whole text must parse: "42" gives 42, while "42a" leaves ok false and gives no
        // value.
        const qint64 number = toQString(value.get<std::string>()).toLongLong(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// The session marked current, else the first entry; nullptr for an empty list.
const Json* currentOrFirst(const Json& list) {
    for (const Json& entry : list)
        if (entry.is_object() && isCurrent(entry))
            return &entry;
    // The first entry may be something other than an object, so nameOf and activeWorkingSessionId
    // test for that before looking inside.
    return list.empty() ? nullptr : &list.front();
}

// Gives no value for a missing record, a non-object or a null name, which lets callers fall back.
// An empty name is still a value and ends the fallback.
std::optional<QString> nameOf(const Json* record) {
    if (!record || !record->is_object())
        return std::nullopt;
    const auto it = record->find("name");
    if (it == record->end() || it->is_null())
        return std::nullopt;
    return it->is_string() ? toQString(it->get<std::string>()) : Record::textOf(*it, QString());
}

// Puts a previously cached value back (or removes the key when there was none).
void restoreCached(const QString& key, const JsonPtr& before) {
    if (before)
        LocalStorage::setCachedData(key, before);
    else
        LocalStorage::removeCachedData(key);
}

} // namespace

// ---- Helpers ----

QString SchoolDataProvider::_fieldText(const Json& payload, std::initializer_list<const char*> keys,
                                       const QString& missing) {
    if (!payload.is_object())
        return missing;
    // The first key that is present and not null wins, even when its text is empty. With the keys
    // name and class_name, {"name": null, "class_name": "5B"} gives 5B.
    for (const char* key : keys) {
        const auto it = payload.find(key);
        if (it == payload.end() || it->is_null())
            continue;
        return it->is_string() ? toQString(it->get<std::string>()) : Record::textOf(*it, QString());
    }
    return missing;
}

// Finds the id an update is aimed at. An id in the payload wins over the cached record's, so a
// caller that sends one does not depend on the list position. A null result means neither had one.
Json SchoolDataProvider::_updateTargetId(const QString& cacheKey, int index, const Json& payload) const {
    if (payload.is_object()) {
        const auto it = payload.find("id");
        if (it != payload.end() && !it->is_null())
            return *it;
    }
    const JsonPtr list = _list(cacheKey);
    if (index >= 0 && index < static_cast<long long>(list->size())) {
        const Json& record = (*list)[index];
        if (record.is_object()) {
            const auto it = record.find("id");
            if (it != record.end())
                return *it;
        }
    }
    return Json();
}

// Sends the update to the record's own path when its id is known; otherwise the path ends with the
// list position. Arguments are held by value because reference parameters could dangle once a
// coroutine suspends.
QCoro::Task<bool> SchoolDataProvider::_wrappedUpdate(QString cacheKey, QString description,
                                                     QString collection, int index, Json payload,
                                                     QStringList secretFields) {
    const Json id = _updateTargetId(cacheKey, index, payload);
    Json body = payload;
    QString endpoint;
    if (!id.is_null()) {
        // The id goes in first so that a payload without one still carries it. For id 12 and
        // {"name": "A"} the body is {"id": 12, "name": "A"}.
        body = Json::object();
        body["id"] = id;
        if (payload.is_object())
            for (const auto& [key, value] : payload.items())
                body[key] = value;
        endpoint = _recordPath(collection, id);
    } else {
        endpoint = collection + u'/' + QString::number(index);
    }
    co_return co_await _genericUpdate(cacheKey, description, endpoint, index, std::move(body), secretFields);
}

QCoro::Task<bool> SchoolDataProvider::_importList(QString endpoint, Json body,
                                                  QCoro::Task<void> (SchoolDataProvider::*refetch)()) {
    const ImportResult result = co_await _importListCounted(std::move(endpoint), std::move(body), refetch);
    co_return result.ok;
}

// Posts the rows and runs the given refetch if the server accepted them. A failure sets the error
// and returns without a refetch, and nothing is queued. The result tells of the import itself, not
// of the refetch.
QCoro::Task<SchoolDataProvider::ImportResult>
SchoolDataProvider::_importListCounted(QString endpoint, Json body,
                                       QCoro::Task<void> (SchoolDataProvider::*refetch)()) {
    _clearError();
    _notify();
    // Becomes null if the provider is destroyed while the coroutine is suspended. The result is a
    // local and can still be returned then, but members can't be used.
    QPointer<SchoolDataProvider> self(this);
    const ApiResponse response = co_await ApiClient::post(
        endpoint, body, SyncService::idempotencyHeaders(SyncService::newIdempotencyKey()));
    ImportResult result;
    result.ok = response.success;
    // An accepted import can still have no count, when the answer holds none that importedCount
    // can read.
    if (response.success)
        result.accepted = importedCount(response.data);
    if (!self)
        co_return result;
    if (!response.success) {
        _setError(response.message);
        _notify();
        co_return result;
    }
    // The server now has rows that the cached lists may lack. This is a second wait, so self is
    // checked again after it.
    co_await (this->*refetch)();
    if (!self)
        co_return result;
    _notify();
    co_return result;
}

// Reads how many rows the server says it took, first from the answer's data field and then from
// the answer itself: {"count": 9, "data": {"imported": 4}} gives 4. Without a usable count in
// data, the outer fields are tried.
std::optional<int> SchoolDataProvider::importedCount(const Json& answer) {
    const auto countIn = [](const Json& record) -> std::optional<int> {
        if (!record.is_object())
            return std::nullopt;
        // The first of these keys that is present decides, whatever its value: {"imported_count":
        // -1, "count": 5} gives no count, not 5.
        for (const char* key : {"imported_count", "imported", "count"}) {
            const auto it = record.find(key);
            if (it == record.end())
                continue;
            // Must come before the signed test, which is also true for unsigned numbers. A value
            // above the int maximum gives no count instead of being cut down by the cast.
            if (it->is_number_unsigned())
                return it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                           ? std::optional<int>(static_cast<int>(it->get<std::uint64_t>()))
                           : std::nullopt;
            if (it->is_number_integer()) {
                const qint64 value = it->get<qint64>();
                if (value >= 0 && value <= std::numeric_limits<int>::max())
                    return static_cast<int>(value);
                return std::nullopt;
            }
            // A whole float passes, so 12.0 gives 12 while 12.5 gives no count. The range is
            // tested before the cast because converting a double outside int's range is undefined.
            if (it->is_number_float()) {
                const double value = it->get<double>();
                if (value >= 0 && value <= std::numeric_limits<int>::max() && std::floor(value) == value)
                    return static_cast<int>(value);
                return std::nullopt;
            }
            // A list of rows counts as its length: three entries give 3.
            if (it->is_array())
                return static_cast<int>(it->size());
            return std::nullopt;
        }
        return std::nullopt;
    };
    if (answer.is_object()) {
        const auto data = answer.find("data");
        if (data != answer.end())
            if (const auto count = countIn(*data))
                return count;
    }
    return countIn(answer);
}

// ---- Getters ----

JsonPtr SchoolDataProvider::sessions() const {
    return _list(kSessions);
}
JsonPtr SchoolDataProvider::classes() const {
    return _list(kClasses);
}
JsonPtr SchoolDataProvider::sections() const {
    return _list(kSections);
}
JsonPtr SchoolDataProvider::subjects() const {
    return _list(kSubjects);
}
JsonPtr SchoolDataProvider::schedules() const {
    return _list(kSchedules);
}

// The stored choice wins if it reads as a whole number, so "7" and 7 both give 7. Otherwise the
// current or first session's id is used, and an empty list gives no value.
std::optional<qint64> SchoolDataProvider::activeWorkingSessionId() const {
    if (const JsonPtr stored = LocalStorage::getCachedData(kWorkingSession))
        if (const auto number = wholeNumber(*stored))
            return number;
    const Json* session = currentOrFirst(*sessions());
    if (!session || !session->is_object())
        return std::nullopt;
    const auto it = session->find("id");
    return it == session->end() ? std::nullopt : wholeNumber(*it);
}

// Tries the working session's name, then the current or first session's, then a fixed text.
QString SchoolDataProvider::currentSessionName() const {
    // Held for the whole call because the pointers and references below lead into this list.
    const JsonPtr list = sessions();
    if (const auto working = activeWorkingSessionId()) {
        for (const Json& entry : *list) {
            if (!entry.is_object())
                continue;
            const auto id = entry.find("id");
            if (id != entry.end() && id->is_number() && *id == Json(*working)) {
                if (const auto name = nameOf(&entry))
                    return *name;
                // The working session was found but has no name, so the search ends and the
                // fallback below applies.
                break;
            }
        }
    }
    if (const auto name = nameOf(currentOrFirst(*list)))
        return *name;
    return QStringLiteral("Active Session");
}

// ---- Create, update, delete ----

QCoro::Task<bool> SchoolDataProvider::createSession(Json payload) {
    // The description is made before the payload is moved away; the other creates and updates keep
    // this order. A payload without a name gives "Created academic session: null".
    const QString text = QStringLiteral("Created academic session: ") + _fieldText(payload, {"name"}, "null");
    return _genericCreate(kSessions, text, QStringLiteral("/academics/sessions"), std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::updateSession(int index, Json payload) {
    const QString text = QStringLiteral("Updated academic session: ") + _fieldText(payload, {"name"}, {});
    return _wrappedUpdate(kSessions, text, QStringLiteral("/academics/sessions"), index, std::move(payload));
}
// Takes a list position, not a session id, as do the other deletes here.
QCoro::Task<bool> SchoolDataProvider::deleteSession(int index) {
    return _genericDelete(kSessions, QStringLiteral("Deleted academic session"),
                          QStringLiteral("/academics/sessions"), index);
}

QCoro::Task<bool> SchoolDataProvider::createClass(Json payload) {
    const QString text = QStringLiteral("Created class: ") + _fieldText(payload, {"name"}, "null");
    return _genericCreate(kClasses, text, QStringLiteral("/academics/classes"), std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::updateClass(int index, Json payload) {
    const QString text = QStringLiteral("Updated class: ") + _fieldText(payload, {"name", "class_name"}, {});
    return _wrappedUpdate(kClasses, text, QStringLiteral("/academics/classes"), index, std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::deleteClass(int index) {
    return _genericDelete(kClasses, QStringLiteral("Deleted class"), QStringLiteral("/academics/classes"),
                          index);
}

QCoro::Task<bool> SchoolDataProvider::createSection(Json payload) {
    const QString text = QStringLiteral("Created section: ") + _fieldText(payload, {"name"}, "null");
    return _genericCreate(kSections, text, QStringLiteral("/academics/sections"), std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::updateSection(int index, Json payload) {
    const QString text =
        QStringLiteral("Updated section: ") + _fieldText(payload, {"name", "section_name"}, {});
    return _wrappedUpdate(kSections, text, QStringLiteral("/academics/sections"), index, std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::deleteSection(int index) {
    return _genericDelete(kSections, QStringLiteral("Deleted section"), QStringLiteral("/academics/sections"),
                          index);
}

QCoro::Task<bool> SchoolDataProvider::createSubject(Json payload) {
    const QString text = QStringLiteral("Created subject: ") + _fieldText(payload, {"name"}, "null");
    return _genericCreate(kSubjects, text, QStringLiteral("/academics/subjects"), std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::updateSubject(int index, Json payload) {
    const QString text =
        QStringLiteral("Updated subject: ") + _fieldText(payload, {"name", "subject_name"}, {});
    return _wrappedUpdate(kSubjects, text, QStringLiteral("/academics/subjects"), index, std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::deleteSubject(int index) {
    return _genericDelete(kSubjects, QStringLiteral("Deleted subject"), QStringLiteral("/academics/subjects"),
                          index);
}

QCoro::Task<bool> SchoolDataProvider::createSchedule(Json payload) {
    // Described by its subject, or by the day when no subject name is given; null appears when
    // both are missing.
    const QString text = QStringLiteral("Created timetable routine period: ") +
                         _fieldText(payload, {"subject_name", "day_of_week"}, "null");
    return _genericCreate(kSchedules, text, QStringLiteral("/academics/schedules"), std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::updateSchedule(int index, Json payload) {
    const QString text = QStringLiteral("Updated timetable routine period: ") +
                         _fieldText(payload, {"subject_name", "day_of_week"}, "null");
    return _wrappedUpdate(kSchedules, text, QStringLiteral("/academics/schedules"), index,
                          std::move(payload));
}
QCoro::Task<bool> SchoolDataProvider::deleteSchedule(int index) {
    return _genericDelete(kSchedules, QStringLiteral("Deleted routine period"),
                          QStringLiteral("/academics/schedules"), index);
}

// ---- Imports ----

QCoro::Task<bool> SchoolDataProvider::importClasses(Json records, bool updateExisting) {
    // Waits for the counted import and keeps just whether it worked. The three methods below do
    // the same for their lists.
    co_return (co_await importClassesCounted(std::move(records), updateExisting)).ok;
}
QCoro::Task<bool> SchoolDataProvider::importSections(Json records, bool updateExisting) {
    co_return (co_await importSectionsCounted(std::move(records), updateExisting)).ok;
}
QCoro::Task<bool> SchoolDataProvider::importSubjects(Json records, bool updateExisting) {
    co_return (co_await importSubjectsCounted(std::move(records), updateExisting)).ok;
}
QCoro::Task<bool> SchoolDataProvider::importSchedules(Json records, bool updateExisting) {
    co_return (co_await importSchedulesCounted(std::move(records), updateExisting)).ok;
}

// Not a coroutine itself: it hands back the task of _importListCounted. The body is an object such
// as {"classes": [...], "update_existing": true}; the four imports differ in path and list key but
// share the refetch.
QCoro::Task<SchoolDataProvider::ImportResult> SchoolDataProvider::importClassesCounted(Json records,
                                                                                       bool updateExisting) {
    return _importListCounted(QStringLiteral("/academics/classes/import"),
                              Json{{"classes", std::move(records)}, {"update_existing", updateExisting}},
                              &SchoolDataProvider::fetchAcademics);
}
QCoro::Task<SchoolDataProvider::ImportResult> SchoolDataProvider::importSectionsCounted(Json records,
                                                                                        bool updateExisting) {
    return _importListCounted(QStringLiteral("/academics/sections/import"),
                              Json{{"sections", std::move(records)}, {"update_existing", updateExisting}},
                              &SchoolDataProvider::fetchAcademics);
}
QCoro::Task<SchoolDataProvider::ImportResult> SchoolDataProvider::importSubjectsCounted(Json records,
                                                                                        bool updateExisting) {
    return _importListCounted(QStringLiteral("/academics/subjects/import"),
                              Json{{"subjects", std::move(records)}, {"update_existing", updateExisting}},
                              &SchoolDataProvider::fetchAcademics);
}
QCoro::Task<SchoolDataProvider::ImportResult>
SchoolDataProvider::importSchedulesCounted(Json records, bool updateExisting) {
    return _importListCounted(QStringLiteral("/academics/schedules/import"),
                              Json{{"schedules", std::move(records)}, {"update_existing", updateExisting}},
                              &SchoolDataProvider::fetchAcademics);
}

// ---- Session choices ----

QCoro::Task<bool> SchoolDataProvider::setCurrentSession(Json sessionId) {
    // Makes one session the school's current one and this installation's working session. The
    // cache changes first, then the server is told: a refusal puts both cached values back, and no
    // connection leads to a queued request. True means accepted or queued.
    _clearError();
    if (sessionId.is_null() || _idText(sessionId).isEmpty()) {
        _setError(noIdText);
        _notify();
        co_return false;
    }
    // The request path is built from the id, so a session the server doesn't have yet is turned
    // away before the cache is touched.
    if (_isLocalId(sessionId)) {
        _setError(notOnServerYetText);
        _notify();
        co_return false;
    }
    QPointer<SchoolDataProvider> self(this);
    // Both values are saved before the first write and are put back together, since a new working
    // session beside the old current mark would be half a change.
    const JsonPtr sessionsBefore = LocalStorage::getCachedData(kSessions);
    const JsonPtr workingBefore = LocalStorage::getCachedData(kWorkingSession);
    const auto restore = [&] {
        restoreCached(kSessions, sessionsBefore);
        restoreCached(kWorkingSession, workingBefore);
    };
    try {
        Json list = *sessions();
        QString name;
        for (Json& entry : list) {
            if (!entry.is_object())
                continue;
            const auto id = entry.find("id");
            const bool matches = id != entry.end() && _idEquals(*id, sessionId);
            // Written to each object in the list, so the earlier current session loses its mark.
            // With ids 3, 4 and 5 and a choice of 4, the marks become false, true, false.
            entry["is_current_session"] = matches;
            if (matches) {
                entry["status"] = "Active";
                if (name.isEmpty())
                    name = _fieldText(entry, {"name"}, {});
            }
        }
        // The second write is skipped if the first fails, and either failure undoes both.
        if (!LocalStorage::setCachedData(kSessions, std::move(list)) ||
            !LocalStorage::setCachedData(kWorkingSession, sessionId)) {
            // Read before restore, which makes storage calls of its own.
            _setError(LocalStorage::lastError());
            restore();
            _notify();
            co_return false;
        }
        _notify();

        const QString endpoint = ApiConstants::sessionSetCurrent(sessionId);
        bool queue = !isOnline();
        if (!queue) {
            const ApiResponse response = co_await ApiClient::post(endpoint, Json::object());
            if (!self)
                co_return response.success;
            // The lists are fetched again so the cache follows the server's view. The result is
            // true even if the provider goes away during the fetch, as the server has already
            // accepted.
            if (response.success) {
                co_await fetchAcademics();
                if (self)
                    _notify();
                co_return true;
            }
            // A status means the server answered and said no, so the change is undone. Status 0 is
            // taken as no answer, and the request is queued like one made offline.
            if (response.statusCode != 0) {
                _setError(response.message);
                restore();
                _notify();
                co_return false;
            }
            queue = true;
        }
        const QString text =
            QStringLiteral("Set current academic session: ") + (name.isEmpty() ? _idText(sessionId) : name);
        const bool queued = co_await _queueChange(text, endpoint, QStringLiteral("POST"), Json::object());
        if (!self)
            co_return queued;
        // Once queued, the local marks stay, ahead of the server. If queuing fails, nothing is
        // left to send the change, so it is undone.
        if (!queued)
            restore();
        _notify();
        co_return queued;
    } catch (const std::exception& e) {
        _setError(QString::fromUtf8(e.what()));
        restore();
        _notify();
        co_return false;
    }
}

// Stores the choice first and keeps it whatever the server says; the current marks aren't changed
// here and nothing is queued. The result is false for an unusable id, a failed write or a refusal
// by the server.
QCoro::Task<bool> SchoolDataProvider::switchWorkingSession(Json sessionId) {
    _clearError();
    if (sessionId.is_null() || _idText(sessionId).isEmpty()) {
        _setError(noIdText);
        _notify();
        co_return false;
    }
    if (_isLocalId(sessionId)) {
        _setError(notOnServerYetText);
        _notify();
        co_return false;
    }
    QPointer<SchoolDataProvider> self(this);
    if (!LocalStorage::setCachedData(kWorkingSession, sessionId)) {
        _setError(LocalStorage::lastError());
        _notify();
        co_return false;
    }
    _notify();
    // Offline, storing the choice is the whole operation, so this counts as success.
    if (!isOnline())
        co_return true;

    Json body = Json::object();
    body["academic_session_id"] = sessionId;
    const ApiResponse response = co_await ApiClient::post(QStringLiteral("/academics/sessions/switch"), body);
    if (!self)
        co_return response.success;
    // Fetched after a refusal too, since the local choice has changed in either case. The provider
    // is checked after each of the two fetches because both are waits.
    co_await fetchAcademics();
    if (!self)
        co_return response.success;
    co_await fetchDashboard();
    if (!self)
        co_return response.success;
    // The working session is this installation's own choice: it stays, but a refusal is reported.
    const bool refused = !response.success && response.statusCode != 0;
    if (refused)
        _setError(response.message);
    _notify();
    // A status of 403 gives false with the choice still stored; status 0, no answer, gives true.
    co_return !refused;
}
