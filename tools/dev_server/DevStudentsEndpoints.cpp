#include "DevSchoolApi.h"

namespace dev {

namespace {

constexpr const char* kStudents = "/students";

} // namespace

ApiReply DevSchoolApi::_admitStudent(const Call& call) {
    if (!call.body.is_object() || trimmed(member(call.body, "name")).empty())
        return fail(422, "The student's name is required.");
    Json body = call.body;
    body["admission_number"] =
        "ADM-" + std::to_string(_today.year()) + "-" + std::to_string(1000 + _list(kStudents).size() + 1);
    if (!body.contains("status"))
        body["status"] = "Active";
    return _create(kStudents, body);
}

ApiReply DevSchoolApi::_promoteStudents(const Call& call) {
    const Json ids = member(call.body, "student_ids");
    const Json toClass = member(call.body, "to_class_id");
    const Json toSection = member(call.body, "to_section_id");
    const Json toSession = member(call.body, "to_session_id");
    if (!ids.is_array() || ids.empty() || toClass.is_null() || toSection.is_null() || toSession.is_null())
        return fail(422, "Choose the students and the target session, class and section.");
    int moved = 0;
    for (const Json& id : ids)
        if (Json* student =
                _find(kStudents, [&](const Json& s) { return text(member(s, "id")) == text(id); })) {
            (*student)["class_id"] = toClass;
            (*student)["section_id"] = toSection;
            (*student)["academic_session_id"] = toSession;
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
