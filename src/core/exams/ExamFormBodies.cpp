#include "core/exams/ExamFormBodies.h"

Json ExamFormBodies::createBody(const Values& v) {
    Json payload = Json::object();
    payload["name"] = toStd(v.name.trimmed());
    payload["exam_code"] = toStd(v.code.trimmed());
    payload["exam_type"] = toStd(v.type);
    payload["start_date"] = v.startDate;
    payload["end_date"] = v.endDate;
    payload["classes"] = v.classes;
    payload["status"] = "Upcoming";
    payload["marks_count"] = 0;
    payload["description"] = toStd(v.description.trimmed());
    return payload;
}

Json ExamFormBodies::editBody(const Values& v, const Json& exam) {
    Json payload = exam.is_object() ? exam : Json::object();
    payload["name"] = toStd(v.name.trimmed());
    payload["exam_code"] = toStd(v.code.trimmed());
    payload["exam_type"] = toStd(v.type);
    payload["start_date"] = v.startDate;
    payload["end_date"] = v.endDate;
    payload["status"] = toStd(v.status);
    payload["description"] = toStd(v.description.trimmed());
    payload["classes"] = v.classes;
    return payload;
}
