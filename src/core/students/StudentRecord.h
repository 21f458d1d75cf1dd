#pragma once

#include "core/json/Json.h"
#include "core/json/Record.h"

#include <QString>
#include <QStringList>

#include <optional>

// The one reader of a student record, used by every students page. The server's records are not
// uniform: each value is read from alternative keys in a fixed order, the first key that holds a
// value (not null) wins, and a present empty text counts as present. Values of any kind are read
// as text (numbers in digits, whole reals with ".0"). Entries that are not records have no fields.
//
// Readers answer "" for a missing value unless they say otherwise; each page puts its own
// fallback in place of "".
class StudentRecord final {
public:
    StudentRecord() = delete;

    // The first present value under `keys` as text; "" when none.
    static QString text(const Json& student, Record::Keys keys);
    // A value as text: text unchanged, numbers in digits, null as "".
    static QString textOf(const Json& value);
    // True when one of `keys` holds a value (not null).
    static bool has(const Json& student, Record::Keys keys);

    // "id" as stored (number or text), or null.
    static const Json& id(const Json& student);
    // The key a row is found by in the store's full list: "id", else "admission_number", else
    // "admission_no", as text; "" when none.
    static QString rowKey(const Json& student);

    // "first_name", else "name" ("Student" when both are missing), a space and "last_name",
    // trimmed: the name the registry, the profile, the fee dialogs and the cards show.
    static QString displayName(const Json& student);
    // "name", else "first_name", a space and "last_name"; trimmed: the name exported and edited.
    static QString fullName(const Json& student);

    static QString admissionNumber(const Json& student); // "admission_number", "admission_no"
    static QString rollNumber(const Json& student);      // "roll_number", "roll_no"
    static QString dateOfBirth(const Json& student);     // "dob", "date_of_birth"
    static QString fatherName(const Json& student);      // "father_name"
    // "father_name", else "guardian_name": the profile and the cards.
    static QString fatherOrGuardianName(const Json& student);
    static QString motherName(const Json& student); // "mother_name"
    // "mobile_number", else "phone", else "mobile".
    static QString mobile(const Json& student);
    // "status"; "Active" when missing.
    static QString status(const Json& student);
    // "is_offline_pending" is true.
    static bool isOfflinePending(const Json& student);

    // Class name: "school_class", else "class"; of a record its "name", else its "class_name";
    // otherwise the student's "class_name", else that value's own text. A name that reads "null"
    // counts as missing ("").
    static QString className(const Json& student);
    // Section name: of a "section" record its "name", else its "section_name"; otherwise the
    // student's "section_name", else the "section" value's own text; "null" counts as missing.
    static QString sectionName(const Json& student);
    // The registry's "Class / Section" cell: "—" without a class, "class (section)" with a
    // section, else the class alone.
    static QString classSectionLabel(const Json& student);

    // Amounts read as numbers ("pending_fee", "total_fee", "discount"); a missing value or text
    // that is no number is unknown: the client never invents an amount in its place.
    static std::optional<double> pendingFee(const Json& student);
    static std::optional<double> totalFee(const Json& student);
    static std::optional<double> discount(const Json& student);

    // The session a student is enrolled in: of an "academic_session" (else "session") record its
    // "name" and "id"; otherwise "session_name" and "academic_session_id", else "session_id".
    static QString sessionName(const Json& student);
    static Json sessionId(const Json& student);

    // The profile's address: "address", "city", "state" and "pin_code" joined by ", ", leaving
    // out parts that are missing, blank or "—"; "—" when nothing is left.
    static QString addressLine(const Json& student);

    // Subjects as the directory export writes them: of a "subjects" list each item's "name",
    // else its "subject_name" (items that are records) or the item's text, empty texts dropped,
    // joined by "; "; otherwise "enrolled_subjects" as text.
    static QString enrolledSubjects(const Json& student);
};
