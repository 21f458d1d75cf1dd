#pragma once

#include "core/json/Json.h"
#include "core/students/StudentPlacement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of a student's identity card, front and back, read from the student record and the
// signed-in school record (an empty record when none is stored). Nothing here is kept: every
// drawing reads the records and the clock again.
class StudentIdCard final {
public:
    StudentIdCard() = delete;

    struct Validity {
        QDateTime until; // the moment the card stops being valid
        bool expired = false;
        // "Valid till: dd MMM yyyy", or "⚠ EXPIRED".
        QString text() const;
    };

    struct Front {
        QString headerName;    // school name upper-cased, "SCHOOL MORVESKERP" when none
        QString headerSubline; // "CITY, STATE" upper-cased, "AFFILIATED TO CBSE" when both empty
        QString tileLetter;    // first character of the header name, "S" when it is empty
        QString watermark;     // header name up to its first blank
        QString initials;
        QString name;
        QString fatherName;
        QString rollNumber;
        QString classSection;
        QString bloodGroup;
        QString mobile;
        QString admissionLine; // the admission number between asterisks
        Validity validity;
    };

    struct Back {
        QString headerName;
        QString phone;        // "" when the school has none
        QString website;      // "" when the school has none
        QString addressBlock; // address, city and state, the non-empty ones joined by ",\n"
    };

    static QString headerName(const Json& school);
    static QString headerSubline(const Json& school);
    // Class name, " – " and section name; the class alone without a section; "Class" without one.
    static QString classSection(const Json& student);
    // Valid until the admission day ("admission_date", else "created_at") one year on, at local
    // midnight (29 February rolls over to 1 March); for a continuing student (status "Active",
    // also when missing, or "Promoted") until the first such anniversary not before `now`.
    // Without a readable date, `now` + 365 days.
    static Validity validity(const Json& student, const QDateTime& now);

    static Front front(const Json& student, const Json& school, const QDateTime& now);
    static Back back(const Json& school);

    static const QStringList& instructions();

    // The bulk page's choice of students: records of the class (its "school_class"/"class"
    // record's id, else "class_id", as text), of the section when one is chosen ("section" record's
    // id, else "section_id"), whose status is "Active" or "Promoted" (any case; missing = Active).
    static bool listed(const Json& student, const Json& classId, const Json& sectionId);
    // The same on a student's prepared placement, with the ids as text.
    static bool listed(const StudentPlacement& student, const QString& classText, const QString& sectionText);
    // "BULK STUDENT ID CARDS — CLASS[ — SECTION]".
    static QString sheetTitle(const QString& classLabel, const QString& sectionLabel);
};
