#pragma once

#include "core/exams/ExamsRules.h"
#include "core/json/Json.h"

#include <QString>

#include <optional>

// The request bodies of the examination forms and the marks sheet, from the values they read.
class ExamFormBodies final {
public:
    struct Values {
        QString name;
        QString code;
        QString type;
        QString status; // the edit form's choice; a new examination is "Upcoming"
        Json startDate; // "yyyy-MM-dd", or null when none was chosen
        Json endDate;
        Json classes; // the chosen classes' ids
        QString description;
    };

    // "name", "exam_code", "exam_type", "start_date", "end_date", "classes", "status" ("Upcoming"),
    // "marks_count" (0) and "description"; texts trimmed.
    static Json createBody(const Values& v);
    // `exam` (when a record) with "name", "exam_code", "exam_type", "start_date", "end_date",
    // "status", "description" and "classes" put over it; texts trimmed.
    static Json editBody(const Values& v, const Json& exam);

    // A marks sheet as typed: the selection's ids and the marks by student id text.
    struct MarksValues {
        qint64 examId = 0;
        qint64 classId = 0;
        qint64 subjectId = 0;            // 0 when the subject's id is no whole number
        std::optional<qint64> sectionId; // none: every section
        bool hasPractical = false;
        ExamsRules::TypedMarks typed;
    };

    // "exam_id", "class_id", "subject_id", "section_id" (null for none) and "marks": one row per
    // object of `students`, in order, with "student_id" (the record's "id" as it is), "is_absent",
    // "theory_marks" and "practical_marks" (numbers; null when absent, blank or not a number, and the
    // practical one without a practical part) and "remarks" (trimmed). The marks are not checked here.
    static Json marksBody(const MarksValues& v, const Json& students);
};
