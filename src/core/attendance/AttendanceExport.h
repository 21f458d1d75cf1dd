#pragma once

#include "core/attendance/AttendanceSummary.h"
#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the attendance pages hand out: the day's sheet for marking offline (a CSV that the
// attendance import reads back), the printed register, and the texts that announce them.
class AttendanceExport final {
public:
    AttendanceExport() = delete;

    // The day sheet: "Admission Number,Roll Number,Student Name,Class,Section,Date,Status,Remarks",
    // one line per student of `students`, with the status and remark saved in `view`'s
    // "attendance" for that day when there is one, else empty.
    static QString sheetCsv(const Json& students, const Json& view, const QString& date);
    // "student_attendance_<class>_<section>_<date>.csv". Each name keeps its letters, digits and
    // hyphens, any other run of characters becoming one "_"; an empty name is "All_Classes" or
    // "All_Sections".
    static QString sheetFileName(const QString& className, const QString& sectionName, const QString& date);

    struct Written {
        bool ok = false;
        QString path;  // the file written, or the file or folder that failed (native separators)
        QString error; // why nothing was written
    };
    // Writes `bytes` as a new file named `fileName` in `folder` (made when missing). A name already
    // taken is never overwritten: "_2", "_3", … is added before the extension instead.
    static Written writeNewFile(const QString& folder, const QString& fileName, const QByteArray& bytes);

    // A class or section as the register names it: the first record of `list` whose "id" has the
    // text form of `id`; its "class_name"/"section_name", else "name", else `missingName`.
    // `placeholder` when no record matches.
    static QString groupName(const Json& list, const Json& id, const char* nameKey,
                             const QString& placeholder, const QString& missingName);

    struct Heading {
        QString className;
        QString sectionName;
        QString from; // "dd MMM yyyy"
        QString to;
    };
    // The register as it is printed: its title, its column headings, one row per student (the name,
    // then " · " and the admission line when there is one), and the grand totals under the table. Every value
    // is plain text.
    static QString registerTitle();
    static QStringList registerColumns();
    static std::vector<QStringList> registerRows(const AttendanceSummary& summary);
    static QStringList registerTotals(const AttendanceSummary& summary);

    // Confirmation texts.
    static QString registerExportedText(const Heading& heading);
    static QString sheetSavedText(const QString& path);
};
