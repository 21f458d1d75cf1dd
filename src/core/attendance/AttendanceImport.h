#pragma once

#include "core/json/Json.h"
#include "core/utils/CsvImportTable.h"

#include <QString>
#include <QStringList>

#include <vector>

// Reads an attendance sheet (pasted text or a chosen file) with the shared CSV reader and turns
// it into the marks of each day, for the students of one register. Columns are found by their
// header: "Admission Number" or "Roll Number" names the student, "Status" (Present, Absent,
// Late, Half-Day or P, A, L, HD) is required, "Date" (yyyy-MM-dd) and "Remarks" are optional.
// The client's own sheet export reads back unchanged.
class AttendanceImport final {
public:
    AttendanceImport() = delete;

    struct Day {
        QString date;               // "yyyy-MM-dd"
        Json marks = Json::array(); // {"student_id", "status", "remarks"}, one per student
        std::vector<int> lines;     // per mark, the line of the text it comes from
    };

    struct Plan {
        std::vector<Day> days;                     // in the order their dates first appear
        int rows = 0;                              // data rows read
        int marks = 0;                             // marks over all days
        QStringList problems;                      // one line per row left out ("Line 4: no status.")
        std::vector<CsvImportTable::Skipped> left; // the rows left out, by their line in the text
        QString error; // set when the sheet is refused as a whole; nothing is sent then
    };

    // `roster` is the register's list of student records ("id", "admission_number",
    // "roll_number"); `fallbackDate` is used for rows without a date. An empty remark is sent as
    // null when `nullEmptyRemarks`, else as "".
    static Plan read(const QString& csv, const Json& roster, const QString& fallbackDate,
                     bool nullEmptyRemarks);

    // Whether `view` (a day view's "attendance") holds a saved mark for the mark's student.
    static bool isSaved(const Json& mark, const Json& view);
    // The marks of `day` whose student has no saved mark in `view` (a day view's "attendance").
    static Json withoutSaved(const Json& marks, const Json& view);

    // What the import achieved: counts of marks saved and of rows and days left out.
    static QString outcomeText(int savedMarks, int skippedRows, int failedDays);

    // The students dialog's sample sheet for `date`.
    static QString sampleText(const QString& date);
};
