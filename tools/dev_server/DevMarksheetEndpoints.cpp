/*
 * Builds mark sheets and keeps the layouts they are drawn with. _marksheetOf does the central
 * work: it joins a student's class subjects with the stored marks, grades them and attaches the
 * class's layout. The roster, single and bulk handlers choose the exam and students and take what
 * they need from its result, so all three show the same figures. Layouts live in one object with a
 * default and a set of designs by class id; a class without its own uses the default, and
 * resetting a class simply removes its entry.
 */
#include "DevSchoolApi.h"

#include <algorithm>
#include <cmath>

namespace dev {

namespace {

// Marks the server holds: {"exam_id", "student_id", "subject_id", "theory_marks", "practical_marks",
// "is_absent", "remarks"}.
constexpr const char* kMarks = "/exams/marksheet-marks";
// Designs: {"default": template, "classes": {class id: template}}.
constexpr const char* kTemplates = "/exams/marksheet-templates";

// Percent escapes are decoded before trimming, so encoded spaces at the ends are removed too. A
// missing key gives an empty string.
std::string queryText(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded).trimmed().toStdString();
}

// A client may send the word "null" for an unset choice, so that counts as not given, just like an
// empty value.
bool given(const std::string& value) {
    return !value.empty() && value != "null";
}

// The result points into `list`, so it is usable only while that list lives and is not changed. It
// is null when nothing matches or the value is not an array.
const Json* byId(const Json& list, const std::string& id) {
    if (!list.is_array())
        return nullptr;
    for (const Json& record : list)
        if (text(member(record, "id")) == id)
            return &record;
    return nullptr;
}

// Each bound belongs to the higher grade, and the percentage is compared as it is: 81 gives A2,
// while 80.99 gives B1. Anything under 33 is E.
std::string gradeOf(double percent) {
    if (percent >= 91)
        return "A1";
    if (percent >= 81)
        return "A2";
    if (percent >= 71)
        return "B1";
    if (percent >= 61)
        return "B2";
    if (percent >= 51)
        return "C1";
    if (percent >= 41)
        return "C2";
    if (percent >= 33)
        return "D";
    return "E";
}

double rounded(double value) {
    return std::round(value * 100) / 100;
}

} // namespace

// Goes through the subjects of the student's class, adding a row for each and summing only those
// that have a mark. The overall result is worked out after the loop from these sums.
Json DevSchoolApi::_marksheetOf(const Json& exam, const Json& student) {
    const std::string examId = text(member(exam, "id"));
    const std::string studentId = text(member(student, "id"));
    const std::string classId = text(member(student, "class_id"));
    Json subjects = Json::array();
    double obtained = 0;
    double maximum = 0;
    int failed = 0;
    bool anyMark = false;
    for (const Json& subject : _list("/academics/subjects")) {
        if (text(member(subject, "class_id")) != classId)
            continue;
        const std::string subjectId = text(member(subject, "id"));
        // The whole list is searched without stopping, so if a subject has several marks for this
        // exam and student, the last one counts.
        const Json* mark = nullptr;
        for (const Json& m : _list(kMarks))
            if (text(member(m, "exam_id")) == examId && text(member(m, "student_id")) == studentId &&
                text(member(m, "subject_id")) == subjectId)
                mark = &m;
        // A subject without numeric limits is marked out of 100 with a pass at 33.
        const double full =
            member(subject, "full_marks").is_number() ? number(member(subject, "full_marks")) : 100;
        const double pass =
            member(subject, "passing_marks").is_number() ? number(member(subject, "passing_marks")) : 33;
        Json row = Json::object();
        row["subject_code"] = member(subject, "subject_code");
        row["subject_name"] = member(subject, "subject_name");
        row["full_marks"] = full;
        row["passing_marks"] = pass;
        // A subject not yet marked is listed with empty values but adds nothing to the maximum, so
        // a half-entered exam is not graded as if the rest were zero.
        if (!mark) {
            row["theory_marks"] = nullptr;
            row["practical_marks"] = nullptr;
            row["total_marks"] = nullptr;
            row["is_absent"] = false;
            row["grade"] = nullptr;
            subjects.push_back(std::move(row));
            continue;
        }
        anyMark = true;
        // Only a real boolean true counts as absent; a text or a number does not.
        const bool absent = member(*mark, "is_absent") == Json(true);
        const double theory =
            member(*mark, "theory_marks").is_number() ? number(member(*mark, "theory_marks")) : 0;
        const double practical =
            member(*mark, "practical_marks").is_number() ? number(member(*mark, "practical_marks")) : 0;
        // An absent student scores 0 even if marks are stored. The subject's full marks are still
        // added to the maximum, so absence lowers the percentage, unlike a missing mark.
        const double total = absent ? 0 : theory + practical;
        row["theory_marks"] = member(*mark, "theory_marks");
        row["practical_marks"] = member(*mark, "practical_marks");
        row["total_marks"] = total;
        row["marks_obtained"] = absent ? Json("ABS") : Json(total);
        row["is_absent"] = absent;
        // The grade depends on the share of the full marks, so 40 out of 50 is graded as 80
        // percent, B1. Full marks of 0 would divide by zero, so they count as 0 percent.
        row["grade"] = absent ? "E" : gradeOf(full > 0 ? total * 100 / full : 0);
        obtained += total;
        maximum += full;
        // The condition covers both tests: a subject fails once if the student was absent or the
        // total is below the pass mark. A total equal to the pass mark passes.
        failed += absent || total < pass ? 1 : 0;
        subjects.push_back(std::move(row));
    }
    Json sheet = Json::object();
    const Json& school = _auth["school"];
    sheet["school"] = Json{{"name", member(school, "name")},
                           {"address", member(school, "address")},
                           {"school_code", member(school, "school_code")},
                           {"contact_number", member(school, "mobile_number")},
                           {"logo", member(school, "logo")}};
    sheet["exam"] = Json{
        {"id", member(exam, "id")}, {"name", member(exam, "name")}, {"exam_type", member(exam, "exam_type")}};
    Json who = Json::object();
    for (const char* key : {"id", "name", "roll_number", "admission_number", "father_name", "mother_name",
                            "dob", "class_name", "section_name", "photo", "class_id"})
        who[key] = member(student, key);
    who["session_name"] = "2026-2027";
    sheet["student"] = std::move(who);
    const Json& designs = _collections[kTemplates];
    // A class's own layout is used whole if it is an object; it is not merged with the default.
    const Json own = member(member(designs, "classes"), classId.c_str());
    sheet["template"] = own.is_object() ? own : member(designs, "default");
    // Without a mark there is no result at all, which tells "not marked yet" apart from a score of
    // zero. The test on the maximum also protects the division.
    if (anyMark && maximum > 0) {
        // The overall percentage comes from the summed marks, not from averaging the subjects: 80
        // of 100 and 45 of 50 give 125 of 150, or 83.33, which is A2.
        const double percent = rounded(obtained * 100 / maximum);
        Json result = Json::object();
        result["total_obtained_marks"] = obtained;
        result["total_max_marks"] = maximum;
        result["percentage"] = percent;
        result["overall_grade"] = gradeOf(percent);
        // One failed subject gives "Compartment" and two or more give "Fail", however high the
        // percentage is.
        result["result_status"] = failed == 0 ? "Pass" : failed == 1 ? "Compartment" : "Fail";
        result["general_remarks"] = failed == 0 ? "Good work; keep it up." : "Needs steady practice.";
        // Made from the three ids alone, so the same sheet has the same token each time it is
        // built.
        result["verification_token"] = "MS-" + examId + "-" + studentId + "-" + classId;
        sheet["result"] = std::move(result);
    } else {
        sheet["result"] = nullptr;
    }
    sheet["subjects"] = std::move(subjects);
    return sheet;
}

// Lists a class's students with their results, along with the exams, classes and sections to
// choose from, so one reply can fill the whole screen.
ApiReply DevSchoolApi::_marksheetRoster(const Call& call) {
    const Json& exams = _list("/exams");
    const Json& classes = _list("/academics/classes");
    std::string examId = queryText(call.query, "exam_id");
    std::string classId = queryText(call.query, "class_id");
    const std::string sectionId = queryText(call.query, "section_id");
    // With no choice sent, the first exam and the first class are taken. An id that was sent but
    // is unknown is not replaced; it leads to the 404 below.
    if (!given(examId) && !exams.empty())
        examId = text(member(exams.front(), "id"));
    if (!given(classId) && !classes.empty())
        classId = text(member(classes.front(), "id"));
    const Json* exam = byId(exams, examId);
    const Json* schoolClass = byId(classes, classId);
    if (!exam || !schoolClass)
        return fail(404, "Choose an examination and a class that exist.");
    Json sections = Json::array();
    for (const Json& section : _list("/academics/sections"))
        if (text(member(section, "class_id")) == classId)
            sections.push_back(section);
    Json students = Json::array();
    // A copy, so the loop does not depend on the stored list while _marksheetOf reads the
    // collections.
    const Json held = _list("/students");
    for (const Json& student : held) {
        if (text(member(student, "class_id")) != classId)
            continue;
        // The section is optional: without one, all students of the class are listed.
        if (given(sectionId) && text(member(student, "section_id")) != sectionId)
            continue;
        Json row = Json::object();
        for (const char* key : {"id", "roll_number", "admission_number", "name", "father_name", "mother_name",
                                "dob", "section_name"})
            row[key] = member(student, key);
        // The full sheet is built for each student and only its result is kept, so the roster
        // agrees with the single sheet. It is null for a student without marks.
        row["result"] = _marksheetOf(*exam, student)["result"];
        students.push_back(std::move(row));
    }
    Json view = Json::object();
    view["exams"] = exams;
    view["classes"] = classes;
    view["sections"] = std::move(sections);
    view["students"] = std::move(students);
    view["selected_exam"] = *exam;
    view["selected_class"] = *schoolClass;
    view["selected_section_id"] = given(sectionId) ? Json(sectionId) : Json();
    return ok(view);
}

// The first path argument is the exam and the second the student. A student without marks still
// gets a sheet, with a null result.
ApiReply DevSchoolApi::_singleMarksheet(const Call& call) {
    const Json* exam = byId(_list("/exams"), call.args.at(0));
    const Json* student = byId(_list("/students"), call.args.at(1));
    if (!exam || !student)
        return fail(404, "No mark sheet for this examination and student.");
    return ok(_marksheetOf(*exam, *student));
}

// Returns the sheets of a class, or of one section, in a single reply. School and layout are given
// once for all of them and not repeated in each sheet.
ApiReply DevSchoolApi::_bulkMarksheets(const Call& call) {
    const Json* exam = byId(_list("/exams"), call.args.at(0));
    const Json* schoolClass = byId(_list("/academics/classes"), call.args.at(1));
    if (!exam || !schoolClass)
        return fail(404, "Choose an examination and a class that exist.");
    const std::string sectionId = queryText(call.query, "section_id");
    Json sheets = Json::array();
    // The first sheet can stand for all, because the layout depends only on the class and these
    // students share it. It stays null if no student matches, and school and template are then
    // empty objects.
    Json first;
    const Json held = _list("/students");
    for (const Json& student : held) {
        if (text(member(student, "class_id")) != call.args.at(1))
            continue;
        if (given(sectionId) && text(member(student, "section_id")) != sectionId)
            continue;
        Json sheet = _marksheetOf(*exam, student);
        if (first.is_null())
            first = sheet;
        sheets.push_back(Json{
            {"student", sheet["student"]}, {"result", sheet["result"]}, {"subjects", sheet["subjects"]}});
    }
    Json view = Json::object();
    view["school"] = first.is_null() ? Json::object() : first["school"];
    view["exam"] = Json{{"id", member(*exam, "id")}, {"name", member(*exam, "name")}};
    view["class"] =
        Json{{"id", member(*schoolClass, "id")}, {"class_name", member(*schoolClass, "class_name")}};
    view["template"] = first.is_null() ? Json::object() : first["template"];
    view["marksheets"] = std::move(sheets);
    return ok(view);
}

// Returns the layout in force for a class, or the default when no class is asked for, with the
// list of classes and the ids of those that have their own.
ApiReply DevSchoolApi::_marksheetTemplates(const Call& call) {
    const std::string classId = queryText(call.query, "class_id");
    Json& designs = _collections[kTemplates];
    // The first use sets up the two-part structure that the lookups below and the saving handler
    // rely on.
    if (!designs.is_object())
        designs = Json{{"default", Json::object()}, {"classes", Json::object()}};
    const Json classes = _list("/academics/classes");
    const Json* schoolClass = given(classId) ? byId(classes, classId) : nullptr;
    if (given(classId) && !schoolClass)
        return fail(404, "No such class.");
    const Json own = given(classId) ? member(member(designs, "classes"), classId.c_str()) : Json();
    Json entries = Json::array();
    for (const Json& c : classes)
        entries.push_back(Json{{"id", member(c, "id")}, {"class_name", member(c, "class_name")}});
    Json custom = Json::array();
    // Held by name so that the object outlives the loop, since items() only refers to it.
    const Json owned = member(designs, "classes");
    for (const auto& [id, design] : owned.items()) {
        // This flag hides the reply method ok() inside the loop body only; the call at the end of
        // the function is the method again.
        bool ok = false;
        const int number = QString::fromStdString(id).toInt(&ok);
        // Ids are object keys and therefore text; those that are whole numbers are returned as
        // numbers, and others are left out.
        if (ok && design.is_object())
            custom.push_back(number);
    }
    const Json& school = _auth["school"];
    Json view = Json::object();
    view["active_template"] = own.is_object() ? own : member(designs, "default");
    view["classes"] = std::move(entries);
    view["custom_class_ids"] = std::move(custom);
    view["selected_class"] = schoolClass ? Json{{"id", member(*schoolClass, "id")},
                                                {"class_name", member(*schoolClass, "class_name")}}
                                         : Json();
    view["school"] = Json{{"name", member(school, "name")},
                          {"address", member(school, "address")},
                          {"school_code", member(school, "school_code")},
                          {"logo", member(school, "logo")}};
    return ok(view);
}

// Saves the body as the layout of the class it names, or as the default when class_id is null. The
// new design replaces the old one whole, apart from the background image.
ApiReply DevSchoolApi::_saveMarksheetTemplate(const Call& call) {
    const Json& body = call.body;
    if (trimmed(member(body, "template_name")).empty())
        return fail(422, "The template needs a display title.");
    Json& designs = _collections[kTemplates];
    if (!designs.is_object())
        designs = Json{{"default", Json::object()}, {"classes", Json::object()}};
    Json design = body;
    const Json classId = member(body, "class_id");
    // The stationery image is kept: the client never sends one.
    const Json& before =
        classId.is_null() ? designs["default"] : member(designs["classes"], text(classId).c_str());
    // The old image must be copied before the design is stored below, because storing overwrites
    // the place it is read from.
    design["background_image"] = member(before, "background_image");
    if (classId.is_null()) {
        designs["default"] = std::move(design);
    } else {
        // Checked before storing, so no layout is kept for a class that does not exist.
        if (!byId(_list("/academics/classes"), text(classId)))
            return fail(404, "No such class.");
        designs["classes"][text(classId)] = std::move(design);
    }
    return ok(Json::object(), 200, "Marksheet template saved");
}

// Removes a class's own layout, after which _marksheetOf falls back to the default. The default
// itself cannot be reset here, as a class id is required.
ApiReply DevSchoolApi::_resetMarksheetTemplate(const Call& call) {
    const std::string classId = text(member(call.body, "class_id"));
    Json& designs = _collections[kTemplates];
    // The order matters: the stored value must be known to be an object before "classes" is looked
    // up in it by key.
    if (!given(classId) || !designs.is_object() || !designs["classes"].contains(classId))
        return fail(422, "This class has no layout of its own.");
    designs["classes"].erase(classId);
    return ok(Json::object(), 200, "Marksheet template reset");
}

} // namespace dev
