#pragma once

#include "core/json/Json.h"
#include "core/utils/ValueReader.h"

#include <QString>

#include <optional>

// The request bodies of the classes, sections and subjects add and edit forms, from the values
// the forms read. `record` is the edited record (not an object when adding); a field of an edit
// that the user left as it opened (`...Touched` false) sends the record's own value as stored,
// and nothing when the record has none. `id` is put first when it is not null.
class AcademicsFormBodies final {
public:
    AcademicsFormBodies() = delete;

    struct ClassValues {
        QString name;
        QString code;
        QString sortOrder;
        Json status;
        bool sortOrderTouched = true;
        bool statusTouched = true;
    };
    // "name", "class_name", "class_code" (upper case), "sort_order", "status".
    static Json classBody(const ClassValues& values, const Json& record, const Json& id);

    struct SectionValues {
        QString name;
        Json classId;
        Json status;
        bool statusTouched = true;
    };
    // "section_name", "name", "class_id", "status".
    static Json sectionBody(const SectionValues& values, const Json& record, const Json& id);

    struct SubjectValues {
        QString name;
        QString code;
        Json classId;
        Json type;
        Json format;
        QString fullMarks;
        QString passingMarks;
        Json staffId;
        Json status;
        bool typeTouched = true;
        bool formatTouched = true;
        bool fullMarksTouched = true;
        bool passingMarksTouched = true;
        bool staffTouched = true;
        bool statusTouched = true;
    };
    // "subject_name", "name", "subject_code" (upper case), "class_id", "type", "format",
    // "full_marks" (100 when no number), "passing_marks" (33 when no number), "staff_id", "status".
    static Json subjectBody(const SubjectValues& values, const Json& record, const Json& id);

    struct SessionValues {
        QString name;
        QString start; // as typed, "yyyy-MM-dd"
        QString end;
        Json status;
        bool makeDefault = false; // the new default current session
        bool switchNow = false;   // a new session: switch to it at once
        bool startTouched = true;
        bool endTouched = true;
    };
    // A new session: "name", "start_date", "end_date", "status", "is_current_session",
    // "switch_to_session".
    static Json newSession(const SessionValues& values);
    // An edit: "id" (when the record has one), "name", "start_date", "end_date", "status" ("Active"
    // for the default session), "is_current_session".
    static Json editedSession(const SessionValues& values, const Json& record, const Json& id);

    // The checks of a session's dates: each a real date as ValueReader::dateProblem reads it (a date
    // an edit left as it opened is not read again), the end not before the start. Blank dates pass
    // (required is the form's rule).
    static ValueReader::RangeProblems sessionDateProblems(const SessionValues& values);

    // A sort order typed as a whole number ("7", "7.0"); 0 otherwise.
    static qint64 sortOrderOf(const QString& text);
    // A decimal as ValueReader::decimal reads it (no exponent, no separators); nothing otherwise.
    static std::optional<double> number(const QString& text);
};
