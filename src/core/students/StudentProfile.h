#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// What the profile dialog and the fee summary show of one student. Missing values read "—"
// (the admission number "-"); nothing about the student is made up.
class StudentProfile final {
public:
    StudentProfile() = delete;

    // The display name, or "Student Profile" when it is empty.
    static QString title(const Json& student);
    static QString subtitle(const Json& student);
    // The first character of the name in upper case; "S" for an empty name.
    static QString avatarLetter(const QString& name);
    // "class (section)", or the class alone; the class reads "Class" when missing.
    static QString classLabel(const Json& student);
    // The header card's line: the class label, " • Roll: " and the roll number.
    static QString headerLine(const Json& student);
    // The fee summary's line: the admission number, " — " and "class – section".
    static QString feeSummaryLine(const Json& student);

    // The status badge's tone: Active green, Inactive red, Promoted blue; none for another status
    // (the badge then takes the tone its text names).
    static std::optional<Tone> badgeTone(const QString& status);

    using Rows = std::vector<std::pair<QString, QString>>;
    // "1. Academic & Personal Information": label and value of each row.
    static Rows academicRows(const Json& student);
    // "2. Family & Contact Information"; "Previous School" only when the record holds one.
    static Rows familyRows(const Json& student);
};
