/*
 * Admits, lists, updates and promotes students in the shared in-memory student list. Listing
 * filters by academic session, which promotion changes along with class and section. A student
 * record carries class and section names beside their ids, so updating and promoting both erase
 * the outdated names and then call _completeRecord.
 */
#include "DevSchoolApi.h"

namespace dev {

namespace {

constexpr const char* kStudents = "/students";

} // namespace

ApiReply DevSchoolApi::_admitStudent(const Call& call) {
    if (!call.body.is_object() || trimmed(member(call.body, "name")).empty())
        return fail(422, "The student's name is required.");
    Json body = call.body;
    // Replaces any admission number sent by the caller. With 12 students held in 2025 the sum is
    // 1000 + 12 + 1, giving ADM-2025-1013.
    body["admission_number"] =
        "ADM-" + std::to_string(_today.year()) + "-" + std::to_string(1000 + _list(kStudents).size() + 1);
    if (!body.contains("status"))
        body["status"] = "Active";
    return _create(kStudents, body);
}

ApiReply DevSchoolApi::_listStudents(const Call& call) {
    // The session the caller switched to, else the school's current one; students without a
    // session are listed in every session.
    Json session = call.signIn ? call.signIn->workingSession : Json();
    if (session.is_null())
        if (const Json* current = _find(
                "/academics/sessions", [](const Json& s) { return isTrue(member(s, "is_current_session")); }))
            session = member(*current, "id");
    Json listed = Json::array();
    for (const Json& student : _list(kStudents)) {
        const Json enrolled = member(student, "academic_session_id");
        if (session.is_null() || enrolled.is_null() || text(enrolled) == text(session))
            listed.push_back(student);
    }
    return ok(listed);
}

// Wraps _updateRecord with a before and after comparison of the class and section ids. The call
// needs the student's id as its first argument.
ApiReply DevSchoolApi::_updateStudent(const Call& call) {
    const std::string& id = call.args[0];
    const auto byId = [&](const Json& r) { return text(member(r, "id")) == id; };
    const Json* before = _find(kStudents, byId);
    // Copied as strings before the update, because the record that before points to may be changed
    // by it.
    const std::string classBefore = before ? text(member(*before, "class_id")) : std::string();
    const std::string sectionBefore = before ? text(member(*before, "section_id")) : std::string();
    Call update = call;
    // _updateRecord is given the collection first and the id second, whereas this call arrives
    // with the id alone.
    update.args = {kStudents, id};
    const ApiReply reply = _updateRecord(update);
    Json* student = _find(kStudents, byId);
    // A failed update is passed on as it is, and nothing is renamed.
    if (reply.status != 200 || !student)
        return reply;
    // A new class or section: the names the lists show follow it.
    const bool newClass = text(member(*student, "class_id")) != classBefore;
    const bool newSection = text(member(*student, "section_id")) != sectionBefore;
    if (!newClass && !newSection)
        return reply;
    if (newClass) {
        student->erase("school_class");
        student->erase("class_name");
    }
    if (newSection) {
        student->erase("section");
        student->erase("section_name");
    }
    _completeRecord(kStudents, *student);
    // The earlier reply was built before the names were refreshed, so a new one is made from the
    // finished record.
    return ok(*student, 200, "Updated successfully");
}

ApiReply DevSchoolApi::_promoteStudents(const Call& call) {
    const Json ids = member(call.body, "student_ids");
    const Json toClass = member(call.body, "to_class_id");
    const Json toSection = member(call.body, "to_section_id");
    const Json toSession = member(call.body, "to_session_id");
    // All three targets are required, and the check comes before the loop so that a refused
    // request moves nobody.
    if (!ids.is_array() || ids.empty() || toClass.is_null() || toSection.is_null() || toSession.is_null())
        return fail(422, "Choose the students and the target session, class and section.");
    int moved = 0;
    // An id that matches no student is passed over without an error: three ids with one unknown
    // give promoted 2.
    for (const Json& id : ids)
        if (Json* student =
                _find(kStudents, [&](const Json& s) { return text(member(s, "id")) == text(id); })) {
            (*student)["class_id"] = toClass;
            (*student)["section_id"] = toSection;
            (*student)["academic_session_id"] = toSession;
            // Erased even when the class or section stays the same; _completeRecord then works on
            // a record without the old names.
            student->erase("school_class");
            student->erase("class_name");
            student->erase("section");
            student->erase("section_name");
            _completeRecord(kStudents, *student);
            ++moved;
        }
    return ok(Json{{"promoted", moved}}, 200, "Students promoted successfully");
}

} // namespace dev
