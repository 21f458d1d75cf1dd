/*
 * Answers the exam requests of the development school API from lists the server holds, joining
 * records by ids compared as text. Saving a timetable or marks replaces matching rows in two of
 * those lists, and a calculate call leaves a marker for an exam and class. Once that marker
 * exists, a results request works out totals, grades and ranks from the marks and timetable rows.
 * The totals are not stored, so they follow the marks as they stand when the request comes in.
 */
#include "DevSchoolApi.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace dev {

namespace {

constexpr const char* kExams = "/exams";
constexpr const char* kScheduleRows = "/exams/schedule-rows";
constexpr const char* kMarkRows = "/exams/mark-rows";
// Markers added by _calculateExamResults, holding an exam id and a class id. _examResults returns
// no student rows for a pair until its marker is here.
constexpr const char* kComputed = "/exams/computed";

// An absent parameter and a blank one both come back as an empty string, so callers test empty()
// to pick a default or to drop a filter.
std::string queryText(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(QString::fromLatin1(key)).trimmed().toStdString();
}

// Comparing as text lets an id held as a number match one taken from the path or query. An empty
// id matches nothing, so a filter that was never set cannot join to records that lack the field.
bool sameId(const Json& value, const std::string& id) {
    return !id.empty() && text(value) == id;
}

// Bounds are inclusive and tested from the top, so the first hit decides: 90 gives A1, 89.99 gives
// A2, 33 gives D and 32.99 gives E. The order matters, since testing 33 first would grade 95 as D.
std::string grade(double percentage) {
    if (percentage >= 90)
        return "A1";
    if (percentage >= 80)
        return "A2";
    if (percentage >= 70)
        return "B1";
    if (percentage >= 60)
        return "B2";
    if (percentage >= 50)
        return "C1";
    if (percentage >= 40)
        return "C2";
    if (percentage >= 33)
        return "D";
    return "E";
}

} // namespace

ApiReply DevSchoolApi::_examSchedule(const Call& call) {
    const std::string examId = call.args.at(0);
    const Json* exam = _find(kExams, [&](const Json& e) { return sameId(member(e, "id"), examId); });
    if (!exam)
        return notFound();
    const Json& classes = _heldList("/academics/classes");
    std::string classId = queryText(call.query, "class_id");
    // Stays null when class_id names no held class. The is_null test below keeps the first match
    // while the loop runs on, and with no class_id the first class is taken.
    Json selected;
    for (const Json& c : classes)
        if (selected.is_null() && (classId.empty() || sameId(member(c, "id"), classId)))
            selected = c;
    // Read back from the chosen record, so that a class picked by default also filters the
    // subjects and timetable rows below.
    classId = text(member(selected, "id"));
    Json subjects = Json::array();
    for (const Json& s : _heldList("/academics/subjects"))
        if (sameId(member(s, "class_id"), classId)) {
            // A copy takes the default format, which leaves the held subject unchanged. A
            // subject's own "format" wins, then its "subject_format", then "Theory".
            Json subject = s;
            if (!subject.contains("format"))
                subject["format"] =
                    member(s, "subject_format").is_null() ? Json("Theory") : member(s, "subject_format");
            subjects.push_back(subject);
        }
    // Keyed by subject id, so a timetable row can be looked up directly for a subject. If two rows
    // share a subject, the later one replaces the earlier.
    Json existing = Json::object();
    for (const Json& row : _heldList(kScheduleRows))
        if (sameId(member(row, "exam_id"), examId) && sameId(member(row, "class_id"), classId))
            existing[text(member(row, "subject_id"))] = row;
    return ok(Json{{"exam", *exam},
                   {"classes", classes},
                   {"selected_class", selected},
                   {"subjects", subjects},
                   {"existing_schedules", existing}});
}

// Replaces timetable rows by exam, class and subject. Subjects that the request leaves out keep
// the rows they have.
ApiReply DevSchoolApi::_saveExamSchedule(const Call& call) {
    const std::string examId = call.args.at(0);
    if (!_find(kExams, [&](const Json& e) { return sameId(member(e, "id"), examId); }))
        return notFound();
    const std::string classId = text(member(call.body, "class_id"));
    const Json rows = member(call.body, "schedules");
    if (classId.empty() || !rows.is_array())
        return fail(422, "The class and the timetable rows are required.");
    // This pass runs before the list is touched, so one bad row refuses the request with nothing
    // saved. Equal marks are accepted: 33 to pass out of 33 goes through, 34 out of 33 does not.
    for (const Json& row : rows)
        if (number(member(row, "passing_marks")) > number(member(row, "full_marks")))
            return fail(422, "Pass marks cannot be more than full marks.");
    Json& held = _list(kScheduleRows);
    for (const Json& row : rows) {
        const std::string subjectId = text(member(row, "subject_id"));
        Json saved = row;
        // The path gives the id as text and the row stores it as a number, "7" becoming 7. sameId
        // still matches it, since it compares text.
        saved["exam_id"] = QString::fromStdString(examId).toLongLong();
        saved["class_id"] = member(call.body, "class_id");
        const auto same = [&](const Json& r) {
            return sameId(member(r, "exam_id"), examId) && sameId(member(r, "class_id"), classId) &&
                   sameId(member(r, "subject_id"), subjectId);
        };
        // Removing before appending keeps one row per key: saving the same subject twice leaves
        // the last version, even when both rows are in one request.
        held.erase(std::remove_if(held.begin(), held.end(), same), held.end());
        held.push_back(saved);
    }
    return ok(Json::object(), 200, "Timetable saved");
}

// Gathers what a marks entry form needs. An unknown exam is not refused here: the schedule stays
// null and the marks come back empty when no row matches.
ApiReply DevSchoolApi::_examMarks(const Call& call) {
    const std::string examId = queryText(call.query, "exam_id");
    std::string classId = queryText(call.query, "class_id");
    std::string subjectId = queryText(call.query, "subject_id");
    const std::string sectionId = queryText(call.query, "section_id");
    if (classId.empty() && !_heldList("/academics/classes").empty())
        classId = text(member(_heldList("/academics/classes").front(), "id"));
    // The subject has to belong to the chosen class, so a subject_id from another class leaves
    // this null. With no subject_id, the first subject of the class is taken.
    Json subject;
    for (const Json& s : _heldList("/academics/subjects"))
        if (subject.is_null() && sameId(member(s, "class_id"), classId) &&
            (subjectId.empty() || sameId(member(s, "id"), subjectId)))
            subject = s;
    // Replaces the requested id with that of the subject found, so the schedule and marks below
    // belong to the subject in the reply.
    subjectId = text(member(subject, "id"));
    Json schedule;
    for (const Json& row : _heldList(kScheduleRows))
        if (sameId(member(row, "exam_id"), examId) && sameId(member(row, "class_id"), classId) &&
            sameId(member(row, "subject_id"), subjectId))
            schedule = row;
    Json students = Json::array();
    for (const Json& s : _heldList("/students"))
        if (sameId(member(s, "class_id"), classId) &&
            (sectionId.empty() || sameId(member(s, "section_id"), sectionId)))
            students.push_back(s);
    Json marks = Json::array();
    for (const Json& row : _heldList(kMarkRows))
        if (sameId(member(row, "exam_id"), examId) && sameId(member(row, "subject_id"), subjectId))
            marks.push_back(row);
    // The ids go back as numbers even when they were chosen by default, which tells the client
    // what was selected. An empty id becomes null rather than 0.
    return ok(Json{
        {"selected_class_id", classId.empty() ? Json() : Json(QString::fromStdString(classId).toLongLong())},
        {"selected_subject_id",
         subjectId.empty() ? Json() : Json(QString::fromStdString(subjectId).toLongLong())},
        {"subject", subject},
        {"schedule", schedule},
        {"students", students},
        {"existing_marks", marks}});
}

// Stores marks under exam, subject and student. The ids in the body are written over whatever a
// row carries, so the rows cannot name another exam or subject.
ApiReply DevSchoolApi::_saveExamMarks(const Call& call) {
    const std::string examId = text(member(call.body, "exam_id"));
    const std::string subjectId = text(member(call.body, "subject_id"));
    const Json rows = member(call.body, "marks");
    if (!_find(kExams, [&](const Json& e) { return sameId(member(e, "id"), examId); }))
        return fail(422, "The examination does not exist.");
    // "0" is refused along with an empty id, so an unset numeric choice does not become a subject.
    if (subjectId.empty() || subjectId == "0" || !rows.is_array())
        return fail(422, "The subject and the marks are required.");
    Json& held = _list(kMarkRows);
    for (const Json& row : rows) {
        const std::string studentId = text(member(row, "student_id"));
        Json saved = row;
        saved["exam_id"] = member(call.body, "exam_id");
        saved["class_id"] = member(call.body, "class_id");
        saved["subject_id"] = member(call.body, "subject_id");
        const auto same = [&](const Json& r) {
            return sameId(member(r, "exam_id"), examId) && sameId(member(r, "subject_id"), subjectId) &&
                   sameId(member(r, "student_id"), studentId);
        };
        // The same remove and append as for the timetable: a student's new mark in this subject
        // takes the place of the old one, and other students keep theirs.
        held.erase(std::remove_if(held.begin(), held.end(), same), held.end());
        held.push_back(saved);
    }
    // Counted afresh over the whole list rather than added to, so saving the same 30 marks twice
    // still gives 30. The count spans all subjects of the exam.
    if (Json* exam = _find(kExams, [&](const Json& e) { return sameId(member(e, "id"), examId); })) {
        long long count = 0;
        for (const Json& r : held)
            count += sameId(member(r, "exam_id"), examId) ? 1 : 0;
        (*exam)["marks_count"] = count;
    }
    return ok(Json::object(), 200, "Marks saved");
}

// With no exam or class in the query, the first of each is used. The reply has the same shape
// before and after calculation, with empty results and zero figures until then.
ApiReply DevSchoolApi::_examResults(const Call& call) {
    std::string examId = queryText(call.query, "exam_id");
    std::string classId = queryText(call.query, "class_id");
    const std::string sectionId = queryText(call.query, "section_id");
    const Json& exams = _heldList(kExams);
    const Json& classes = _heldList("/academics/classes");
    if (examId.empty() && !exams.empty())
        examId = text(member(exams.front(), "id"));
    if (classId.empty() && !classes.empty())
        classId = text(member(classes.front(), "id"));
    Json exam;
    for (const Json& e : exams)
        if (sameId(member(e, "id"), examId))
            exam = e;
    Json schoolClass;
    for (const Json& c : classes)
        if (sameId(member(c, "id"), classId))
            schoolClass = c;
    Json sections = Json::array();
    for (const Json& s : _heldList("/academics/sections"))
        if (sameId(member(s, "class_id"), classId))
            sections.push_back(s);
    // The marker only opens the gate; the figures below are worked out again on each request.
    const bool computed =
        std::any_of(_heldList(kComputed).begin(), _heldList(kComputed).end(), [&](const Json& c) {
            return sameId(member(c, "exam_id"), examId) && sameId(member(c, "class_id"), classId);
        });
    Json rows = Json::array();
    if (computed) {
        for (const Json& student : _heldList("/students")) {
            if (!sameId(member(student, "class_id"), classId) ||
                (!sectionId.empty() && !sameId(member(student, "section_id"), sectionId)))
                continue;
            double obtained = 0;
            double max = 0;
            bool failedSubject = false;
            for (const Json& mark : _heldList(kMarkRows)) {
                if (!sameId(member(mark, "exam_id"), examId) ||
                    !sameId(member(mark, "student_id"), text(member(student, "id"))))
                    continue;
                // These limits hold for a mark whose subject has no timetable row in this exam; a
                // matching row replaces both.
                double full = 100;
                double pass = 33;
                for (const Json& row : _heldList(kScheduleRows))
                    if (sameId(member(row, "exam_id"), examId) &&
                        sameId(member(row, "subject_id"), text(member(mark, "subject_id")))) {
                        full = number(member(row, "full_marks"));
                        pass = number(member(row, "passing_marks"));
                    }
                const double got =
                    number(member(mark, "theory_marks")) + number(member(mark, "practical_marks"));
                obtained += got;
                max += full;
                // One subject below its pass mark fails the student whatever the total. With the
                // default limits, 95 and 30 make 125 of 200, which is 62.5 and grade B2, yet the
                // status is Fail.
                failedSubject = failedSubject || got < pass;
            }
            // Leaves out students with no marks in this exam, and keeps the division below from
            // dividing by zero.
            if (max <= 0)
                continue;
            // Rounds to two decimals: 100 of 300 gives 3333.33, then 3333, then 33.33. The grade
            // is taken from the rounded value, so 89.996 becomes 90 and earns A1.
            const double percentage = std::round(obtained / max * 10000) / 100;
            rows.push_back(Json{{"student", Json{{"id", member(student, "id")},
                                                 {"name", member(student, "name")},
                                                 {"roll_number", member(student, "roll_number")},
                                                 {"admission_number", member(student, "admission_number")},
                                                 {"section_name", member(student, "section_name")}}},
                                {"total_obtained_marks", obtained},
                                {"total_max_marks", max},
                                {"percentage", percentage},
                                {"overall_grade", grade(percentage)},
                                {"result_status", failedSubject ? "Fail" : "Pass"}});
        }
        // Highest percentage first. The stable sort keeps students with equal percentages in the
        // order they are held, so ranks do not shift between requests.
        std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
            return number(member(a, "percentage")) > number(member(b, "percentage"));
        });
        // Ranks follow position and are not shared: two students level at the top get 1 and 2.
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i]["rank"] = static_cast<long long>(i + 1);
    }
    long long passed = 0;
    double highest = 0;
    double sum = 0;
    for (const Json& r : rows) {
        passed += text(member(r, "result_status")) == "Pass" ? 1 : 0;
        highest = std::max(highest, number(member(r, "percentage")));
        sum += number(member(r, "percentage"));
    }
    const auto count = static_cast<long long>(rows.size());
    // Percentages here have one decimal, so 2 passes of 3 give 667 / 10 = 66.7. The count tests
    // avoid dividing by zero when there are no rows.
    const Json stats{{"total_students", count},
                     {"passed", passed},
                     {"failed", count - passed},
                     {"compartment", 0},
                     {"pass_percentage", count ? std::round(passed * 1000.0 / count) / 10 : 0.0},
                     {"highest_score", highest},
                     {"average_percentage", count ? std::round(sum / count * 10) / 10 : 0.0}};
    return ok(Json{{"exams", exams},
                   {"exam", exam},
                   {"classes", classes},
                   {"class", schoolClass},
                   {"sections", sections},
                   {"stats", stats},
                   {"results", rows}});
}

// Does no arithmetic: it records that the class may now be shown results, and _examResults does
// the sums.
ApiReply DevSchoolApi::_calculateExamResults(const Call& call) {
    const std::string examId = call.args.at(0);
    if (!_find(kExams, [&](const Json& e) { return sameId(member(e, "id"), examId); }))
        return notFound();
    const std::string classId = text(member(call.body, "class_id"));
    if (classId.empty())
        return fail(422, "The class is required.");
    Json& computed = _list(kComputed);
    // A repeated call adds another marker, which changes nothing for _examResults, as it asks
    // whether at least one exists.
    computed.push_back(Json{{"exam_id", QString::fromStdString(examId).toLongLong()},
                            {"class_id", member(call.body, "class_id")}});
    return ok(Json::object(), 200, "Results calculated");
}

ApiReply DevSchoolApi::_publishExamResults(const Call& call) {
    const std::string examId = call.args.at(0);
    Json* exam = _find(kExams, [&](const Json& e) { return sameId(member(e, "id"), examId); });
    if (!exam)
        return notFound();
    // Each call flips the flag, so a second call withdraws the results. The message is chosen from
    // the new state.
    const bool published = !isTrue(member(*exam, "is_published"));
    (*exam)["is_published"] = published;
    return ok(*exam, 200, published ? "Results published" : "Results unpublished");
}

} // namespace dev
