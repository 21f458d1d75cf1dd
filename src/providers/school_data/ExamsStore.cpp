#include "providers/school_data/ExamsStore.h"

#include "core/constants/ApiConstants.h"
#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/ChangeEffects.h"
#include "providers/school_data/StoreEngine.h"
#include "providers/school_data/StoreIds.h"

#include <QDebug>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <functional>

const QString ExamsStore::sampleExamText = QStringLiteral(
    "This is sample data shown while no examinations are loaded; it cannot be sent to the server.");

namespace {

const QString& kExams = CacheKeys::examsList;

// The class name is derived from the id: 1 gives "Class 6" and 5 gives "Class 10".
Json sampleClasses(std::initializer_list<int> ids) {
    Json classes = Json::array();
    for (const int id : ids)
        classes.push_back(Json{{"id", id}, {"class_name", "Class " + std::to_string(id + 5)}});
    return classes;
}

Json sampleExam(int id, const char* name, const char* code, const char* type, const char* start,
                const char* end, Json classes, const char* status, int marks, bool published,
                const char* description) {
    Json exam = Json::object();
    exam["id"] = id;
    exam["name"] = name;
    exam["exam_code"] = code;
    exam["exam_type"] = type;
    exam["start_date"] = start;
    exam["end_date"] = end;
    exam["classes"] = std::move(classes);
    exam["status"] = status;
    exam["marks_count"] = marks;
    exam["is_published"] = published;
    exam["description"] = description;
    // createExam and updateExam look for this mark in a payload and refuse to send it, so a sample
    // stays local even after real examinations have been loaded.
    exam["is_sample"] = true;
    return exam;
}

// Built on first use and then shared by all callers. The ids run from 1 to 4, the range
// isSampleExam tests, so a sample added or renumbered here needs the same change there.
const JsonPtr& sampleExams() {
    static const JsonPtr samples = std::make_shared<const Json>(Json::array({
        sampleExam(1, "Half-Yearly Examination 2026", "HY-2026", "Term Exam", "2026-10-15", "2026-10-24",
                   sampleClasses({1, 2, 3, 4, 5}), "Results Published", 142, true,
                   "Comprehensive mid-term evaluation covering term 1 syllabus."),
        sampleExam(2, "Quarterly Periodic Assessment 2", "QPA2-2026", "Unit Test", "2026-11-10", "2026-11-18",
                   sampleClasses({1, 2, 3}), "Ongoing", 58, false, "Periodic diagnostic assessment."),
        sampleExam(3, "Unit Test 1 (Evaluation)", "UT1-2026", "Offline Written", "2026-08-12", "2026-08-18",
                   sampleClasses({1, 2, 3, 4, 5}), "Completed", 120, true,
                   "First offline evaluation unit test of the academic session."),
        sampleExam(4, "Pre-Board Examination", "PRE-BD-2026", "Annual Board Style", "2026-12-08",
                   "2026-12-20", sampleClasses({4, 5}), "Upcoming", 0, false,
                   "Mock board examination simulating standard board exam environment."),
    }));
    return samples;
}

// Description text of a payload member; `absent` when missing or null.
QString memberText(const Json& payload, const char* key, const QString& absent) {
    if (!payload.is_object())
        return absent;
    const auto it = payload.find(key);
    if (it == payload.end() || it->is_null())
        return absent;
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// A missing id matches any record. This is how findRecord, asked without an id, returns the first
// object in the list.
bool matchesId(const Json& record, const std::optional<qint64>& id) {
    if (!id)
        return true;
    if (!record.is_object() || !record.contains("id"))
        return false;
    return Record::sameId(record["id"], Json(*id));
}

// The statistics of a results view put together locally: counts are whole numbers, the percentages
// and the highest score are floating point, and all of them are zero because nothing is calculated
// from local marks.
Json zeroStats() {
    Json stats = Json::object();
    for (const char* key : {"total_students", "passed", "failed", "compartment"})
        stats[key] = 0;
    for (const char* key : {"pass_percentage", "highest_score", "average_percentage"})
        stats[key] = 0.0;
    return stats;
}

} // namespace

// Never an empty list: the samples stand in for one. Their positions do not exist in the engine's
// own list, which is why updateExam and deleteExam check positions against that list and not
// against this result.
JsonPtr ExamsStore::exams() const {
    const JsonPtr cached = _engine.list(kExams);
    return cached->empty() ? sampleExams() : cached;
}

// The ids 1 to 4 mean samples only while the cached list is empty. Once a single real examination
// is cached, the same numbers name real records again.
bool ExamsStore::isSampleExam(ExamId examId) const {
    return _engine.list(kExams)->empty() && examId.value >= 1 && examId.value <= 4;
}

// The result points into `list`, so the caller must keep that list alive for as long as it uses
// the record. Entries that are not objects are skipped, even when no id is given.
const Json* ExamsStore::findRecord(const Json& list, const std::optional<qint64>& id) {
    for (const Json& record : list)
        if (record.is_object() && matchesId(record, id))
            return &record;
    return nullptr;
}

QCoro::Task<StoreResult> ExamsStore::createExam(Json payload) {
    if (payload.is_object() && Record::flag(Record::value(payload, "is_sample"))) {
        co_return _engine.refuse(sampleExamText);
    }
    const QString description =
        QStringLiteral("Scheduled exam: ") + memberText(payload, "name", QStringLiteral("null"));
    co_return co_await _engine.genericCreate(kExams, description, QStringLiteral("/exams"),
                                             std::move(payload));
}

QCoro::Task<StoreResult> ExamsStore::updateExam(int index, Json payload) {
    // The record to change is named by the payload's own id, else by the id of the record at
    // `index`. The list is held for the whole call, so the position keeps its meaning up to the
    // request.
    const JsonPtr list = _engine.list(kExams);
    Json id;
    if (payload.is_object() && payload.contains("id") && !payload["id"].is_null())
        id = payload["id"];
    else if (index >= 0 && index < static_cast<long long>(list->size()) && (*list)[index].is_object())
        id = (*list)[index].value("id", Json());

    // A sample is recognised by its mark, or by its id while no real list is cached. With an empty
    // list, id 3 is refused; with a loaded list, id 3 without the mark is an ordinary examination.
    const bool sample = (payload.is_object() && Record::flag(Record::value(payload, "is_sample"))) ||
                        (list->empty() && !id.is_null() &&
                         std::any_of(sampleExams()->begin(), sampleExams()->end(),
                                     [&](const Json& exam) { return Record::sameId(exam["id"], id); }));
    if (sample) {
        co_return _engine.refuse(sampleExamText);
    }
    // With no id and no valid position there is nothing to update, so the payload is saved as a
    // new examination: index -1 without an id takes this path.
    if (id.is_null() && (index < 0 || index >= static_cast<long long>(list->size())))
        co_return co_await createExam(std::move(payload));

    Json body = payload;
    if (!id.is_null() && payload.is_object()) {
        body = Json::object();
        body["id"] = id;
        for (const auto& [key, value] : payload.items())
            body[key] = value;
    }
    const QString description = QStringLiteral("Updated exam: ") + memberText(payload, "name", {});
    const QString endpoint =
        QStringLiteral("/exams/") + (id.is_null() ? QString::number(index) : StoreEngine::encodedId(id));
    co_return co_await _engine.genericUpdate(kExams, description, endpoint, index, std::move(body));
}

QCoro::Task<StoreResult> ExamsStore::deleteExam(int index) {
    const JsonPtr list = _engine.list(kExams);
    // The position is checked against the real list. If that list is empty the screen can only be
    // showing samples, so the refusal says so; otherwise the list has changed since the position
    // was taken.
    if (index < 0 || index >= static_cast<long long>(list->size())) {
        co_return _engine.refuse(
            list->empty()
                ? sampleExamText
                : QStringLiteral("This examination is no longer in the list. Refresh and try again."));
    }
    co_return co_await _engine.genericDelete(kExams, QStringLiteral("Deleted examination term"),
                                             QStringLiteral("/exams"), index);
}

// ---- Timetable ----

QCoro::Task<StoreView> ExamsStore::fetchExamSchedule(std::optional<ClassId> classId, ExamId examId) {
    const std::optional<qint64> classValue = StoreIds::rawId(classId);
    // The class is part of the key, so the timetables of two classes in one examination are cached
    // separately. A request without a class has an entry of its own.
    const QString key = CacheKeys::examSchedulePrefix + QString::number(examId.value) + u'_' +
                        StoreIds::idPart(classValue, "default");
    QString path = QStringLiteral("/exams/") + QString::number(examId.value) + QStringLiteral("/schedule");
    if (classValue)
        path += QStringLiteral("?class_id=") + QString::number(*classValue);
    QPointer<StoreEngine> self = _engine.guard();
    // A sample's id names a real examination's views in the cache: its view is put together anew.
    StoreView fetched = StoreView::cached(nullptr, StoreResult::done());
    // For a sample the fetch is skipped and the view stays null, which leads on to the local build
    // below.
    if (!isSampleExam(examId))
        fetched = co_await _engine.fetchView(key, path, true, nullptr);
    // A view from the server or the cache is returned as it is. A destroyed engine also ends the
    // call here, because the lists for the local build are read through it.
    if (fetched.view || !self)
        co_return fetched;
    // Put together on a preparation thread from the shared lists (a whole school's subjects).
    std::function<Json()> build = [examList = exams(), classes = _engine.list(CacheKeys::academicsClasses),
                                   subjects = _engine.list(CacheKeys::academicsSubjects), classValue,
                                   examId] {
        // Runs away from the UI thread, so it works only on the captured lists and ids and must
        // not reach for the engine or this store.
        Json view = Json::object();
        const Json* exam = findRecord(*examList, examId.value);
        view["exam"] = exam ? *exam : StoreIds::firstOrNull(*examList);
        const Json& chosenExam = view["exam"];
        // An exam without its own classes offers every class: readers take them from the store's
        // list, which is not copied into the view.
        view["classes"] =
            chosenExam.is_object() && chosenExam.contains("classes") && chosenExam["classes"].is_array()
                ? chosenExam["classes"]
                : Json::array();
        Json selected;
        // Without a requested class the first one is chosen. A requested class that is not in the
        // list leaves the selection null, so the view does not show another class in its place.
        if (!classValue) {
            selected = StoreIds::firstOrNull(*classes);
        } else if (const Json* match = findRecord(*classes, classValue)) {
            selected = *match;
        }
        view["selected_class"] = selected;
        // A requested class that was not found still filters the subjects by its number: asking
        // for class 9 with no such record keeps the subjects of class 9. Only when no class is
        // known at all is every subject kept.
        Json classKey;
        if (selected.is_object() && selected.contains("id"))
            classKey = selected["id"];
        else if (classValue)
            classKey = *classValue;
        Json subjectRows = Json::array();
        for (const Json& subject : *subjects) {
            if (!subject.is_object())
                continue;
            // A subject without a class belongs to every class. For class 3, subjects with
            // class_id 3 or null are kept and those with class_id 4 are dropped.
            const bool noClass = !subject.contains("class_id") || subject["class_id"].is_null();
            if (classKey.is_null() || noClass || StoreIds::memberMatches(subject, "class_id", classKey))
                subjectRows.push_back(subject);
        }
        view["subjects"] = std::move(subjectRows);
        view["existing_schedules"] = Json::object();
        return view;
    };
    QCoro::Task<StoreView> built = StoreEngine::builtView(std::move(fetched), std::move(build));
    co_return co_await std::move(built);
}

QCoro::Task<StoreResult> ExamsStore::saveExamSchedule(ClassId classId, ExamId examId, Json schedules) {
    // The engine is marked busy and listeners are told before the sample check and the request. An
    // accepted save then fetches the timetable again, while a queued one does not, since the
    // server has not received it yet.
    _engine.begin();
    _engine.notify();
    if (isSampleExam(examId)) {
        co_return _engine.refuse(sampleExamText);
    }
    QPointer<StoreEngine> self = _engine.guard();
    Json body = Json::object();
    body["class_id"] = classId.value;
    body["schedules"] = std::move(schedules);
    const QString path =
        QStringLiteral("/exams/") + QString::number(examId.value) + QStringLiteral("/schedule");
    const StoreResult result = co_await _engine.sendOrQueue(
        QStringLiteral("Saved exam schedule for Class #") + QString::number(classId.value), path,
        std::move(body));
    // The save's outcome is still valid without the engine, but the fetch and the notification
    // below both need it.
    if (!self)
        co_return result;
    if (result.isDone()) {
        // The saved timetable is done whatever the view's fetch answers; the view is fetched again
        // so that the cached one is the server's.
        const StoreView reloaded = co_await fetchExamSchedule(classId, examId);
        Q_UNUSED(reloaded);
    }
    if (self)
        _engine.notify();
    co_return result;
}

// ---- Marks ----

Json ExamsStore::_offlineMarksView(const Json& exams, const Json& subjects, const Json& students,
                                   std::optional<ClassId> classId, ExamId examId,
                                   std::optional<SectionId> sectionId, std::optional<SubjectId> subjectId) {
    // Works on its arguments alone, because fetchExamMarks runs it on a preparation thread while
    // _storeOfflineMarks calls it directly. An unknown examination or subject falls back to the
    // first in its list, so the sheet has something to head it; a class or section is only a
    // filter and has no such fallback.
    Json view = Json::object();
    const Json* exam = findRecord(exams, examId.value);
    view["exam"] = exam ? *exam : StoreIds::firstOrNull(exams);
    const Json* subject = findRecord(subjects, StoreIds::rawId(subjectId));
    view["subject"] = subject ? *subject : StoreIds::firstOrNull(subjects);
    const Json& chosen = view["subject"];
    const QString format = chosen.is_object() ? Record::text(chosen, "format", QString()) : QString();
    // Only these two formats have a practical part. Any other format, or a missing one, counts as
    // theory only, which decides how the missing limits below are filled in.
    const bool practical = format == QLatin1String("Both") || format == QLatin1String("Practical");
    // Only limits the subject itself gives; the others are unknown (null), never made up.
    const auto limit = [&chosen](const char* key) {
        // Only a real number counts as a limit: 80 is taken over, while the text "80" or a missing
        // member gives null.
        const auto it = chosen.is_object() ? chosen.find(key) : chosen.end();
        return chosen.is_object() && it != chosen.end() && it->is_number() ? *it : Json();
    };
    Json criteria = Json::object();
    criteria["full_marks"] = limit("full_marks");
    criteria["passing_marks"] = limit("passing_marks");
    // With theory only, the whole mark is the theory mark: full marks of 100 and no separate
    // limits give theory 100 and practical 0. With a practical part the split cannot be derived
    // from the total, so both limits stay null until the subject states them.
    Json theoryMax = limit("theory_max_marks");
    if (theoryMax.is_null() && !practical)
        theoryMax = criteria["full_marks"];
    Json practicalMax = limit("practical_max_marks");
    if (practicalMax.is_null() && !practical)
        practicalMax = 0.0;
    criteria["theory_max_marks"] = std::move(theoryMax);
    criteria["practical_max_marks"] = std::move(practicalMax);
    criteria["has_practical"] = practical;
    view["criteria"] = std::move(criteria);
    view["schedule"] = Json();
    Json rows = Json::array();
    for (const Json& student : students) {
        if (!student.is_object())
            continue;
        // Each filter applies only when its id is given, so leaving out the section keeps the
        // students of the whole class.
        if (classId && !StoreIds::memberMatches(student, "class_id", Json(classId->value)))
            continue;
        if (sectionId && !StoreIds::memberMatches(student, "section_id", Json(sectionId->value)))
            continue;
        // Only what the marks sheet reads of a student: a whole school's records are not copied.
        Json row = Json::object();
        // Members the student record lacks are left out of the row and not written as null.
        for (const char* key :
             {"id", "roll_number", "admission_number", "name", "first_name", "last_name", "father_name",
              "class_id", "section_id", "section", "section_name", "mark", "marks"})
            if (const auto it = student.find(key); it != student.end())
                row[key] = *it;
        rows.push_back(std::move(row));
    }
    view["students"] = std::move(rows);
    view["existing_marks"] = Json::object();
    return view;
}

namespace {

// The cached marks view of an exam for a class, subject and section.
QString marksViewKey(ExamId examId, std::optional<ClassId> classId, std::optional<SectionId> sectionId,
                     std::optional<SubjectId> subjectId) {
    // The order is examination, class, subject, section, unlike the parameters. Examination 7,
    // class 3 and subject 12 without a section end in "7_3_12_all". The fetch, the queued effects
    // and the offline store must all build the key here, or saved marks would land on a view the
    // grid does not read. saveExamMarks also relies on the examination id coming first, followed
    // by "_".
    return CacheKeys::examMarksPrefix + QString::number(examId.value) + u'_' +
           StoreIds::idPart(StoreIds::rawId(classId), "default") + u'_' +
           StoreIds::idPart(StoreIds::rawId(subjectId), "default") + u'_' +
           StoreIds::idPart(StoreIds::rawId(sectionId), "all");
}

} // namespace

QCoro::Task<StoreView> ExamsStore::fetchExamMarks(std::optional<ClassId> classId, ExamId examId,
                                                  std::optional<SectionId> sectionId,
                                                  std::optional<SubjectId> subjectId) {
    const QString key = marksViewKey(examId, classId, sectionId, subjectId);
    // The examination is always sent, so the optional ids can each be appended with "&".
    QString path = QStringLiteral("/exams/marks?exam_id=") + QString::number(examId.value);
    if (classId)
        path += QStringLiteral("&class_id=") + QString::number(classId->value);
    if (subjectId)
        path += QStringLiteral("&subject_id=") + QString::number(subjectId->value);
    if (sectionId)
        path += QStringLiteral("&section_id=") + QString::number(sectionId->value);
    QPointer<StoreEngine> self = _engine.guard();
    // A sample's id names a real examination's views in the cache: its view is put together anew.
    StoreView fetched = StoreView::cached(nullptr, StoreResult::done());
    if (!isSampleExam(examId))
        fetched = co_await _engine.fetchView(key, path, true, nullptr);
    // The student and subject lists are read through the engine, so a destroyed engine ends the
    // call even when there is no view.
    if (fetched.view || !self)
        co_return fetched;
    // A whole school's students are walked on a preparation thread; the lists are shared, not copied.
    std::function<Json()> build = [examList = exams(), subjects = _engine.list(CacheKeys::academicsSubjects),
                                   students = _engine.list(CacheKeys::studentsList), classId, examId,
                                   sectionId, subjectId] {
        return _offlineMarksView(*examList, *subjects, *students, classId, examId, sectionId, subjectId);
    };
    QCoro::Task<StoreView> built = StoreEngine::builtView(std::move(fetched), std::move(build));
    co_return co_await std::move(built);
}

namespace {

// An optional id of the marks body: a whole number, also when written as text; else none.
template <typename T> std::optional<T> bodyId(const Json& payload, const char* key) {
    // The text " 12 " gives 12, while "12a", 12.5 and null give none. A missing id is not an
    // error: the key then gets its default part.
    const auto it = payload.find(key);
    if (it == payload.end())
        return std::nullopt;
    if (it->is_number_integer())
        return T(it->get<qint64>());
    if (it->is_string()) {
        bool ok = false;
        const qint64 id = toQString(it->get<std::string>()).trimmed().toLongLong(&ok);
        if (ok)
            return T(id);
    }
    return std::nullopt;
}

} // namespace

// Describes what a queued save changes in the cache: the rows of `marks`, told apart by
// student_id, in existing_marks of the view these ids name. Without an examination or any rows
// there is no view to change and the list is empty.
Json ExamsStore::_marksEffects(const Json& payload) {
    Json effects = Json::array();
    const auto examId = bodyId<ExamId>(payload, "exam_id");
    const Json& marks = Record::value(payload, "marks");
    if (!examId || !marks.is_array() || marks.empty())
        return effects;
    const QString key =
        marksViewKey(*examId, bodyId<ClassId>(payload, "class_id"), bodyId<SectionId>(payload, "section_id"),
                     bodyId<SubjectId>(payload, "subject_id"));
    effects.push_back(ChangeEffects::rowsByKeyOnView(key, QStringLiteral("existing_marks"),
                                                     QStringLiteral("student_id"), marks));
    return effects;
}

// Merges the rows into the cached marks view, or into one built from the local lists if none is
// cached, and writes it back under the same key. Without an examination id no view can be named,
// so there is nothing to keep and the call succeeds.
StoreResult ExamsStore::_storeOfflineMarks(const Json& payload) {
    const auto examId = bodyId<ExamId>(payload, "exam_id");
    if (!examId)
        return StoreResult::done();
    const auto classId = bodyId<ClassId>(payload, "class_id");
    const auto subjectId = bodyId<SubjectId>(payload, "subject_id");
    const auto sectionId = bodyId<SectionId>(payload, "section_id");
    const QString key = marksViewKey(*examId, classId, sectionId, subjectId);
    const JsonPtr cached = StoreEngine::stored(key);
    // The cached value is shared and read-only, so the merge works on a copy. The local build uses
    // the same ids as the key, so the stored view holds the students that the grid asks for.
    Json stored = cached && cached->is_object()
                      ? *cached
                      : _offlineMarksView(*exams(), *_engine.list(CacheKeys::academicsSubjects),
                                          *_engine.list(CacheKeys::studentsList), classId, *examId, sectionId,
                                          subjectId);
    // Some cached views wrap their content in "data". The pointer moves inside the wrapper, so the
    // marks go where readers look while the rest of the wrapper is stored back unchanged.
    Json* view = &stored;
    if (stored.contains("data") && stored["data"].is_object())
        view = &stored["data"];
    // Existing marks may be an object keyed by student or a plain list, and whichever form is
    // present is kept. Anything else, including a missing member, becomes an empty object.
    Json& existing = (*view)["existing_marks"];
    if (!existing.is_object() && !existing.is_array())
        existing = Json::object();
    const auto marks = payload.find("marks");
    if (marks != payload.end() && marks->is_array()) {
        for (const Json& row : *marks) {
            // A row without a student cannot be assigned to anyone, so it is skipped and the other
            // rows are still kept.
            if (!row.is_object() || !row.contains("student_id") || row["student_id"].is_null())
                continue;
            const QString studentKey = Record::id(row["student_id"]);
            // Keyed by the id as text, so a new row for student 41 replaces the value under "41"
            // as a whole.
            if (existing.is_object()) {
                existing[toStd(studentKey)] = row;
                continue;
            }
            // In list form the student's row is replaced where it stands and appended only if
            // there was none, so saving the same marks twice does not add a second row.
            bool replaced = false;
            for (Json& item : existing)
                if (StoreIds::memberMatches(item, "student_id", row["student_id"])) {
                    item = row;
                    replaced = true;
                    break;
                }
            if (!replaced)
                existing.push_back(row);
        }
    }
    return StoreEngine::keep(key, std::move(stored));
}

// Sends or queues the marks and then brings the cache in line with the outcome: an accepted save
// drops the views it made stale, a queued one is merged into the marks view, and a refusal leaves
// the views alone.
QCoro::Task<StoreResult> ExamsStore::saveExamMarks(Json payload) {
    _engine.begin();
    _engine.notify();
    QPointer<StoreEngine> self = _engine.guard();
    if (!payload.is_object())
        co_return _engine.refuse(QStringLiteral("The marks to save are not an object."));
    // The id is compared as a number, so 2 and "2" are both recognised as a sample. An id that is
    // not a number cannot be a sample and passes on to the request.
    const QString exam = Record::id(payload.value("exam_id", Json()));
    bool ok = false;
    const qint64 examNumber = exam.toLongLong(&ok);
    if (ok && isSampleExam(ExamId(examNumber)))
        co_return _engine.refuse(sampleExamText);
    // The payload is passed as a copy and not moved, because a queued save still needs its rows
    // for _storeOfflineMarks.
    StoreResult result = co_await _engine.sendOrQueue(QStringLiteral("Saved offline exam marks for class"),
                                                      QStringLiteral("/exams/marks"), payload, nullptr,
                                                      _marksEffects(payload));
    if (!self)
        co_return result;
    if (result.isDone() && !exam.isEmpty()) {
        // Views of this exam only; the server recomputes them from the new marks.
        QStringList prefixes;
        // The "_" after the id limits the match to this examination: the prefix for 1 ends in
        // "1_", which does not match keys of examination 12.
        prefixes << CacheKeys::examMarksPrefix + exam + u'_' << CacheKeys::examResultsPrefix + exam + u'_'
                 << CacheKeys::examMarksheetsPrefix + exam + u'_';
        StoreEngine::forgetWhere([&prefixes](const QString& key) {
            for (const QString& prefix : prefixes)
                if (key.startsWith(prefix))
                    return true;
            return false;
        });
    } else if (result.isRefused() && result.message.isEmpty()) {
        // A refusal without a message would give the user nothing to read, so a general text is
        // put in its place. The status is kept, and the new result goes through the engine so that
        // its error matches the one returned.
        result =
            _engine.finish(StoreResult::refused(QStringLiteral("Failed to save exam marks"), result.status));
    } else if (result.isQueued()) {
        // The grid reloads from the cache: it must show what was queued.
        if (const StoreResult kept = _storeOfflineMarks(payload); !kept.ok())
            qDebug().noquote() << QStringLiteral("Saved marks could not be kept in the marks view: ") +
                                      kept.message;
    }
    // Comes after the cache work, so that listeners that read the cache again find the stale views
    // gone or the queued marks in place.
    _engine.notify();
    co_return result;
}

// ---- Results ----

QCoro::Task<StoreView> ExamsStore::fetchExamResults(std::optional<ClassId> classId,
                                                    std::optional<ExamId> examId,
                                                    std::optional<SectionId> sectionId) {
    // Examination, class and section each have a part in the key, so a section's results do not
    // overwrite those of the whole class.
    const QString key = CacheKeys::examResultsPrefix + StoreIds::idPart(StoreIds::rawId(examId), "def") +
                        u'_' + StoreIds::idPart(StoreIds::rawId(classId), "def") + u'_' +
                        StoreIds::idPart(StoreIds::rawId(sectionId), "all");
    // Collecting the parts first gives "?" only when there is at least one filter: examination 7
    // and section 2 give "/exams/results?exam_id=7&section_id=2", and no filters give the bare
    // path.
    QStringList parts;
    if (examId)
        parts << QStringLiteral("exam_id=") + QString::number(examId->value);
    if (classId)
        parts << QStringLiteral("class_id=") + QString::number(classId->value);
    if (sectionId)
        parts << QStringLiteral("section_id=") + QString::number(sectionId->value);
    QString path = QStringLiteral("/exams/results");
    if (!parts.isEmpty())
        path += u'?' + parts.join(u'&');
    QPointer<StoreEngine> self = _engine.guard();
    // A sample's id names a real examination's views in the cache: its view is put together anew.
    StoreView fetched = StoreView::cached(nullptr, StoreResult::done());
    // A request without an examination also goes to the server; only a known sample id skips the
    // fetch.
    if (!examId || !isSampleExam(*examId))
        fetched = co_await _engine.fetchView(key, path, true, "fetchExamResults");
    if (fetched.view || !self)
        co_return fetched;
    // The examinations and classes are not copied into the view: a view without them is read
    // with the store's own lists.
    const JsonPtr examList = exams();
    const JsonPtr classes = _engine.list(CacheKeys::academicsClasses);
    const JsonPtr sections = _engine.list(CacheKeys::academicsSections);
    // Named, not temporaries inside the co_await expression.
    std::function<Json()> build = [examList, classes, sections, exam = StoreIds::rawId(examId),
                                   cls = StoreIds::rawId(classId)] {
        Json view = Json::object();
        // Without an id, or with one that is not found, the first examination is used, and the
        // class below is chosen in the same way.
        const Json* found = findRecord(*examList, exam);
        const Json chosenExam = found ? *found : StoreIds::firstOrNull(*examList);
        view["exam"] = chosenExam;
        view["selected_exam"] = chosenExam;
        const Json* schoolClass = findRecord(*classes, cls);
        const Json chosenClass = schoolClass ? *schoolClass : StoreIds::firstOrNull(*classes);
        view["class"] = chosenClass;
        view["selected_class"] = chosenClass;
        Json sectionRows = Json::array();
        // The sections follow the class actually chosen, even when it is the fallback. If that
        // class has no id, or there is no class at all, every section is offered.
        const bool haveClass = chosenClass.is_object() && chosenClass.contains("id");
        for (const Json& section : *sections) {
            if (!section.is_object())
                continue;
            if (!haveClass || StoreIds::memberMatches(section, "class_id", chosenClass["id"]))
                sectionRows.push_back(section);
        }
        view["sections"] = std::move(sectionRows);
        view["stats"] = zeroStats();
        view["results"] = Json::array();
        return view;
    };
    QCoro::Task<StoreView> built = StoreEngine::builtView(std::move(fetched), std::move(build));
    co_return co_await std::move(built);
}

// Shared by calculating and publishing: the request is sent once and never queued, as the work is
// done on the server. The outcome of the request is only returned, so the caller passes it on to
// the engine.
QCoro::Task<StoreResult> ExamsStore::_serverAction(ExamId examId, QString path, Json body) {
    _engine.begin();
    _engine.notify();
    if (isSampleExam(examId))
        co_return _engine.refuse(sampleExamText);
    const ApiResponse response = co_await _engine.sendOnce("POST", std::move(path), std::move(body));
    co_return StoreEngine::outcomeOf(response);
}

QCoro::Task<StoreResult> ExamsStore::calculateExamResults(ClassId classId, ExamId examId,
                                                          std::optional<SectionId> sectionId) {
    QPointer<StoreEngine> self = _engine.guard();
    Json body = Json::object();
    body["class_id"] = classId.value;
    // A missing section is sent as an explicit null, so the member is present in each request.
    body["section_id"] = sectionId ? Json(sectionId->value) : Json();
    const StoreResult result =
        co_await _serverAction(examId, ApiConstants::examCalculateResults(examId.value), std::move(body));
    // A sample was refused before anything was sent, so there is nothing to fetch again. It is
    // recognised by its message, which is why _serverAction must return exactly this text.
    if (!self || result.message == sampleExamText)
        co_return result;
    _engine.note(result);
    // The results view is fetched again whatever the calculation answered; its own outcome is the
    // view's, not the calculation's.
    const StoreView reloaded = co_await fetchExamResults(classId, examId, sectionId);
    Q_UNUSED(reloaded);
    if (self && result.isRefused())
        _engine.notify();
    co_return result;
}

QCoro::Task<StoreResult> ExamsStore::togglePublishExamResults(ExamId examId, std::optional<ClassId> classId,
                                                              std::optional<SectionId> sectionId) {
    QPointer<StoreEngine> self = _engine.guard();
    // The body is an empty object: the request does not say which state is wanted, so the new
    // state is learned from the fetch below.
    const StoreResult result =
        co_await _serverAction(examId, ApiConstants::examPublishResults(examId.value), Json::object());
    if (!self || result.message == sampleExamText)
        co_return result;
    _engine.note(result);
    // The examinations are fetched again even after a refusal, so the list follows the server and
    // not an assumption about what the request changed.
    co_await _engine.fetchModule(&SyncService::fetchExamsData);
    if (!self)
        co_return result;
    // The results view is fetched again only for a known class, with the same ids as the screen,
    // so that the matching cache entry is the one renewed.
    if (classId) {
        // Only refreshes the cached results view; the toggle's own result is what counts.
        const StoreView reloaded = co_await fetchExamResults(classId, examId, sectionId);
        Q_UNUSED(reloaded);
        if (!self)
            co_return result;
    }
    if (result.isRefused())
        _engine.notify();
    co_return result;
}
