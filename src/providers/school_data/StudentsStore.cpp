/*
 * Serves the student roster, attendance views and certificate log from the local cache, and passes
 * changes to them through the store engine. A save, deletion or promotion goes out with effects
 * that describe its change to cached views, and a change that is not refused is then also worked
 * into the cached attendance days here. Attendance reads fall back to a view with zero counts,
 * built from the cached student, class and section lists, when a fetch brings no view. Students
 * who were deleted or moved are remembered for the current cache generation, so that day views
 * loaded later are pruned of them. Methods that wait on the engine take a guard first and test it
 * after the wait, before they touch the store again.
 */
#include "providers/school_data/StudentsStore.h"

#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/ChangeEffects.h"
#include "core/storage/LocalStorage.h"
#include "core/students/StudentEdit.h"
#include "core/utils/Clock.h"
#include "providers/school_data/StoreEngine.h"

#include <QDebug>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <exception>
#include <functional>

namespace {

const QString& kCertificateLogs = CacheKeys::certificateLogs;
const QString kAttendancePath = QStringLiteral("/students/attendance");
const QString kSaveFailedText = QStringLiteral("Failed to save attendance");

// Without this, an `&` or `#` inside an id or date would cut the query short: "5&x" goes out as
// "5%26x". The encoded bytes are plain ASCII, so the Latin-1 conversion loses nothing.
QString encoded(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The value under `key`, or `fallback` when it is missing or null.
Json valueOr(const Json& record, const char* key, const Json& fallback) {
    // The result is a copy, so a caller may pass a temporary as `fallback` and keep what comes
    // back.
    const auto it = record.find(key);
    return it == record.end() || it->is_null() ? fallback : *it;
}

// A member compared with an id as text; an id of none matches everything.
bool matchesId(const Json& record, const char* key, const QString& idText, bool given) {
    // Tested before the member is looked up, so a record without the member passes too when no id
    // was asked for.
    if (!given)
        return true;
    const auto it = record.find(key);
    // Compares the text Record::id gives for the member; `idText` must have been made with
    // Record::id as well, as the callers below do.
    return it != record.end() && Record::id(*it) == idText;
}

// Only JSON null means "none"; an id of 0 or an empty string still counts as given and filters the
// records.
bool isGiven(const Json& id) {
    return !id.is_null();
}

// Names one day of one section: class 5, no section and 2024-01-15 end the key in
// "5_null_2024-01-15". With an empty date it yields the beginning shared by all days of that
// section, which promoteStudents relies on.
QString dayKey(const Json& classId, const Json& sectionId, const QString& date) {
    return CacheKeys::attendanceDayPrefix + StudentsStore::keyPart(classId) + u'_' +
           StudentsStore::keyPart(sectionId) + u'_' + date;
}

// The saved marks shown on the day they belong to, by student id, until the server has them.
Json dayMarks(const Json& classId, const Json& sectionId, const QString& date, const Json& records) {
    // Keyed by student id, so the last record wins when a student appears twice. Records without
    // an id are skipped.
    Json marks = Json::object();
    if (records.is_array())
        for (const Json& record : records) {
            const QString studentId = Record::id(Record::value(record, "student_id"));
            if (studentId.isEmpty())
                continue;
            marks[toStd(studentId)] = Json{{"status", Record::value(record, "status")},
                                           {"remarks", valueOr(record, "remarks", "")}};
        }
    // Stays an empty list when no usable mark was found, so that the change carries no effect on
    // the day.
    Json effects = Json::array();
    if (!marks.empty())
        effects.push_back(ChangeEffects::onView(dayKey(classId, sectionId, date),
                                                QStringLiteral("attendance"), std::move(marks)));
    return effects;
}

// The dashboard's count of students, one more or one less.
Json studentCountEffect(int step) {
    // The explicit array keeps the single effect inside a list, the same shape dayMarks returns.
    // Admitting passes +1 and deleting passes -1.
    return Json::array({ChangeEffects::addOnView(CacheKeys::dashboardStats, QStringLiteral("metrics"),
                                                 Json{{"total_students", step}})});
}

// Keeps a day view in the cache; a failure only leaves the older copy there.
void keepDay(const QString& key, Json day) {
    if (const StoreResult kept = StoreEngine::keep(key, std::move(day)); !kept.ok())
        qDebug().noquote() << QStringLiteral("The saved day could not be kept: ") + kept.message;
}
} // namespace

// An id as it appears in cache keys, request paths and log texts. Every key and path must go
// through this one form, or a day saved under one spelling would not be found under another.
QString StudentsStore::keyPart(const Json& id) {
    if (id.is_null())
        return QStringLiteral("null");
    // Taken without dump(), which would put quotes around the string; this way the number 5 and
    // the text "5" lead to the same key.
    if (id.is_string())
        return toQString(id.get<std::string>());
    return toQString(id.dump());
}

// ---- Students ----

JsonPtr StudentsStore::students() const {
    return _engine.list(CacheKeys::studentsList);
}

QCoro::Task<StoreResult> StudentsStore::admitStudent(Json payload) {
    // The admission form sends the student's whole name as "name".
    QString name = StoreEngine::fieldText(payload, {"name"}, {});
    // A blank whole name falls back to the two name parts. The joined text is trimmed below, so a
    // missing last name leaves no trailing space.
    if (name.trimmed().isEmpty())
        name = StoreEngine::fieldText(payload, {"first_name"}, {}) + u' ' +
               StoreEngine::fieldText(payload, {"last_name"}, {});
    // Built before the payload is moved into the request, since the name is read from it.
    const QString text = QStringLiteral("Admitted student: ") + name.trimmed();
    return _engine.genericCreate(CacheKeys::studentsList, text, QStringLiteral("/students/admit"),
                                 std::move(payload), QStringList(), studentCountEffect(+1));
}

QCoro::Task<StoreResult> StudentsStore::updateStudent(int index, Json payload) {
    // The id serves only the description here, as the stand-by for a payload without a name; the
    // engine gets the index and the payload.
    const Json id = _engine.updateTargetId(CacheKeys::studentsList, index, payload);
    const QString text =
        QStringLiteral("Updated student profile: ") +
        StoreEngine::fieldText(payload, {"name", "first_name"},
                               id.is_null() ? QStringLiteral("null") : StoreEngine::idText(id));
    return _engine.wrappedUpdate(CacheKeys::studentsList, text, QStringLiteral("/students"), index,
                                 std::move(payload));
}

QCoro::Task<StoreResult> StudentsStore::deleteStudent(int index) {
    Json id;
    // The id has to be read before the deletion, because afterwards the index may point at another
    // student or past the end. The sign is tested before the cast, as a negative index would turn
    // into a huge unsigned one. An index out of range leaves the id null.
    if (const JsonPtr list = students(); index >= 0 && static_cast<std::size_t>(index) < list->size())
        id = Record::value((*list)[static_cast<std::size_t>(index)], "id");
    // The engine can be destroyed while the coroutine is suspended. The QPointer then becomes
    // null, and the code returns without touching a member.
    QPointer<StoreEngine> self = _engine.guard();
    StoreResult result = co_await _engine.genericDelete(
        CacheKeys::studentsList, QStringLiteral("Archived/deleted student record"),
        QStringLiteral("/students"), index, studentCountEffect(-1));
    // A refused deletion leaves the student in the cached days. A change that is merely waiting to
    // be sent is not refused, so it goes on and removes the student from them.
    if (!self || result.isRefused() || Record::id(id).isEmpty())
        co_return result;
    // The empty last argument means that there is no section to stay in: the student goes from
    // every cached day. Capturing the id by reference works because _leave calls the function
    // before it returns.
    _leave([&id](RosterDepartures& departures) { departures.deleted(id); }, {Record::id(id)}, QString());
    _engine.notify();
    co_return result;
}

// Moves students to another class, section and session. Once the request is not refused, it notes
// each move, takes the students out of the cached days of other sections, and then fetches the
// student and academic data again. The parameters are held by value because they are used after
// the first suspension.
QCoro::Task<StoreResult> StudentsStore::promoteStudents(Json studentIds, Json toClassId, Json toSectionId,
                                                        Json toSessionId) {
    _engine.begin();
    _engine.notify();
    QPointer<StoreEngine> self = _engine.guard();
    Json body = Json::object();
    body["student_ids"] = studentIds;
    body["to_class_id"] = toClassId;
    body["to_section_id"] = toSectionId;
    body["to_session_id"] = toSessionId;
    // Anything but an array counts as no students, both in this text and in the list of moves
    // below.
    const auto count = studentIds.is_array() ? studentIds.size() : std::size_t(0);
    const QString text = QStringLiteral("Promoted ") + QString::number(count) + QStringLiteral(" students");
    const StoreResult result =
        co_await _engine.sendOrQueue(text, QStringLiteral("/students/promote"), std::move(body));
    if (!self || result.isRefused())
        co_return result;
    // Ids are kept as text, the form in which _leave compares them; ids that give no text are left
    // out.
    QStringList moved;
    if (studentIds.is_array())
        for (const Json& id : studentIds)
            if (!Record::id(id).isEmpty())
                moved << Record::id(id);
    // The day key with an empty date is the beginning of the target section's keys, for example
    // one ending in "5_2_". Cached days under it are left alone, since the students belong there
    // now.
    _leave(
        [&](RosterDepartures& departures) {
            for (const QString& id : moved)
                departures.moved(Json(toStd(id)), toClassId, toSectionId);
        },
        moved, dayKey(toClassId, toSectionId, QString()));
    // Announced ahead of the two fetches, so that listeners can show the pruned days without
    // waiting for them. Each fetch suspends again, hence the renewed guard test after both.
    _engine.notify();
    co_await _engine.fetchModule(&SyncService::fetchStudentsData);
    if (!self)
        co_return result;
    co_await _engine.fetchModule(&SyncService::fetchAcademicsData);
    if (self)
        _engine.notify();
    co_return result;
}

// ---- Students who left a class ----

RosterDepartures& StudentsStore::_departuresNow() {
    // The departures hold for one cache generation only. When the number has changed, the old ones
    // are cleared before use, so they cannot remove students from views of another generation.
    const quint64 generation = LocalStorage::cacheGeneration();
    if (generation != _departuresGeneration) {
        _departures.clear();
        _departuresGeneration = generation;
    }
    return _departures;
}

// Being const, this cannot clear outdated departures as _departuresNow does. It compares the
// generation instead and answers false when the record belongs to another one.
bool StudentsStore::hasLeft(const Json& studentId, const Json& classId, const Json& sectionId) const {
    return LocalStorage::cacheGeneration() == _departuresGeneration &&
           _departures.hasLeft(studentId, classId, sectionId);
}

// Notes departures through `record`, then removes `studentIds` from the cached attendance days.
// Days whose key is `stayIn` followed by a date are spared; an empty `stayIn` spares none.
void StudentsStore::_leave(const std::function<void(RosterDepartures&)>& record,
                           const QStringList& studentIds, const QString& stayIn) {
    // Noted before the cached days are walked, because some of them may be pruned only later; a
    // day fetched in the meantime is still filtered by _withoutDeparted.
    record(_departuresNow());
    const QSet<QString> ids(studentIds.cbegin(), studentIds.cend());
    // These literals have to fit the keys that dayKey and the report fetch build from CacheKeys,
    // or the loop would miss days or treat reports as days.
    const QString dayPrefix = QStringLiteral("student_attendance_");
    const QString reportPrefix = QStringLiteral("student_attendance_report_");
    const qsizetype dateLength = QStringLiteral("yyyy-MM-dd").size();
    for (const QString& key : LocalStorage::cachedKeys()) {
        // Report keys begin with the day prefix too, so they must be excluded by their own longer
        // prefix.
        if (!key.startsWith(dayPrefix) || key.startsWith(reportPrefix))
            continue;
        // The length test requires exactly ten characters of date after the beginning. With
        // `stayIn` ending in "5_2_", a key ending in "5_2_3_2024-01-15" also starts with it, but
        // belongs to section "2_3" and is two characters too long.
        if (!stayIn.isEmpty() && key.startsWith(stayIn) && key.size() == stayIn.size() + dateLength)
            continue;
        // Holds its own copies of the key and the ids, because it may run after this method has
        // returned.
        const auto drop = [key, ids] {
            const JsonPtr day = LocalStorage::getCachedData(key);
            if (!day)
                return;
            // An empty optional means there is nothing to change, so the day is not written again.
            if (std::optional<Json> kept =
                    RosterDepartures::without(*day, [&ids](const QString& id) { return ids.contains(id); }))
                keepDay(key, std::move(*kept));
        };
        // A day still in the cache file is read off this thread first.
        if (LocalStorage::whenCachedDataReady(key, &_engine, drop))
            drop();
    }
}

// Takes students who left the class or section out of a day view before it is handed on. With a
// non-empty `key` the pruned day also replaces the cached copy; with an empty one it is only
// returned.
StoreView StudentsStore::_withoutDeparted(StoreView fetched, const Json& classId, const Json& sectionId,
                                          const QString& key) {
    // _departuresNow also drops outdated departures, so `_departures` can be used directly below.
    if (!fetched.view || _departuresNow().isEmpty())
        return fetched;
    std::optional<Json> kept = _departures.pruned(*fetched.view, classId, sectionId);
    if (!kept)
        return fetched;
    // The fetched view is const and may be shared with other holders, so the pruned day becomes a
    // new object instead of a change in place.
    auto view = std::make_shared<const Json>(std::move(*kept));
    if (!key.isEmpty())
        keepDay(key, *view);
    fetched.view = std::move(view);
    return fetched;
}

// ---- Attendance ----

namespace {

// The cached lists an offline attendance view is built from, taken on the store's thread.
struct AttendanceLists {
    JsonPtr students;
    JsonPtr classes;
    JsonPtr sections;
};

// Builds an attendance day without the server: roster, classes and sections from the cached lists,
// no marks and zero counts. It reads nothing but its arguments, so it does not touch the store.
Json offlineAttendanceDay(const AttendanceLists& lists, const Json& classId, const QString& date,
                          const Json& sectionId) {
    const JsonPtr& studentList = lists.students;
    const JsonPtr& sectionList = lists.sections;
    const bool hasClass = isGiven(classId);
    const bool hasSection = isGiven(sectionId);
    const QString classText = Record::id(classId);
    const QString sectionText = Record::id(sectionId);

    // Points into the student list, which `lists` keeps alive for the whole call.
    std::vector<const Json*> selected;
    for (const Json& student : *studentList)
        if (student.is_object() && matchesId(student, "class_id", classText, hasClass) &&
            matchesId(student, "section_id", sectionText, hasSection))
            selected.push_back(&student);
    // When no student matches both class and section, the whole class is listed: class 5 with
    // section 9 shows all of class 5 if nobody is in section 9. Without a class there is no such
    // second try.
    if (selected.empty() && hasClass)
        for (const Json& student : *studentList)
            if (student.is_object() && matchesId(student, "class_id", classText, true))
                selected.push_back(&student);

    Json roster = Json::array();
    for (const Json* student : selected) {
        Json row = Json::object();
        row["id"] = valueOr(*student, "id", Json());
        row["name"] = valueOr(*student, "name", "");
        row["admission_number"] = valueOr(*student, "admission_number", "");
        row["roll_number"] = valueOr(*student, "roll_number", "N/A");
        row["class_name"] = valueOr(*student, "class_name", "");
        row["section_name"] = valueOr(*student, "section_name", "");
        row["photo"] = valueOr(*student, "photo", Json());
        roster.push_back(std::move(row));
    }

    // Narrowed to the chosen class; without a class, every cached section is offered.
    Json sectionsOfClass = Json::array();
    for (const Json& section : *sectionList)
        if (!hasClass || (section.is_object() && matchesId(section, "class_id", classText, true)))
            sectionsOfClass.push_back(section);

    Json view = Json::object();
    view["classes"] = *lists.classes;
    view["sections"] = std::move(sectionsOfClass);
    // Must be read before the roster is moved into the view, which leaves it empty.
    const auto total = roster.size();
    view["students"] = std::move(roster);
    view["attendance"] = Json::object();
    view["is_already_marked"] = false;
    // _withMarks looks for this flag to decide whether the day counts as marked.
    view["built_offline"] = true; // no mark of the server's is known
    view["selected_class_id"] = classId;
    view["selected_section_id"] = sectionId;
    view["selected_date"] = toStd(date);
    // The total counts the roster here, whereas _withMarks later replaces it with the number of
    // marks.
    view["summary"] = Json{{"total", total}, {"present", 0}, {"absent", 0}, {"late", 0}, {"half_day", 0}};
    return view;
}

// Builds a report with one row for each matching student and zeros throughout, as the cached lists
// hold no marks. Unlike the offline day, it does not widen to the whole class when the section
// matches nobody, so the rows may be empty.
Json offlineAttendanceReport(const AttendanceLists& lists, const Json& classId, const QString& dateFrom,
                             const QString& dateTo, const Json& sectionId) {
    const JsonPtr& studentList = lists.students;
    const bool hasClass = isGiven(classId);
    const bool hasSection = isGiven(sectionId);
    const QString classText = Record::id(classId);
    const QString sectionText = Record::id(sectionId);

    Json rows = Json::array();
    for (const Json& student : *studentList) {
        if (!student.is_object() || !matchesId(student, "class_id", classText, hasClass) ||
            !matchesId(student, "section_id", sectionText, hasSection))
            continue;
        const Json id = valueOr(student, "id", Json());
        Json brief = Json::object();
        brief["id"] = id;
        brief["name"] = valueOr(student, "name", "");
        brief["admission_number"] = valueOr(student, "admission_number", "");
        brief["roll_number"] = valueOr(student, "roll_number", "N/A");
        Json row = Json::object();
        row["student_id"] = id;
        row["student"] = std::move(brief);
        row["present"] = 0;
        row["absent"] = 0;
        row["late"] = 0;
        row["half_day"] = 0;
        row["total"] = 0;
        row["percentage"] = 0.0;
        rows.push_back(std::move(row));
    }

    Json sectionsOfClass = Json::array();
    for (const Json& section : *lists.sections)
        if (!hasClass || (section.is_object() && matchesId(section, "class_id", classText, true)))
            sectionsOfClass.push_back(section);

    Json view = Json::object();
    view["classes"] = *lists.classes;
    view["sections"] = std::move(sectionsOfClass);
    view["selected_class_id"] = classId;
    view["selected_section_id"] = sectionId;
    view["date_from"] = toStd(dateFrom);
    view["date_to"] = toStd(dateTo);
    Json stats = Json::object();
    // Counted before the rows are moved into the view below.
    stats["total_students"] = rows.size();
    stats["total_present"] = 0;
    stats["total_absent"] = 0;
    stats["total_late"] = 0;
    stats["total_half_day"] = 0;
    stats["grand_total"] = 0;
    stats["overall_rate"] = 0.0;
    stats["total_days"] = 0;
    view["stats"] = std::move(stats);
    view["summary"] = std::move(rows);
    return view;
}

} // namespace

Json StudentsStore::attendanceDayFromCache(const Json& classId, const QString& date,
                                           const Json& sectionId) const {
    // Built at once on the calling thread, with no request and no write to the cache. The braces
    // fill the lists by position, students, classes, sections; all three have the same type, so a
    // swap would still compile.
    return offlineAttendanceDay(
        {students(), _engine.list(CacheKeys::academicsClasses), _engine.list(CacheKeys::academicsSections)},
        classId, date, sectionId);
}

Json StudentsStore::attendanceReportFromCache(const Json& classId, const QString& dateFrom,
                                              const QString& dateTo, const Json& sectionId) const {
    return offlineAttendanceReport(
        {students(), _engine.list(CacheKeys::academicsClasses), _engine.list(CacheKeys::academicsSections)},
        classId, dateFrom, dateTo, sectionId);
}

// Answers from the cache unless `forceRefresh` is set, then through the engine's fetch, and last
// with a day built from the cached lists. Each of these ways passes through _withoutDeparted. The
// parameters are values, so they stay valid across the suspensions.
QCoro::Task<StoreView> StudentsStore::fetchStudentAttendance(Json classId, QString date, Json sectionId,
                                                             bool forceRefresh) {
    const QString key = dayKey(classId, sectionId, date);
    if (!forceRefresh)
        if (JsonPtr view = StoreEngine::cachedView(key))
            co_return _withoutDeparted(StoreView::cached(std::move(view), StoreResult::done()), classId,
                                       sectionId, key);

    QPointer<StoreEngine> self = _engine.guard();
    // A missing id is sent as the word null: class 5 without a section asks for
    // "class_id=5&section_id=null".
    const QString path = kAttendancePath + QStringLiteral("?class_id=") + encoded(keyPart(classId)) +
                         QStringLiteral("&section_id=") + encoded(keyPart(sectionId)) +
                         QStringLiteral("&date=") + encoded(date);
    StoreView fetched = co_await _engine.fetchView(key, path, true, "fetchStudentAttendance");
    if (!self)
        co_return fetched;
    if (fetched.view)
        co_return _withoutDeparted(std::move(fetched), classId, sectionId, key);
    // Named values: a temporary inside a co_await is not safe with GCC 12.
    const AttendanceLists lists{students(), _engine.list(CacheKeys::academicsClasses),
                                _engine.list(CacheKeys::academicsSections)};
    // Captures everything by value: the shared pointers keep the lists alive for as long as the
    // function exists, wherever builtView runs it.
    std::function<Json()> build = [lists, classId, date, sectionId] {
        return offlineAttendanceDay(lists, classId, date, sectionId);
    };
    QCoro::Task<StoreView> built = StoreEngine::builtView(std::move(fetched), std::move(build));
    StoreView view = co_await built;
    if (!self)
        co_return view;
    // The empty key keeps a day built here out of the cache, so the next call tries the server
    // again. It is stored only once _rememberDay has added saved marks to it.
    co_return _withoutDeparted(std::move(view), classId, sectionId, QString());
}

// Has no early answer from the cache: each call goes to the engine's fetch first, and the offline
// report is built only when that brings no view.
QCoro::Task<StoreView> StudentsStore::fetchStudentAttendanceReport(Json classId, QString dateFrom,
                                                                   QString dateTo, Json sectionId) {
    const QString key = CacheKeys::attendanceReportPrefix + keyPart(classId) + u'_' + keyPart(sectionId) +
                        u'_' + dateFrom + u'_' + dateTo;
    QPointer<StoreEngine> self = _engine.guard();
    const QString path = QStringLiteral("/students/attendance/report?class_id=") + encoded(keyPart(classId)) +
                         QStringLiteral("&section_id=") + encoded(keyPart(sectionId)) +
                         QStringLiteral("&date_from=") + encoded(dateFrom) + QStringLiteral("&date_to=") +
                         encoded(dateTo);
    StoreView fetched = co_await _engine.fetchView(key, path, true, "fetchStudentAttendanceReport");
    if (fetched.view || !self)
        co_return fetched;
    const AttendanceLists lists{students(), _engine.list(CacheKeys::academicsClasses),
                                _engine.list(CacheKeys::academicsSections)};
    std::function<Json()> build = [lists, classId, dateFrom, dateTo, sectionId] {
        return offlineAttendanceReport(lists, classId, dateFrom, dateTo, sectionId);
    };
    QCoro::Task<StoreView> built = StoreEngine::builtView(std::move(fetched), std::move(build));
    StoreView view = co_await built;
    co_return view;
}

// Sends the marks of one day and then brings the cached day in line, in one of three ways: a
// refusal leaves it alone, a completed save merges the marks and reloads the day, and any other
// outcome merges them through _rememberDay.
QCoro::Task<StoreResult> StudentsStore::saveStudentAttendance(Json records, Json classId, QString date,
                                                              Json sectionId) {
    _engine.begin();
    _engine.notify();
    QPointer<StoreEngine> self = _engine.guard();
    try {
        Json body = Json::object();
        body["class_id"] = classId;
        body["section_id"] = sectionId;
        body["date"] = toStd(date);
        body["attendances"] = records;
        const QString key = dayKey(classId, sectionId, date);

        // Shown with the same id text as the keys, so a save without a section reads "Section
        // #null".
        const QString text = QStringLiteral("Saved student attendance for Class #") + keyPart(classId) +
                             QStringLiteral(" - Section #") + keyPart(sectionId) + QStringLiteral(" on ") +
                             date;
        // Made from `records`, which the body only copied; the marks are needed again after the
        // request to update the cached day.
        Json effects = dayMarks(classId, sectionId, date, records);
        StoreResult result =
            co_await _engine.sendOrQueue(text, kAttendancePath, std::move(body), nullptr, std::move(effects));
        if (!self)
            co_return result;
        if (result.isRefused()) {
            // A refusal without a reason gets a general text, so that the user is not shown an
            // empty message.
            if (result.message.isEmpty())
                result.message = kSaveFailedText;
            result = _engine.finish(std::move(result));
            _engine.notify();
            co_return result;
        }
        if (result.isDone()) {
            // The server's day replaces the cached one; until it answers, the cached day holds the
            // saved marks beside the others.
            if (const JsonPtr cachedDay = StoreEngine::cachedView(key))
                keepDay(key, _withMarks(*cachedDay, records));
            // Only brings the server's day into the cache; the save's own result is what counts.
            const StoreView reloaded = co_await fetchStudentAttendance(classId, date, sectionId, true);
            Q_UNUSED(reloaded);
            if (self)
                _engine.notify();
            co_return result;
        }

        // Reached when the save was neither refused nor done, so the server may not have these
        // marks yet and a forced reload could bring back the older ones.
        co_await _rememberDay(classId, date, sectionId, records);
        if (!self)
            co_return result;
        _engine.notify();
        co_return result;
    } catch (const std::exception& e) {
        // An exception from building or storing JSON becomes a refused result and does not reach
        // the caller.
        co_return _engine.refuse(QString::fromUtf8(e.what()));
    }
}

// Merges saved marks into the cached day. If none is cached, fetchStudentAttendance supplies one,
// built offline if need be, so the marks have a day to be shown on. A failure is only logged,
// because the save itself has already been decided.
QCoro::Task<void> StudentsStore::_rememberDay(Json classId, QString date, Json sectionId, Json records) {
    const QString key = dayKey(classId, sectionId, date);
    try {
        QPointer<StoreEngine> self = _engine.guard();
        // Not forced, so a cached day is taken as the base, together with marks merged into it
        // earlier.
        const JsonPtr view = (co_await fetchStudentAttendance(classId, date, sectionId)).view;
        if (!self)
            co_return;
        if (view)
            keepDay(key, _withMarks(*view, records));
    } catch (const std::exception& e) {
        // The saved marks stay what the server holds; only the cached copy is not updated.
        qDebug().noquote() << QStringLiteral("The saved day could not be kept: ") +
                                  QString::fromUtf8(e.what());
    }
}

// Returns the day with `records` laid over its marks and the summary counted anew. The view is
// passed by value, so the cached object the callers read from stays unchanged.
Json StudentsStore::_withMarks(Json view, const Json& records) {
    // The saved marks by student: a later mark of a student replaces an earlier one; every other
    // student keeps the mark the day already holds.
    Json attendance = view.is_object() && view.contains("attendance") && view["attendance"].is_object()
                          ? view["attendance"]
                          : Json::object();
    if (records.is_array()) {
        for (const Json& record : records) {
            if (!record.is_object())
                continue;
            const QString studentId = Record::id(valueOr(record, "student_id", Json()));
            if (studentId.isEmpty())
                continue;
            const Json status = valueOr(record, "status", "Present");
            // A reference into the map: it creates an entry for a student without a mark, and in
            // an existing entry only status and remarks are overwritten.
            Json& mark = attendance[toStd(studentId)];
            if (!mark.is_object())
                mark = Json::object();
            // Brought to text because the count below recognises only strings.
            mark["status"] = status.is_string() ? status : Json(toStd(Record::textOf(status, QString())));
            mark["remarks"] = valueOr(record, "remarks", "");
        }
    }
    // Counted over all marks, not just the new ones. A status outside these four adds to the total
    // alone: Present, Absent and "Leave" give a total of 3 with one present and one absent.
    int present = 0, absent = 0, late = 0, halfDay = 0;
    for (const auto& [student, mark] : attendance.items()) {
        const Json status = mark.is_object() ? valueOr(mark, "status", "Present") : Json("Present");
        const QString text = status.is_string() ? toQString(status.get<std::string>()) : QString();
        if (text == QLatin1String("Present"))
            ++present;
        else if (text == QLatin1String("Absent"))
            ++absent;
        else if (text == QLatin1String("Late"))
            ++late;
        else if (text == QLatin1String("Half-Day") || text == QLatin1String("Half Day"))
            ++halfDay;
    }
    Json summary = Json::object();
    summary["total"] = attendance.size();
    summary["present"] = present;
    summary["absent"] = absent;
    summary["late"] = late;
    summary["half_day"] = halfDay;
    if (!view.is_object())
        view = Json::object();
    // A day built here holds only the marks saved from this computer: it counts as marked once
    // every student of its roster has one.
    bool marked = true;
    // Only a day with the offline flag is checked against its roster: with 30 students and marks
    // for 28 it stays unmarked. A day without the flag is set to marked. Roster rows without an id
    // cannot hold a mark and are passed over.
    if (const auto built = view.find("built_offline"); built != view.end() && *built == Json(true)) {
        const auto roster = view.find("students");
        if (roster != view.end() && roster->is_array())
            for (const Json& student : *roster) {
                const QString id =
                    student.is_object() ? Record::id(valueOr(student, "id", Json())) : QString();
                if (!id.isEmpty() && !attendance.contains(toStd(id)))
                    marked = false;
            }
    }
    view["attendance"] = std::move(attendance);
    view["is_already_marked"] = marked;
    view["summary"] = std::move(summary);
    return view;
}

// Sends a ready-made payload, where saveStudentAttendance puts the body together itself. The
// class, section, date and marks for the cached day are therefore read back out of the payload.
QCoro::Task<StoreResult> StudentsStore::markStudentAttendance(Json payload) {
    _engine.begin();
    _engine.notify();
    QPointer<StoreEngine> self = _engine.guard();
    // The payload is moved into the request, so a copy is kept for the effects and for the cached
    // day.
    const Json sent = payload;
    const Json& day = Record::value(sent, "date");
    Json effects = dayMarks(Record::value(sent, "class_id"), Record::value(sent, "section_id"),
                            day.is_string() ? toQString(day.get<std::string>()) : QString(),
                            Record::value(sent, "attendances"));
    StoreResult result =
        co_await _engine.sendOrQueue(QStringLiteral("Marked student attendance for class"), kAttendancePath,
                                     std::move(payload), nullptr, std::move(effects));
    if (!self)
        co_return result;
    if (result.isRefused()) {
        result = _engine.finish(std::move(result));
        _engine.notify();
        co_return result;
    }
    // The cached day shows what was saved, so that loading it again never offers older marks.
    if (sent.is_object()) {
        const QString date = toQString(valueOr(sent, "date", "").is_string() ? sent["date"].get<std::string>()
                                                                             : std::string());
        // Used for a completed and a waiting save alike: the marks are merged into the cached day
        // without a forced reload.
        co_await _rememberDay(valueOr(sent, "class_id", Json()), date, valueOr(sent, "section_id", Json()),
                              valueOr(sent, "attendances", Json::array()));
        if (!self)
            co_return result;
    }
    _engine.notify();
    co_return result;
}

// ---- Certificates ----

JsonPtr StudentsStore::certificateLogs() const {
    return _engine.list(kCertificateLogs);
}

Json StudentsStore::certificateTemplates() const {
    // Anything but a stored object gives an empty one, so keepCertificateTemplate can add a member
    // to the result straight away.
    const JsonPtr saved = StoreEngine::stored(CacheKeys::certificateTemplates);
    return saved && saved->is_object() ? *saved : Json::object();
}

StoreResult StudentsStore::keepCertificateTemplate(const QString& type, Json design) {
    // Reads all designs, replaces the one of this type and writes the whole set back; the other
    // types are carried over unchanged.
    Json all = certificateTemplates();
    all[toStd(type)] = std::move(design);
    return StoreEngine::keep(CacheKeys::certificateTemplates, std::move(all));
}

// Logs a certificate and, for a transfer certificate, also sets the student's status to
// Transferred through updateStudent. The log is written first, and if that fails the student is
// not touched.
QCoro::Task<StoreResult> StudentsStore::issueCertificate(Json payload) {
    // Stays -1 unless a transfer certificate names a student in the cached list; only then does an
    // update follow.
    int position = -1;
    Json update;
    try {
        Json entry = Json::object();
        const QDateTime now = Clock::now();
        // Id and time are defaults: the loop below copies the payload's members over them, so an
        // "id" in the payload replaces this millisecond count.
        entry["id"] = now.toMSecsSinceEpoch();
        entry["created_at"] = toStd(now.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
        if (payload.is_object())
            for (const auto& [key, value] : payload.items())
                entry[key] = value;
        Json logs = *certificateLogs();
        // Inserted at the front, which keeps the newest certificate first.
        logs.insert(logs.begin(), std::move(entry));
        if (const StoreResult written = _engine.write(kCertificateLogs, std::move(logs)); !written.ok())
            co_return _engine.refuse(written.message);

        const QString type = StoreEngine::fieldText(payload, {"certificate_type", "type"}, {});
        const Json studentId = payload.is_object() ? valueOr(payload, "student_id", Json()) : Json();
        if (type == QLatin1String("Transfer Certificate") && !studentId.is_null()) {
            const JsonPtr list = students();
            for (std::size_t i = 0; i < list->size(); ++i) {
                const Json& student = (*list)[i];
                if (student.is_object() && student.contains("id") &&
                    StoreEngine::idEquals(student["id"], studentId)) {
                    // The update is prepared from the cached record, and the position is kept
                    // because updateStudent finds its target by index. The search stops at the
                    // first student with this id.
                    update = StudentEdit::statusChange(student, QStringLiteral("Transferred"));
                    position = static_cast<int>(i);
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        co_return _engine.refuse(QString::fromUtf8(e.what()));
    }
    _engine.notify();
    if (position < 0)
        co_return StoreResult::done();
    // No suspension lies between the search and this call, in which the list could change under
    // the position. The caller gets the result of the update; the log entry stays even if that is
    // refused.
    co_return co_await updateStudent(position, std::move(update));
}

QCoro::Task<StoreResult> StudentsStore::deleteCertificateLog(Json id) {
    // A working copy, since the cached list is const; its entries can then be moved into the new
    // list.
    Json logs = *certificateLogs();
    Json kept = Json::array();
    // Drops every entry with this id and keeps those that are not objects or have no id. An
    // unknown id removes nothing, and the call still ends as done once the list is written.
    for (Json& entry : logs)
        if (!(entry.is_object() && entry.contains("id") && StoreEngine::idEquals(entry["id"], id)))
            kept.push_back(std::move(entry));
    if (const StoreResult written = _engine.write(kCertificateLogs, std::move(kept)); !written.ok())
        co_return _engine.refuse(written.message);
    _engine.notify();
    co_return StoreResult::done();
}
