/*
 * Turns the values typed into the examination forms and the marks sheet into JSON objects. Nothing
 * is refused here: texts are trimmed and marks that cannot be read become null, so only an earlier
 * check such as ExamsRules::markError can report them.
 */
#include "core/exams/ExamFormBodies.h"

#include "core/json/Record.h"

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
    // Starting from the full record keeps members the form does not edit, such as "marks_count";
    // without a record the body holds just the fields set below.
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

Json ExamFormBodies::marksBody(const MarksValues& v, const Json& students) {
    Json marks = Json::array();
    for (const Json& student : students) {
        if (!student.is_object())
            continue;
        // ExamsRules::typedMarks files the marks under this same Record::id text. With another
        // conversion the lookups would find nothing and the row would go out as present with null
        // marks.
        const QString id = Record::id(student.value("id", Json()));
        const bool absent = v.typed.absent.value(id);
        // Absence wins over typed text: "45" gives 45 for a present student and null for an absent
        // one.
        const auto number = [absent](const QString& text) {
            const auto value = ExamsRules::decimal(text.trimmed());
            return absent || !value ? Json() : Json(*value);
        };
        Json row = Json::object();
        row["student_id"] = student.value("id", Json());
        row["is_absent"] = absent;
        row["theory_marks"] = number(v.typed.theory.value(id));
        row["practical_marks"] = v.hasPractical ? number(v.typed.practical.value(id)) : Json();
        row["remarks"] = toStd(v.typed.remarks.value(id).trimmed());
        marks.push_back(std::move(row));
    }
    Json body = Json::object();
    body["exam_id"] = v.examId;
    body["class_id"] = v.classId;
    body["subject_id"] = v.subjectId;
    body["section_id"] = v.sectionId ? Json(*v.sectionId) : Json();
    body["marks"] = std::move(marks);
    return body;
}
