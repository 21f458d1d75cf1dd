/*
 * Keeps daily attendance marks for students and answers three calls on them: show one day, save
 * one day, and sum up a date range. Saving writes a flat list with one record per student, class,
 * section and date; the other two filter that list with the same group test and join it to the
 * student roster by student id. Dates are held as yyyy-MM-dd text, which the comparisons rely on.
 */
#include "DevSchoolApi.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <map>

namespace dev {

namespace {

constexpr const char* kAttendanceRoster = "/students";
// The marks the server holds: {"class_id", "section_id", "date", "student_id", "status", "remarks"}.
constexpr const char* kAttendanceMarks = "/students/attendance/marks";

// A key that is not in the query gives an empty text, which the callers treat like a value left
// blank.
std::string attendanceQuery(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).toStdString();
}

// An empty section, or the literal text "null", means the whole class. The class itself must match
// exactly, so callers check it before they filter.
bool inAttendanceGroup(const Json& record, const std::string& classId, const std::string& sectionId) {
    return text(member(record, "class_id")) == classId &&
           (sectionId.empty() || sectionId == "null" || text(member(record, "section_id")) == sectionId);
}

// The date must exist as well as have the right form: "2024-02-30" fails.
bool isAttendanceDate(const std::string& value) {
    return QDate::fromString(QString::fromStdString(value), Qt::ISODate).isValid();
}

Json attendanceRosterEntry(const Json& student) {
    Json entry = Json::object();
    for (const char* key : {"id", "name", "admission_number", "roll_number", "class_name", "section_name"})
        entry[key] = member(student, key);
    return entry;
}

} // namespace

ApiReply DevSchoolApi::_attendanceDay(const Call& call) {
    const std::string classId = attendanceQuery(call.query, "class_id");
    const std::string sectionId = attendanceQuery(call.query, "section_id");
    const std::string date = attendanceQuery(call.query, "date");
    if (classId.empty() || classId == "null" || !isAttendanceDate(date))
        return fail(422, "Choose a class and a date (yyyy-MM-dd).");
    Json students = Json::array();
    for (const Json& student : _list(kAttendanceRoster))
        if (inAttendanceGroup(student, classId, sectionId))
            students.push_back(attendanceRosterEntry(student));
    // Keyed by student id so that a client can look up a student's mark directly. Students without
    // a mark have no entry.
    Json marks = Json::object();
    for (const Json& mark : _list(kAttendanceMarks))
        if (inAttendanceGroup(mark, classId, sectionId) && text(member(mark, "date")) == date)
            marks[text(member(mark, "student_id"))] =
                Json{{"status", member(mark, "status")}, {"remarks", member(mark, "remarks")}};
    Json view = Json::object();
    view["students"] = std::move(students);
    // Must be read before marks is moved from on the next line. A single mark is enough to make
    // the day count as marked.
    view["is_already_marked"] = !marks.empty();
    view["attendance"] = std::move(marks);
    return ok(view);
}

// Unlike the two reading calls, saving needs a section as well as a class, and "0" counts as not
// chosen for both.
ApiReply DevSchoolApi::_saveAttendanceDay(const Call& call) {
    const std::string classId = text(member(call.body, "class_id"));
    const std::string sectionId = text(member(call.body, "section_id"));
    const std::string date = text(member(call.body, "date"));
    const Json marks = member(call.body, "attendances");
    if (classId.empty() || classId == "0" || sectionId.empty() || sectionId == "0")
        return fail(422, "Choose a class and a section.");
    if (!isAttendanceDate(date))
        return fail(422, "The date must be yyyy-MM-dd.");
    if (!marks.is_array() || marks.empty())
        return fail(422, "There are no students to mark.");
    static const std::vector<std::string> statuses{"Present", "Absent", "Late", "Half-Day", "Half Day"};
    // All marks are checked before the first one is stored, so a bad entry refuses the whole
    // request and leaves the held marks as they were.
    for (const Json& mark : marks) {
        const std::string status = text(member(mark, "status"));
        if (text(member(mark, "student_id")).empty() ||
            std::find(statuses.begin(), statuses.end(), status) == statuses.end())
            return fail(422, "Every mark needs a student and a status (Present, Absent, Late or Half-Day).");
    }
    Json& held = _list(kAttendanceMarks);
    for (const Json& mark : marks) {
        const std::string student = text(member(mark, "student_id"));
        // Rebuilds the list without this student's earlier mark for the day, then adds the new
        // one. That keeps one mark per student and day in a section: saving again replaces, and if
        // a student is sent twice the later entry wins. Students not in the request keep their
        // marks.
        Json kept = Json::array();
        for (Json& old : held)
            if (!(inAttendanceGroup(old, classId, sectionId) && text(member(old, "date")) == date &&
                  text(member(old, "student_id")) == student))
                kept.push_back(std::move(old));
        held = std::move(kept);
        held.push_back(Json{{"class_id", classId},
                            {"section_id", sectionId},
                            {"date", date},
                            {"student_id", student},
                            {"status", member(mark, "status")},
                            {"remarks", member(mark, "remarks")}});
    }
    return ok(Json{{"saved", marks.size()}}, 200, "Attendance saved successfully");
}

ApiReply DevSchoolApi::_attendanceReport(const Call& call) {
    const std::string classId = attendanceQuery(call.query, "class_id");
    const std::string sectionId = attendanceQuery(call.query, "section_id");
    const std::string from = attendanceQuery(call.query, "date_from");
    const std::string to = attendanceQuery(call.query, "date_to");
    if (classId.empty() || classId == "null" || !isAttendanceDate(from) || !isAttendanceDate(to))
        return fail(422, "Choose a class and a date range (yyyy-MM-dd).");
    struct Counts {
        int present = 0, absent = 0, late = 0, halfDay = 0;
    };
    std::map<std::string, Counts> counts;
    for (const Json& mark : _list(kAttendanceMarks)) {
        const std::string date = text(member(mark, "date"));
        // Comparing dates as text works because yyyy-MM-dd sorts in calendar order. Both ends of
        // the range are included.
        if (!inAttendanceGroup(mark, classId, sectionId) || date < from || date > to)
            continue;
        Counts& c = counts[text(member(mark, "student_id"))];
        const std::string status = text(member(mark, "status"));
        if (status == "Present")
            ++c.present;
        else if (status == "Absent")
            ++c.absent;
        else if (status == "Late")
            ++c.late;
        else
            ++c.halfDay;
    }
    Json summary = Json::array();
    Counts all;
    for (const Json& student : _list(kAttendanceRoster)) {
        if (!inAttendanceGroup(student, classId, sectionId))
            continue;
        // A student without marks gets zero counts here and still appears in the summary. The
        // overall totals are added up from these rows, so marks of students who are not on the
        // roster do not enter them.
        const Counts c = counts[text(member(student, "id"))];
        const int total = c.present + c.absent + c.late + c.halfDay;
        all.present += c.present;
        all.absent += c.absent;
        all.late += c.late;
        all.halfDay += c.halfDay;
        Json row = Json::object();
        row["student_id"] = member(student, "id");
        row["student"] = attendanceRosterEntry(student);
        row["present"] = c.present;
        row["absent"] = c.absent;
        row["late"] = c.late;
        row["half_day"] = c.halfDay;
        row["total"] = total;
        summary.push_back(std::move(row));
    }
    const int grand = all.present + all.absent + all.late + all.halfDay;
    Json stats = Json::object();
    // Taken before summary is moved into the answer below.
    stats["total_students"] = summary.size();
    stats["total_present"] = all.present;
    stats["total_absent"] = all.absent;
    stats["total_late"] = all.late;
    stats["total_half_day"] = all.halfDay;
    stats["grand_total"] = grand;
    // Late and half-day count as half present, and the result is a percentage with one decimal.
    // With 7 present, 1 late and 1 absent: 7.5 * 1000 / 9 = 833.3, rounded to 833, gives 83.3.
    // Without marks the rate is 0, which avoids dividing by zero.
    if (grand > 0)
        stats["overall_rate"] =
            std::round((all.present + 0.5 * all.late + 0.5 * all.halfDay) * 1000.0 / grand) / 10.0;
    else
        stats["overall_rate"] = 0.0;
    return ok(Json{{"stats", std::move(stats)}, {"summary", std::move(summary)}});
}

} // namespace dev
