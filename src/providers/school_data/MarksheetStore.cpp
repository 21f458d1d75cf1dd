/*
 * Fetches exam mark sheets and their templates as JSON views, and composes a fallback from cached
 * lists when the engine returns no view. A fetch forms a cache key and a request path, awaits the
 * engine, and returns any view it gets unchanged. Single sheets are never composed here, only
 * refused, and the bulk fetch gathers them one by one when its own request yields nothing.
 * Template saves and resets share one sender, which reloads the templates after success. The store
 * holds only references, so methods that touch the engine after an await take its guard first and
 * test it before continuing.
 */
#include "providers/school_data/MarksheetStore.h"

#include "core/constants/ApiConstants.h"
#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "providers/school_data/ExamsStore.h"
#include "providers/school_data/StoreEngine.h"
#include "providers/school_data/StoreIds.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <exception>

const QString MarksheetStore::marksheetOfflineText =
    QStringLiteral("This mark sheet is not available offline. Connect to the server to load it.");

namespace {

// Minimal record used where the cached lists lack the exam or class, so the view still carries an
// id and a readable name under the key that kind of record uses.
Json namedRecord(qint64 id, const char* key, const std::string& name) {
    Json record = Json::object();
    record["id"] = id;
    record[key] = name;
    return record;
}

// A member that is present but null counts as missing, so the fallback replaces it too. Callers
// that pass Json() as the fallback get null in both cases, which keeps the key in the row.
Json memberOr(const Json& record, const char* key, Json fallback) {
    const auto it = record.find(key);
    return it != record.end() && !it->is_null() ? *it : std::move(fallback);
}

// Gives one "name=value" pair without a separator; callers add the '?' or '&'. For "class_id" and
// 3 the result is "class_id=3".
QString queryPair(const char* name, qint64 id) {
    return QString::fromLatin1(name) + u'=' +
           QString::fromLatin1(QUrl::toPercentEncoding(QString::number(id)));
}

// Fallback template for a view that neither the server nor the cache supplied. It is built afresh
// on each call, so the caller owns the object and may move it into a view.
Json defaultTemplate() {
    Json t = Json::object();
    t["name"] = "Standard Marksheet";
    t["page_size"] = "A4";
    t["page_orientation"] = "portrait";
    // The four margins start out equal, as numbers and not as text.
    for (const char* key : {"margin_top", "margin_bottom", "margin_left", "margin_right"})
        t[key] = 15;
    t["font_family"] = "Outfit";
    t["layout_style"] = "modern";
    t["header_style"] = "standard";
    t["primary_color"] = "#1e3a8a";
    t["accent_color"] = "#0284c7";
    t["show_logo"] = true;
    t["show_watermark"] = false;
    for (const char* key : {"show_student_photo", "show_attendance", "show_grade_summary", "show_rank",
                            "show_theory_practical_split", "show_subject_code", "show_qr_code"})
        t[key] = true;
    t["signatory_1_title"] = "Class Teacher";
    t["signatory_2_title"] = "Exam Incharge";
    t["signatory_3_title"] = "Principal";
    t["header_content"] = "Affiliated to Central Board of Secondary Education (CBSE)";
    t["footer_content"] =
        "This document is computer-generated and verified by the school examination department.";
    return t;
}

Json customClassIds() {
    Json ids = Json::array();
    ids.push_back(1);
    ids.push_back(2);
    return ids;
}

// A whole number read from a value's text ("7" and 7 give 7; 7.5, "x" and null give none).
std::optional<qint64> wholeNumber(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    // dump() gives a number's JSON text, so 7 becomes "7" and parses, while 2.0 becomes "2.0" and
    // is rejected although its value is whole. Strings are taken unquoted, because dump() would
    // put quotes around them and the parse would fail.
    const QString text = value.is_string() ? toQString(value.get<std::string>()) : toQString(value.dump());
    bool ok = false;
    // A number outside the qint64 range also clears `ok`, so it yields none and not a truncated
    // id.
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace

QCoro::Task<StoreView> MarksheetStore::fetchExamMarksheets(std::optional<ClassId> classId,
                                                           std::optional<ExamId> examId,
                                                           std::optional<SectionId> sectionId) {
    // The key names exam, class and section in that order, so each selection is cached apart. An
    // absent exam or class is passed with "def" and an absent section with "all".
    const QString key = CacheKeys::examMarksheetsPrefix + StoreIds::idPart(StoreIds::rawId(examId), "def") +
                        u'_' + StoreIds::idPart(StoreIds::rawId(classId), "def") + u'_' +
                        StoreIds::idPart(StoreIds::rawId(sectionId), "all");
    // Only the ids that were given reach the query. Exam 5 with class 3 and no section gives
    // "/exams/marksheets?exam_id=5&class_id=3"; with no ids the path has no '?' at all.
    QStringList parts;
    if (examId)
        parts << queryPair("exam_id", examId->value);
    if (classId)
        parts << queryPair("class_id", classId->value);
    if (sectionId)
        parts << queryPair("section_id", sectionId->value);
    QString path = QStringLiteral("/exams/marksheets");
    if (!parts.isEmpty())
        path += u'?' + parts.join(u'&');
    // A sample exam exists only locally, so the engine is told not to ask the server about it.
    // Without an exam id the server is asked.
    const bool sample = examId && _exams.isSampleExam(*examId);
    QPointer<StoreEngine> self = _engine.guard();
    StoreView fetched = co_await _engine.fetchView(key, path, !sample, "fetchExamMarksheets");
    // The guard must be tested before the lists below are read, because the engine may have been
    // destroyed while the fetch was suspended.
    if (fetched.view || !self)
        co_return fetched;
    // The examinations and classes are not copied into the view: a view without them is read
    // with the store's own lists.
    const JsonPtr examList = _exams.exams();
    const JsonPtr classes = _engine.list(CacheKeys::academicsClasses);
    const JsonPtr sections = _engine.list(CacheKeys::academicsSections);
    const JsonPtr students = _engine.list(CacheKeys::studentsList);
    // Named, not temporaries inside the co_await expression.
    std::function<Json()> build = [examList, classes, sections, students, exam = StoreIds::rawId(examId),
                                   classId, sectionId] {
        // Everything the builder uses is captured by value. The lists are shared pointers, so they
        // stay alive and the builder needs neither the store nor the engine when it runs.
        Json view = Json::object();
        // An exam that is not found falls back to the first one in the list, or null when the list
        // is empty. The class below is chosen the same way.
        const Json* found = ExamsStore::findRecord(*examList, exam);
        view["selected_exam"] = found ? *found : StoreIds::firstOrNull(*examList);
        const Json* schoolClass = ExamsStore::findRecord(*classes, StoreIds::rawId(classId));
        const Json selectedClass = schoolClass ? *schoolClass : StoreIds::firstOrNull(*classes);
        view["selected_class"] = selectedClass;
        // This id filters both sections and students. It comes from the selected class record; the
        // requested id is used only when that record is absent or has no "id". With neither it
        // stays null, and the class filter is then off, so sections and students of all classes
        // pass.
        Json classInForce;
        if (selectedClass.is_object() && selectedClass.contains("id"))
            classInForce = selectedClass["id"];
        else if (classId)
            classInForce = classId->value;
        Json sectionRows = Json::array();
        for (const Json& section : *sections)
            if (section.is_object() &&
                (classInForce.is_null() || StoreIds::memberMatches(section, "class_id", classInForce)))
                sectionRows.push_back(section);
        view["sections"] = std::move(sectionRows);
        view["selected_section_id"] = sectionId ? Json(sectionId->value) : Json();
        Json roster = Json::array();
        for (const Json& student : *students) {
            if (!student.is_object())
                continue;
            if (!classInForce.is_null() && !StoreIds::memberMatches(student, "class_id", classInForce))
                continue;
            // Only a requested section narrows the roster; unlike the class, no section is picked
            // by default.
            if (sectionId && !StoreIds::memberMatches(student, "section_id", Json(sectionId->value)))
                continue;
            Json row = Json::object();
            row["id"] = memberOr(student, "id", Json());
            row["roll_number"] = memberOr(student, "roll_number", "-");
            row["admission_number"] = memberOr(student, "admission_number", "");
            row["name"] = memberOr(student, "name", "");
            row["father_name"] = memberOr(student, "father_name", Json());
            row["mother_name"] = memberOr(student, "mother_name", Json());
            row["dob"] = memberOr(student, "dob", Json());
            // A nested "section" object takes precedence, and its missing name becomes null. Only
            // a student without such an object uses the flat "section_name", with "Default" when
            // that is missing.
            Json sectionName;
            const auto section = student.find("section");
            if (section != student.end() && section->is_object())
                sectionName = memberOr(*section, "section_name", Json());
            else
                sectionName = memberOr(student, "section_name", "Default");
            row["section_name"] = std::move(sectionName);
            row["result"] = Json();
            roster.push_back(std::move(row));
        }
        view["students"] = std::move(roster);
        return view;
    };
    QCoro::Task<StoreView> built = StoreEngine::builtView(std::move(fetched), std::move(build));
    co_return co_await std::move(built);
}

// Shared by the single and the bulk fetch, so a sheet cached through one can serve the other. The
// key ends in exam then student: exam 5 and student 12 give "5_12". With `askServer` false the
// engine is told to make no request.
QCoro::Task<StoreView> MarksheetStore::_fetchSingleSheet(ExamId examId, StudentId studentId, bool askServer) {
    const QString key = CacheKeys::marksheetPreviewPrefix + QString::number(examId.value) + u'_' +
                        QString::number(studentId.value);
    return _engine.fetchView(key, ApiConstants::examSingleMarksheet(examId.value, studentId.value), askServer,
                             nullptr);
}

QCoro::Task<StoreView> MarksheetStore::fetchSingleMarksheet(ExamId examId, StudentId studentId) {
    // Refused before any request; the reason is also recorded on the engine, as for the other
    // refusals here.
    if (_exams.isSampleExam(examId)) {
        const StoreView refused = StoreView::refused(ExamsStore::sampleExamText);
        _engine.note(refused.result);
        co_return refused;
    }
    QPointer<StoreEngine> self = _engine.guard();
    StoreView fetched = co_await _fetchSingleSheet(examId, studentId, true);
    if (!fetched.view) {
        // Status 0 means no answer came, so any message describes the connection and the offline
        // text replaces it. A server refusal with status 403 and a message keeps that message;
        // with an empty message it gets the offline text. The status is passed on in each case.
        const bool unanswered = fetched.result.status == 0;
        fetched.result = StoreResult::refused(
            unanswered || fetched.result.message.isEmpty() ? marksheetOfflineText : fetched.result.message,
            fetched.result.status);
        // The refusal is returned even when the engine is gone; only recording it needs the
        // engine.
        if (self)
            _engine.note(fetched.result);
    }
    co_return fetched;
}

QCoro::Task<StoreView> MarksheetStore::fetchBulkMarksheets(ClassId classId, ExamId examId,
                                                           std::optional<SectionId> sectionId) {
    if (_exams.isSampleExam(examId)) {
        const StoreView refused = StoreView::refused(ExamsStore::sampleExamText);
        _engine.note(refused.result);
        co_return refused;
    }
    QPointer<StoreEngine> self = _engine.guard();
    const QString key = CacheKeys::marksheetBulkPrefix + QString::number(examId.value) + u'_' +
                        QString::number(classId.value) + u'_' +
                        StoreIds::idPart(StoreIds::rawId(sectionId), "all");
    QString path = ApiConstants::examBulkMarksheets(examId.value, classId.value);
    if (sectionId)
        path += u'?' + queryPair("section_id", sectionId->value);
    StoreView fetched = co_await _engine.fetchView(key, path, true, nullptr);
    if (fetched.view || !self)
        co_return fetched;
    // If the bulk request already went unanswered, the per-student loop starts with the cache and
    // does not wait for another failure per student. A bulk request that the server answered with
    // a refusal still lets the sheets be asked for singly.
    const bool bulkUnanswered = fetched.result.isRefused() && fetched.result.status == 0;
    try {
        // Gather the sheets one student at a time; once the server has not answered, the rest
        // come from the cache only.
        bool askServer = !bulkUnanswered;
        bool fromCache = false;
        const JsonPtr students = _engine.list(CacheKeys::studentsList);
        Json sheets = Json::array();
        Json unavailable = Json::array();
        int candidates = 0;
        for (const Json& student : *students) {
            if (!StoreIds::memberMatches(student, "class_id", Json(classId.value)))
                continue;
            if (sectionId && !StoreIds::memberMatches(student, "section_id", Json(sectionId->value)))
                continue;
            // Accepts the id as a number or as text, so 7 and "7" name the same student. A student
            // without a whole-number id is skipped before being counted, and so does not appear
            // among the unavailable ones either.
            const auto number = wholeNumber(student.value("id", Json()));
            if (!number)
                continue;
            ++candidates;
            const StoreView sheet = co_await _fetchSingleSheet(examId, StudentId(*number), askServer);
            // `fetched` lives in this coroutine and stays usable after the engine is gone, so the
            // bulk request's message and status can still be returned.
            if (!self)
                co_return StoreView::refused(fetched.result.message, fetched.result.status);
            // Once cleared, the flag stays cleared for the remaining students. A refusal with
            // another status is an answer about that one sheet and leaves it set.
            if (sheet.result.isRefused() && sheet.result.status == 0)
                askServer = false;
            // One cached sheet is enough to mark the whole gathered view as cached.
            fromCache = fromCache || sheet.fromCache;
            if (sheet.view)
                sheets.push_back(*sheet.view);
            else
                unavailable.push_back(*number);
        }
        // Counting candidates separates a class whose sheets all failed from a class without
        // matching students. The first is refused; the second goes on and gets a view with an
        // empty "marksheets" list.
        if (candidates > 0 && sheets.empty()) {
            // The bulk request's own message is used only if the server answered throughout and
            // gave one. If any request went unanswered, the offline text is the reason, while the
            // status remains the bulk request's.
            const StoreView none =
                StoreView::refused(bulkUnanswered || askServer == false || fetched.result.message.isEmpty()
                                       ? marksheetOfflineText
                                       : fetched.result.message,
                                   fetched.result.status);
            _engine.note(none.result);
            co_return none;
        }
        const JsonPtr examList = _exams.exams();
        const JsonPtr classes = _engine.list(CacheKeys::academicsClasses);
        Json view = Json::object();
        Json school = Json::object();
        school["name"] = toStd(StoreEngine::schoolName().value_or(QStringLiteral("Dirido ZEZ")));
        school["address"] = "";
        school["school_code"] = "";
        school["contact_number"] = "";
        school["logo"] = Json();
        view["school"] = std::move(school);
        // Class 7 missing from the cached list becomes {"id": 7, "class_name": "Class 7"}; a
        // missing exam is named "Examination".
        const Json* exam = ExamsStore::findRecord(*examList, examId.value);
        view["exam"] = exam ? *exam : namedRecord(examId.value, "name", "Examination");
        const Json* schoolClass = ExamsStore::findRecord(*classes, classId.value);
        view["class"] =
            schoolClass ? *schoolClass
                        : namedRecord(classId.value, "class_name", "Class " + std::to_string(classId.value));
        view["marksheets"] = std::move(sheets);
        // Added only when some sheet is missing, so readers must treat an absent key as none
        // unavailable.
        if (!unavailable.empty())
            view["unavailable_student_ids"] = std::move(unavailable);
        fetched.view = std::make_shared<const Json>(std::move(view));
        fetched.fromCache = fromCache;
    } catch (const std::exception& e) {
        // The view is assigned only after it is complete, so an exception while gathering leaves
        // `fetched` without a view and only its result is replaced.
        fetched.result = StoreEngine::unbuiltView(std::move(fetched.result), e);
    }
    co_return fetched;
}

QCoro::Task<StoreView> MarksheetStore::fetchMarksheetTemplates(std::optional<ClassId> classId) {
    const QString key =
        CacheKeys::marksheetTemplatesPrefix + StoreIds::idPart(StoreIds::rawId(classId), "all");
    QString path = QStringLiteral("/exams/marksheets-templates");
    if (classId)
        path += u'?' + queryPair("class_id", classId->value);
    QPointer<StoreEngine> self = _engine.guard();
    StoreView fetched = co_await _engine.fetchView(key, path, true, nullptr);
    if (fetched.view || !self)
        co_return fetched;
    const JsonPtr classes = _engine.list(CacheKeys::academicsClasses);
    const std::optional<qint64> wanted = classId ? std::optional<qint64>(classId->value) : std::nullopt;
    // Named, not temporaries inside the co_await expression.
    std::function<Json()> build = [classes, wanted] {
        Json view = Json::object();
        view["classes"] = *classes;
        view["custom_class_ids"] = customClassIds();
        // Stays null when no class was asked for or no cached class has the id. There is no
        // fallback to the first class here, unlike in the roster.
        Json selected;
        if (wanted) {
            // Compared as values: an id held as the text "3" is not the number 3.
            for (const Json& entry : *classes)
                if (entry.is_object() && entry.contains("id") && entry["id"] == Json(*wanted)) {
                    selected = entry;
                    break;
                }
        }
        view["selected_class"] = std::move(selected);
        view["template"] = defaultTemplate();
        return view;
    };
    QCoro::Task<StoreView> built = StoreEngine::builtView(std::move(fetched), std::move(build));
    co_return co_await std::move(built);
}

QCoro::Task<StoreResult> MarksheetStore::_sendTemplate(QString path, Json body,
                                                       std::optional<ClassId> classId) {
    // Observers are notified once before the request and again after the outcome is recorded, so
    // they see both the start and the end of the operation.
    _engine.begin();
    _engine.notify();
    QPointer<StoreEngine> self = _engine.guard();
    const ApiResponse response = co_await _engine.sendOnce("POST", std::move(path), std::move(body));
    StoreResult result = StoreEngine::outcomeOf(response);
    if (!self)
        co_return result;
    // Reloads the templates of the same class, so the cache does not keep the ones from before the
    // change. A failed send changes nothing on the server and skips this.
    if (result.isDone()) {
        // Only refreshes the cached templates; the save's own result is what counts.
        const StoreView reloaded = co_await fetchMarksheetTemplates(classId);
        Q_UNUSED(reloaded);
        if (!self)
            co_return result;
    }
    // Recorded after the reload, which goes through the same engine, so the save's outcome is the
    // one noted last.
    _engine.note(result);
    _engine.notify();
    co_return result;
}

QCoro::Task<StoreResult> MarksheetStore::saveMarksheetTemplate(Json marksheetTemplate) {
    // The class id must be read before the template is moved into the request. A template whose
    // "class_id" is "4" reloads class 4; one without a usable id reloads the default template.
    const auto classNumber = marksheetTemplate.is_object()
                                 ? wholeNumber(marksheetTemplate.value("class_id", Json()))
                                 : std::nullopt;
    return _sendTemplate(QStringLiteral("/exams/marksheets-templates"), std::move(marksheetTemplate),
                         classNumber ? std::optional<ClassId>(ClassId(*classNumber)) : std::nullopt);
}

QCoro::Task<StoreResult> MarksheetStore::resetMarksheetTemplate(ClassId classId) {
    // The class goes both into the body, for the server, and to the sender, for the reload that
    // fetches the template now in force.
    Json body = Json::object();
    body["class_id"] = classId.value;
    return _sendTemplate(QStringLiteral("/exams/marksheets-templates/reset"), std::move(body), classId);
}
