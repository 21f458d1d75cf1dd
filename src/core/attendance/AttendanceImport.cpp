/*
 * Turns an attendance CSV into marks grouped by day, ready to be saved, together with the reasons
 * for rows left out. read() locates the columns by heading, indexes the roster, then resolves
 * student, status and date for each row; a row failing one step is reported and skipped while the
 * rest go on. Within a day a student has one mark, and hash maps of positions find it again when a
 * later row repeats it. isSaved() and withoutSaved() compare marks with those already stored, and
 * outcomeText() words the result.
 */
#include "core/attendance/AttendanceImport.h"

#include "core/attendance/AttendanceFields.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvCell.h"
#include "core/utils/CsvReader.h"

#include <QDate>
#include <QHash>

#include <algorithm>

namespace {

// Makes headings comparable: " Admission_Number " becomes "admission number". Underscores turn
// into spaces before simplified(), so mixed runs also shrink to one space.
QString headerKey(QString text) {
    text = text.trimmed().toLower();
    text.replace(u'_', u' ');
    return text.simplified();
}

// The names must be written as headerKey() returns them, in lower case with single spaces. The
// leftmost matching heading wins, whatever the order of names; -1 means the column is absent.
int column(const QStringList& header, std::initializer_list<const char*> names) {
    for (int i = 0; i < header.size(); ++i)
        for (const char* name : names)
            if (headerKey(header[i]) == QLatin1String(name))
                return i;
    return -1;
}

// An absent column (-1) and a row shorter than the header both read as an empty cell, so callers
// need no bounds checks.
QString cell(const QStringList& row, int index) {
    return index >= 0 && index < row.size() ? row[index].trimmed() : QString();
}

QString textOf(const Json& record, const char* key) {
    return AttendanceFields::shown(Record::value(record, key), QString()).trimmed();
}

} // namespace

AttendanceImport::Plan AttendanceImport::read(const QString& csv, const Json& roster,
                                              const QString& fallbackDate, bool nullEmptyRemarks) {
    Plan plan;
    // Rows numbered by the line of the text they start on, as the other imports number them.
    std::vector<int> numbers;
    std::vector<QStringList> lines;
    // Each row is reduced to its cell texts. No row is dropped here, which keeps lines and numbers
    // in step by index.
    for (const CsvReader::Row& row : CsvReader::read(csv, CsvReader::separatorOf(csv), &numbers)) {
        QStringList cells;
        for (const CsvReader::Field& f : row)
            cells << f.text;
        lines.push_back(std::move(cells));
    }
    if (lines.empty()) {
        plan.error = QStringLiteral("The CSV has no rows to import.");
        return plan;
    }
    // A reference into lines, which must not grow or change from here on.
    const QStringList& header = lines.front();
    const int admissionColumn = column(header, {"admission number", "admission no", "adm no"});
    const int rollColumn = column(header, {"roll number", "roll no"});
    const int statusColumn = column(header, {"status"});
    const int dateColumn = column(header, {"date"});
    const int remarksColumn = column(header, {"remarks", "remark"});
    // Date and remarks are optional: without those columns cell() yields "", which leads to the
    // fallback date and an empty remark.
    if (statusColumn < 0 || (admissionColumn < 0 && rollColumn < 0)) {
        plan.error = QStringLiteral(
            "The CSV needs a \"Status\" column and an \"Admission Number\" or \"Roll Number\" column.");
        return plan;
    }
    if (lines.size() == 1) {
        plan.error = QStringLiteral("The CSV has no rows to import.");
        return plan;
    }

    // The register's students by admission number (any case) and by roll number.
    QHash<QString, const Json*> byAdmission;
    QHash<QString, const Json*> byRoll;
    // insert() replaces an earlier student with the same roll number, so byRoll alone cannot
    // reveal a clash. This count does, and a roll number used twice is not matched at all. The
    // maps hold pointers into roster.
    QHash<QString, int> rollUses;
    if (roster.is_array()) {
        for (const Json& student : roster) {
            if (!student.is_object() || Record::idOf(student).isEmpty())
                continue;
            const QString admission = textOf(student, "admission_number").toLower();
            if (!admission.isEmpty())
                byAdmission.insert(admission, &student);
            const QString roll = textOf(student, "roll_number");
            if (!roll.isEmpty()) {
                byRoll.insert(roll, &student);
                ++rollUses[roll];
            }
        }
    }

    QHash<QString, std::size_t> dayOf;
    // Positions are stored instead of pointers, because growing the vectors and arrays moves their
    // elements.
    QHash<QString, QHash<QString, std::size_t>> markOf; // date -> student id -> position
    for (std::size_t line = 1; line < lines.size(); ++line) {
        const QStringList& row = lines[line];
        // Quoted cells can span several lines, so the reader's number can be larger than the row's
        // index. Without one, the position counted from 1 with the header included is used.
        const int number = line < numbers.size() ? numbers[line] : static_cast<int>(line) + 1;
        // Blank rows are passed over silently: they count neither as rows nor as problems.
        if (std::all_of(row.cbegin(), row.cend(), [](const QString& c) { return c.trimmed().isEmpty(); }))
            continue;
        ++plan.rows;
        const auto problem = [&plan, number](const QString& reason) {
            plan.problems << QStringLiteral("Line %1: %2.").arg(number).arg(reason);
            plan.left.push_back({number, reason});
        };
        const QString admission = cell(row, admissionColumn);
        const QString roll = cell(row, rollColumn);
        const Json* student = nullptr;
        // value() gives a null pointer for an unknown number, which lets the roll number be tried
        // next.
        if (!admission.isEmpty())
            student = byAdmission.value(admission.toLower());
        // The roll number is a fallback, also when an admission number was given but not found. It
        // must belong to exactly one student in the roster.
        if (!student && !roll.isEmpty() && rollUses.value(roll) == 1)
            student = byRoll.value(roll);
        if (!student) {
            // When both numbers were given and neither matched, the message names the admission
            // number.
            if (admission.isEmpty() && roll.isEmpty())
                problem(QStringLiteral("no admission or roll number"));
            else if (admission.isEmpty() && rollUses.value(roll) > 1)
                problem(QStringLiteral("roll number %1 belongs to more than one student").arg(roll));
            else
                problem(QStringLiteral("no student %1 in this class and section")
                            .arg(admission.isEmpty() ? roll : admission));
            continue;
        }
        const QString statusText = cell(row, statusColumn);
        const std::optional<QString> status = AttendanceStatus::fromImport(statusText);
        if (!status) {
            problem(statusText.isEmpty() ? QStringLiteral("no status")
                                         : QStringLiteral("unknown status \"%1\"").arg(statusText));
            continue;
        }
        QString date = cell(row, dateColumn);
        // fallbackDate skips the checks below and becomes a grouping key as it stands. It must be
        // a valid yyyy-MM-dd date, or undated rows would not share a day with dated ones.
        if (date.isEmpty()) {
            date = fallbackDate;
        } else if (!QDate::fromString(date, QStringLiteral("yyyy-MM-dd")).isValid()) {
            // Catches wrong formats and impossible days alike, such as "2026-02-30". The range is
            // tested afterwards so that each case gets its own message.
            problem(QStringLiteral("the date \"%1\" is not a yyyy-MM-dd date").arg(date));
            continue;
        } else if (!CsvCell::date(date)) {
            problem(QStringLiteral("the date \"%1\" is outside %2 to %3")
                        .arg(date, AppDateUtils::formatYmd(AppDateUtils::pickerFirstDate()),
                             AppDateUtils::formatYmd(AppDateUtils::pickerLastDate())));
            continue;
        }
        const QString remark = cell(row, remarksColumn);

        Json mark = Json::object();
        // The id is copied as the roster holds it, keeping its JSON type. at() relies on the
        // roster loop having left out students without an id.
        mark["student_id"] = student->at("id");
        mark["status"] = toStd(*status);
        // A blank remark is sent as null or as an empty text, as the caller chooses through
        // nullEmptyRemarks.
        mark["remarks"] = remark.isEmpty() && nullEmptyRemarks ? Json() : Json(toStd(remark));

        // Days appear in the plan in the order their dates first occur in the CSV.
        auto day = dayOf.constFind(date);
        if (day == dayOf.constEnd()) {
            day = dayOf.insert(date, plan.days.size());
            plan.days.push_back(Day{date, Json::array(), {}});
        }
        // These references are taken after a new day may have been added, since push_back() can
        // move the existing days.
        Json& marks = plan.days[*day].marks;
        std::vector<int>& rowLines = plan.days[*day].lines;
        QHash<QString, std::size_t>& positions = markOf[date];
        const QString id = Record::idOf(*student);
        const auto known = positions.constFind(id);
        if (known != positions.constEnd()) {
            // A later row for the same student and day wins; the earlier one is told as left out.
            plan.left.push_back(
                {rowLines[*known], QStringLiteral("line %1 gives the same student and day").arg(number)});
            marks[*known] = std::move(mark);
            rowLines[*known] = number;
        } else {
            // The size before the push is the new mark's index. marks and rowLines must grow
            // together, as one position serves both.
            positions.insert(id, marks.size());
            marks.push_back(std::move(mark));
            rowLines.push_back(number);
            ++plan.marks;
        }
    }
    return plan;
}

// The presence of the student's id as a key is enough; the stored value is not looked at.
bool AttendanceImport::isSaved(const Json& mark, const Json& view) {
    if (!view.is_object())
        return false;
    const auto it = view.find("attendance");
    return it != view.end() && it->is_object() && it->contains(toStd(Record::idOf(mark, {"student_id"})));
}

// Applies the same test as isSaved() to a whole list, looking up the saved object just once. Order
// is kept, and without saved marks the full list is returned.
Json AttendanceImport::withoutSaved(const Json& marks, const Json& view) {
    const Json* saved = nullptr;
    if (view.is_object()) {
        const auto it = view.find("attendance");
        if (it != view.end() && it->is_object())
            saved = &*it;
    }
    Json kept = Json::array();
    for (const Json& mark : marks) {
        const QString id = Record::idOf(mark, {"student_id"});
        if (saved && saved->contains(toStd(id)))
            continue;
        kept.push_back(mark);
    }
    return kept;
}

// The first sentence is always there, even for zero; the others appear only when their count is
// positive. Counts of 1, 2 and 0 give "1 attendance mark imported. 2 rows were skipped."
QString AttendanceImport::outcomeText(int savedMarks, int skippedRows, int failedDays) {
    QString text = savedMarks == 1 ? QStringLiteral("1 attendance mark imported.")
                                   : QStringLiteral("%1 attendance marks imported.").arg(savedMarks);
    if (skippedRows > 0)
        text += skippedRows == 1 ? QStringLiteral(" 1 row was skipped.")
                                 : QStringLiteral(" %1 rows were skipped.").arg(skippedRows);
    if (failedDays > 0)
        text += failedDays == 1 ? QStringLiteral(" 1 day could not be saved.")
                                : QStringLiteral(" %1 days could not be saved.").arg(failedDays);
    return text;
}

// Uses the same headings as AttendanceExport::sheetCsv(). read() ignores the name, class and
// section columns. The date is inserted without quoting, so it must contain no comma, quote or
// line break.
QString AttendanceImport::sampleText(const QString& date) {
    return QStringLiteral("Admission Number,Roll Number,Student Name,Class,Section,Date,Status,Remarks\n"
                          "ADM-2026-001,101,Eskil Torvan,Class 10,A,") +
           date + QStringLiteral(",Present,\nADM-2026-002,102,Fela Quonn,Class 10,A,") + date +
           QStringLiteral(",Absent,Sick leave");
}
