#pragma once

#include "core/json/Json.h"

#include <QString>

// The request bodies of the examination forms, from the values the form read.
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
};
