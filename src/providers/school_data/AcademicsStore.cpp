/*
 * Reads the academics lists through StoreEngine and passes creates, updates, deletes and imports
 * to it with a cache key and a server path. What this code adds is the session logic: it works out
 * the working session from a stored choice or the current mark, and carries out two session
 * changes that write locally before asking the server. Both changes start in _beginSessionChoice
 * and hold a guard on the engine, which may be gone after a wait.
 */
#include "providers/school_data/AcademicsStore.h"

#include "core/constants/ApiConstants.h"
#include "core/exams/IdMatcher.h"
#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "providers/school_data/StoreEngine.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace {

const QString& kSessions = CacheKeys::academicsSessions;
const QString& kSchedules = CacheKeys::academicsSchedules;
const QString& kWorkingSession = CacheKeys::workingSession;

// The mark is true or a number equal to 1; a missing field or text such as "1" is no mark.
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
    // May hand out an entry that isn't an object, which is why sessionId and nameOf check the
    // type.
    return list.empty() ? nullptr : &list.front();
}

// The working session chosen on this installation, when one is stored.
std::optional<qint64> choiceId(const JsonPtr& choice) {
    return choice ? wholeNumber(*choice) : std::nullopt;
}

// Accepts a null pointer, so the result of currentOrFirst can be passed straight in. An id that
// isn't a whole number gives no value.
std::optional<qint64> sessionId(const Json* session) {
    if (!session || !session->is_object())
        return std::nullopt;
    const auto it = session->find("id");
    return it == session->end() ? std::nullopt : wholeNumber(*it);
}

// An empty name is returned as a value, so callers don't fall back for it; a missing or null one
// gives none.
std::optional<QString> nameOf(const Json* record) {
    if (!record || !record->is_object())
        return std::nullopt;
    const auto it = record->find("name");
    if (it == record->end() || it->is_null())
        return std::nullopt;
    return it->is_string() ? toQString(it->get<std::string>()) : Record::textOf(*it, QString());
}

// Only one session is the school's current one: when the record at `position` is marked current,
// every other loses the mark and it becomes this installation's working session.
void applyCurrentSessionRule(Json& records, std::size_t position) {
    if (position >= records.size() || !records[position].is_object())
        return;
    const Json& record = records[position];
    // Taking the mark off a session changes nothing else here: no other session is promoted in its
    // place.
    if (!isCurrent(record))
        return;
    // Changes entries in place and adds none to the array, so the reference held in record stays
    // valid. With three sessions and position 1 marked, positions 0 and 2 are set to false.
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i != position && records[i].is_object())
            records[i]["is_current_session"] = false;
    const auto id = record.find("id");
    if (id == record.end() || id->is_null())
        return;
    // A failure here is logged and no more, so the marks in the list stand even if the working
    // session could not be stored.
    if (const StoreResult kept = StoreEngine::keep(kWorkingSession, Json(*id)); !kept.ok())
        qDebug().noquote() << QStringLiteral("The working session could not be kept: ") + kept.message;
}

} // namespace

// Registers the session rule under the sessions key. The rule is a free function with no tie to
// this object. The engine is held by reference and must outlive the store.
AcademicsStore::AcademicsStore(StoreEngine& engine)
    : _engine(engine) {
    _engine.setUpdateRule(kSessions, &applyCurrentSessionRule);
}

// ---- Getters ----

JsonPtr AcademicsStore::sessions() const {
    return _engine.list(kSessions);
}
JsonPtr AcademicsStore::classes() const {
    return _engine.list(CacheKeys::academicsClasses);
}
JsonPtr AcademicsStore::sections() const {
    return _engine.list(CacheKeys::academicsSections);
}
JsonPtr AcademicsStore::subjects() const {
    return _engine.list(CacheKeys::academicsSubjects);
}
JsonPtr AcademicsStore::schedules() const {
    return _engine.list(kSchedules);
}

std::optional<qint64> AcademicsStore::activeWorkingSessionId() const {
    if (const auto chosen = choiceId(workingSessionChoice()))
        return chosen;
    // The temporary list lives until this whole expression ends, so the pointer into it is still
    // good when sessionId reads the id.
    return sessionId(_currentOrFirst(sessions()));
}

JsonPtr AcademicsStore::workingSessionChoice() {
    return StoreEngine::stored(kWorkingSession);
}

// Follows the same order as activeWorkingSessionId, but works from the arguments alone, without
// the remembered lookup.
std::optional<qint64> AcademicsStore::workingSessionIdOf(const JsonPtr& choice, const Json& sessions) {
    if (const auto chosen = choiceId(choice))
        return chosen;
    return sessionId(currentOrFirst(sessions));
}

// Remembers the last lookup so that the same list isn't searched twice. The returned pointer leads
// into the list and is good only while the list is alive.
const Json* AcademicsStore::_currentOrFirst(const JsonPtr& list) const {
    if (!list)
        return nullptr;
    // The address alone isn't enough: once a list is freed, a new one may get the same address,
    // and expired() tells the two apart. The list is held weakly, so remembering it doesn't keep
    // an old one alive. This counts on a list not being changed in place.
    if (_current.in != list.get() || _current.list.expired())
        _current = {list, list.get(), currentOrFirst(*list)};
    return _current.found;
}

QString AcademicsStore::currentSessionName() const {
    // Held to the end of the call, since _currentOrFirst gives a pointer into it.
    const JsonPtr list = sessions();
    return _sessionNameIn(*list, activeWorkingSessionId(), _currentOrFirst(list));
}

QString AcademicsStore::sessionNameOf(const JsonPtr& choice, const Json& sessions) {
    return _sessionNameIn(sessions, workingSessionIdOf(choice, sessions), currentOrFirst(sessions));
}

// Looks for the working session's name, then uses the given fallback record, then a fixed text.
// The last parameter hides the function of the same name and may be null.
QString AcademicsStore::_sessionNameIn(const Json& list, const std::optional<qint64>& working,
                                       const Json* currentOrFirst) {
    if (working) {
        // Ids are compared as text (a session id may arrive as "7"), without a text per record.
        const IdMatcher isWorking(QString::number(*working));
        for (const Json& entry : list) {
            if (!entry.is_object())
                continue;
            const auto id = entry.find("id");
            if (id != entry.end() && isWorking.matches(*id)) {
                if (const auto name = nameOf(&entry))
                    return *name;
                // Found but nameless: the search stops at the first matching id and the fallback
                // record is used.
                break;
            }
        }
    }
    if (const auto name = nameOf(currentOrFirst))
        return *name;
    return QStringLiteral("Active Session");
}

// ---- Create, update, delete ----

QCoro::Task<StoreResult> AcademicsStore::createSession(Json payload) {
    // Built before the payload is moved into the engine call; the other creates and updates follow
    // the same order.
    const QString text =
        QStringLiteral("Created academic session: ") + StoreEngine::fieldText(payload, {"name"}, "null");
    return _engine.genericCreate(kSessions, text, QStringLiteral("/academics/sessions"), std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::updateSession(int index, Json payload) {
    const QString text =
        QStringLiteral("Updated academic session: ") + StoreEngine::fieldText(payload, {"name"}, {});
    return _engine.wrappedUpdate(kSessions, text, QStringLiteral("/academics/sessions"), index,
                                 std::move(payload));
}
// The index is a position in the cached list, not an id, as in the other deletes.
QCoro::Task<StoreResult> AcademicsStore::deleteSession(int index) {
    return _engine.genericDelete(kSessions, QStringLiteral("Deleted academic session"),
                                 QStringLiteral("/academics/sessions"), index);
}

QCoro::Task<StoreResult> AcademicsStore::createClass(Json payload) {
    const QString text =
        QStringLiteral("Created class: ") + StoreEngine::fieldText(payload, {"name"}, "null");
    return _engine.genericCreate(CacheKeys::academicsClasses, text, QStringLiteral("/academics/classes"),
                                 std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::updateClass(int index, Json payload) {
    const QString text =
        QStringLiteral("Updated class: ") + StoreEngine::fieldText(payload, {"name", "class_name"}, {});
    return _engine.wrappedUpdate(CacheKeys::academicsClasses, text, QStringLiteral("/academics/classes"),
                                 index, std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::deleteClass(int index) {
    return _engine.genericDelete(CacheKeys::academicsClasses, QStringLiteral("Deleted class"),
                                 QStringLiteral("/academics/classes"), index);
}

QCoro::Task<StoreResult> AcademicsStore::createSection(Json payload) {
    const QString text =
        QStringLiteral("Created section: ") + StoreEngine::fieldText(payload, {"name"}, "null");
    return _engine.genericCreate(CacheKeys::academicsSections, text, QStringLiteral("/academics/sections"),
                                 std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::updateSection(int index, Json payload) {
    const QString text =
        QStringLiteral("Updated section: ") + StoreEngine::fieldText(payload, {"name", "section_name"}, {});
    return _engine.wrappedUpdate(CacheKeys::academicsSections, text, QStringLiteral("/academics/sections"),
                                 index, std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::deleteSection(int index) {
    return _engine.genericDelete(CacheKeys::academicsSections, QStringLiteral("Deleted section"),
                                 QStringLiteral("/academics/sections"), index);
}

QCoro::Task<StoreResult> AcademicsStore::createSubject(Json payload) {
    const QString text =
        QStringLiteral("Created subject: ") + StoreEngine::fieldText(payload, {"name"}, "null");
    return _engine.genericCreate(CacheKeys::academicsSubjects, text, QStringLiteral("/academics/subjects"),
                                 std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::updateSubject(int index, Json payload) {
    const QString text =
        QStringLiteral("Updated subject: ") + StoreEngine::fieldText(payload, {"name", "subject_name"}, {});
    return _engine.wrappedUpdate(CacheKeys::academicsSubjects, text, QStringLiteral("/academics/subjects"),
                                 index, std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::deleteSubject(int index) {
    return _engine.genericDelete(CacheKeys::academicsSubjects, QStringLiteral("Deleted subject"),
                                 QStringLiteral("/academics/subjects"), index);
}

QCoro::Task<StoreResult> AcademicsStore::createSchedule(Json payload) {
    // A period is described by its subject name, with day_of_week as the second choice.
    const QString text = QStringLiteral("Created timetable routine period: ") +
                         StoreEngine::fieldText(payload, {"subject_name", "day_of_week"}, "null");
    return _engine.genericCreate(kSchedules, text, QStringLiteral("/academics/schedules"),
                                 std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::updateSchedule(int index, Json payload) {
    const QString text = QStringLiteral("Updated timetable routine period: ") +
                         StoreEngine::fieldText(payload, {"subject_name", "day_of_week"}, "null");
    return _engine.wrappedUpdate(kSchedules, text, QStringLiteral("/academics/schedules"), index,
                                 std::move(payload));
}
QCoro::Task<StoreResult> AcademicsStore::deleteSchedule(int index) {
    return _engine.genericDelete(kSchedules, QStringLiteral("Deleted routine period"),
                                 QStringLiteral("/academics/schedules"), index);
}

// ---- Imports ----

QCoro::Task<StoreResult> AcademicsStore::importClasses(Json records, bool updateExisting) {
    // Keeps the result and drops the count, as do the three imports below.
    co_return (co_await importClassesCounted(std::move(records), updateExisting)).result;
}
QCoro::Task<StoreResult> AcademicsStore::importSections(Json records, bool updateExisting) {
    co_return (co_await importSectionsCounted(std::move(records), updateExisting)).result;
}
QCoro::Task<StoreResult> AcademicsStore::importSubjects(Json records, bool updateExisting) {
    co_return (co_await importSubjectsCounted(std::move(records), updateExisting)).result;
}
QCoro::Task<StoreResult> AcademicsStore::importSchedules(Json records, bool updateExisting) {
    co_return (co_await importSchedulesCounted(std::move(records), updateExisting)).result;
}

// Not a coroutine: the engine's task is returned as it is. The engine gets the path, the key for
// the rows and the fetch that goes with the import, which is the same for the four imports.
QCoro::Task<ImportResult> AcademicsStore::importClassesCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/academics/classes/import"), "classes", std::move(records),
                                 updateExisting, &SyncService::fetchAcademicsData);
}
QCoro::Task<ImportResult> AcademicsStore::importSectionsCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/academics/sections/import"), "sections", std::move(records),
                                 updateExisting, &SyncService::fetchAcademicsData);
}
QCoro::Task<ImportResult> AcademicsStore::importSubjectsCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/academics/subjects/import"), "subjects", std::move(records),
                                 updateExisting, &SyncService::fetchAcademicsData);
}
QCoro::Task<ImportResult> AcademicsStore::importSchedulesCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/academics/schedules/import"), "schedules",
                                 std::move(records), updateExisting, &SyncService::fetchAcademicsData);
}

// ---- Session choices ----

std::optional<StoreResult> AcademicsStore::_beginSessionChoice(Json& sessionId) {
    // Makes the checks common to both session changes. No value means go ahead; otherwise the
    // refusal is ready to return.
    _engine.begin();
    // Replaces the caller's id, which is why the parameter is a reference. It has to come before
    // the local id test, so that a local id the sync service can turn into a server id passes.
    sessionId = _engine.syncService().serverIdOf(sessionId);
    if (!StoreEngine::isRecordId(sessionId))
        return _engine.refuse(StoreEngine::noIdText);
    if (StoreEngine::isLocalId(sessionId))
        return _engine.refuse(StoreEngine::notOnServerYetText);
    return std::nullopt;
}

// Makes one session both current and working. The cache is written first; a refusal undoes it, and
// a success is followed by a refetch.
QCoro::Task<StoreResult> AcademicsStore::setCurrentSession(Json sessionId) {
    if (auto refused = _beginSessionChoice(sessionId))
        co_return *refused;
    QPointer<StoreEngine> self = _engine.guard();
    // Saved before the first write, so that restore can bring back both values as a pair.
    const JsonPtr sessionsBefore = StoreEngine::stored(kSessions);
    const JsonPtr workingBefore = StoreEngine::stored(kWorkingSession);
    const auto restore = [&] {
        StoreEngine::restore(kSessions, sessionsBefore);
        StoreEngine::restore(kWorkingSession, workingBefore);
    };
    try {
        Json list = *sessions();
        QString name;
        for (Json& entry : list) {
            if (!entry.is_object())
                continue;
            const auto id = entry.find("id");
            const bool matches = id != entry.end() && StoreEngine::idEquals(*id, sessionId);
            // Each object gets a value, so the old mark is cleared in the same pass. For ids 3, 4
            // and 5 with 4 chosen, the marks are false, true, false.
            entry["is_current_session"] = matches;
            if (matches) {
                entry["status"] = "Active";
                if (name.isEmpty())
                    name = StoreEngine::fieldText(entry, {"name"}, {});
            }
        }
        StoreResult written = _engine.write(kSessions, std::move(list));
        // The working session is written only after the list has been; a failure of either leads
        // to the restore below.
        if (written.ok())
            written = _engine.write(kWorkingSession, sessionId);
        if (!written.ok()) {
            restore();
            co_return _engine.refuse(written.message);
        }
        // Announced now, so the new choice can show without waiting for the server.
        _engine.notify();

        const QString text = QStringLiteral("Set current academic session: ") +
                             (name.isEmpty() ? StoreEngine::idText(sessionId) : name);
        const StoreResult result =
            co_await _engine.sendOrQueue(text, ApiConstants::sessionSetCurrent(sessionId), Json::object());
        // After the wait the engine may be gone and _engine can't be used; the result is a local
        // and can still be returned.
        if (!self)
            co_return result;
        // A result that is neither refused nor done leaves the local change standing without a
        // refetch, which could bring back the server's older marks.
        if (result.isRefused())
            restore();
        else if (result.isDone())
            co_await _engine.fetchModule(&SyncService::fetchAcademicsData);
        // Checked again, because the refetch is another wait.
        if (self)
            _engine.notify();
        co_return result;
    } catch (const std::exception& e) {
        restore();
        co_return _engine.refuse(QString::fromUtf8(e.what()));
    }
}

// Changes this installation's session without setting the current mark. The id is stored first and
// isn't rolled back by what the server answers.
QCoro::Task<StoreResult> AcademicsStore::switchWorkingSession(Json sessionId) {
    if (auto refused = _beginSessionChoice(sessionId))
        co_return *refused;
    QPointer<StoreEngine> self = _engine.guard();
    if (const StoreResult written = _engine.write(kWorkingSession, sessionId); !written.ok())
        co_return _engine.refuse(written.message);
    _engine.notify();
    // Nothing is queued here: offline, the stored choice is enough.
    if (!_engine.isOnline())
        co_return StoreResult::done();

    Json body = Json::object();
    body["academic_session_id"] = sessionId;
    const ApiResponse response =
        co_await _engine.sendOnce("POST", QStringLiteral("/academics/sessions/switch"), body);
    if (!self)
        co_return StoreResult::done(response.statusCode);
    // Runs whatever the answer was, as the local choice has already changed. Both fetches are
    // waits, so the guard is checked after each.
    co_await _engine.fetchModule(&SyncService::fetchAcademicsData);
    if (!self)
        co_return StoreResult::done(response.statusCode);
    co_await _engine.fetchModule(&SyncService::fetchDashboardData);
    if (!self)
        co_return StoreResult::done(response.statusCode);
    // The working session is this installation's own choice: it stays, but a refusal is reported.
    if (!response.success && response.statusCode != 0)
        co_return _engine.refuse(response.message, response.statusCode);
    _engine.notify();
    // Reached on success and also with status 0, taken as no answer; the choice holds without the
    // server.
    co_return StoreResult::done(response.statusCode);
}
