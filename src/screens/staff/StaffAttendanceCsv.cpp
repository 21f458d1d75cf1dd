/*
 * Turns attendance CSV text into JSON records, works out which register marks those records leave,
 * and writes the sample and export sheets. parse() finds the columns from the first line, brings
 * each status to one spelling and collects the rows it leaves out for their status as problems.
 * marksAfterImport() takes such records together with the staff list and keys each mark through
 * registerKey(), which the register page also uses for its chips. No state is kept between calls,
 * so a result depends on the arguments alone.
 */
#include "screens/staff/StaffAttendanceCsv.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/utils/CsvReader.h"
#include "core/utils/CsvWriter.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <optional>

using RecordFields::fieldText;

namespace StaffAttendanceCsv {

namespace {

// The order ties three things together: the groups in columnOf(), the slots of `at` in parse() and
// the fallback positions there. A new column goes before ColumnCount, which sizes the arrays, and
// needs an entry in each.
enum Column { Code, Name, Status, CheckIn, CheckOut, Date, Remarks, ColumnCount };

std::optional<Column> columnOf(const QString& cell) {
    // Case, spaces and punctuation are dropped before comparing, so "Check-In", "check in" and
    // "CHECKIN" all become "checkin".
    QString key = cell.toLower();
    key.remove(QRegularExpression(QStringLiteral("[^a-z0-9]")));
    static const std::array<QStringList, ColumnCount> groups{
        QStringList{"employeeid", "empid", "staffcode", "code", "staffid", "id"},
        QStringList{"staffname", "name", "staff", "employeename", "fullname"},
        QStringList{"status", "attendancestatus", "attendance"},
        QStringList{"checkin", "intime", "timein", "in"},
        QStringList{"checkout", "outtime", "timeout", "out"},
        QStringList{"date", "attendancedate"},
        QStringList{"remarks", "remark", "note", "notes"}};
    // The whole key has to equal an entry: "Employee ID No" becomes "employeeidno" and names no
    // column.
    for (int c = 0; c < ColumnCount; ++c)
        if (groups[static_cast<std::size_t>(c)].contains(key))
            return static_cast<Column>(c);
    return std::nullopt;
}

QString cellAt(const QStringList& cells, int index) {
    // A column that was not found has index -1 and a short row ends early; both read as empty text
    // instead of going out of range.
    return index >= 0 && index < cells.size() ? cells[index].trimmed() : QString();
}

} // namespace

QString normalStatus(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("p") || t == QLatin1String("present"))
        return QStringLiteral("Present");
    if (t == QLatin1String("a") || t == QLatin1String("absent"))
        return QStringLiteral("Absent");
    // A lone "l" is late, so leave needs "ol" or one of its longer spellings.
    if (t == QLatin1String("l") || t == QLatin1String("late"))
        return QStringLiteral("Late");
    if (t == QLatin1String("hd") || t == QLatin1String("halfday") || t == QLatin1String("half-day") ||
        t == QLatin1String("half day"))
        return QStringLiteral("Half-Day");
    if (t == QLatin1String("ol") || t == QLatin1String("leave") || t == QLatin1String("onleave") ||
        t == QLatin1String("on leave"))
        return QStringLiteral("On Leave");
    return {};
}

// Matching is exact and expects a status that normalStatus() has produced: "absent" in lower case,
// or an empty text, would fall through to "P".
QString markOf(const QString& status) {
    if (status == QLatin1String("Absent"))
        return QStringLiteral("A");
    if (status == QLatin1String("Late"))
        return QStringLiteral("L");
    if (status == QLatin1String("Half-Day"))
        return QStringLiteral("HD");
    if (status == QLatin1String("On Leave"))
        return QStringLiteral("OL");
    return QStringLiteral("P");
}

Plan parse(const QString& text, const QString& date) {
    Plan plan;
    const std::vector<QStringList> lines = CsvReader::readTexts(text);
    if (lines.empty())
        return plan;
    std::array<int, ColumnCount> at;
    // -1 stands for a column that was not found, which cellAt() turns into an empty cell.
    at.fill(-1);
    bool header = false;
    for (int i = 0; i < lines.front().size(); ++i)
        if (const std::optional<Column> c = columnOf(lines.front()[i])) {
            // One known cell is enough to make the line a header, and when two cells name the same
            // column the later one wins.
            at[static_cast<std::size_t>(*c)] = i;
            header = true;
        }
    // Without a header the positions follow the enum: code 0, name 1, status 5, check-in 6,
    // check-out 7, date 4, remarks 8. That is the column order of sample(), so the two have to
    // change together.
    if (!header)
        at = {0, 1, 5, 6, 7, 4, 8};
    for (std::size_t n = header ? 1 : 0; n < lines.size(); ++n) {
        const QStringList& cells = lines[n];
        if (std::all_of(cells.cbegin(), cells.cend(), [](const QString& c) { return c.trimmed().isEmpty(); }))
            continue;
        const auto get = [&](Column c) { return cellAt(cells, at[static_cast<std::size_t>(c)]); };
        const QString code = get(Code);
        const QString name = get(Name);
        if (code.isEmpty() && name.isEmpty())
            continue;
        const QString status = normalStatus(get(Status));
        if (status.isEmpty()) {
            // normalStatus() answers empty for a blank and for an unknown status alike, so the raw
            // cell is read again to tell them apart.
            const QString given = get(Status);
            plan.problems << QStringLiteral("Line %1: ").arg(n + 1) +
                                 (given.isEmpty()
                                      ? QStringLiteral("no status")
                                      : QStringLiteral("unknown status \"") + given + QLatin1Char('"'));
            continue;
        }
        const QString own = get(Date);
        Json row = Json::object();
        row["staff_code"] = toStd(code);
        row["staff_name"] = toStd(name);
        row["status"] = toStd(status);
        row["check_in"] = toStd(get(CheckIn));
        row["check_out"] = toStd(get(CheckOut));
        row["date"] = toStd(own.isEmpty() ? date : own);
        row["remarks"] = toStd(get(Remarks));
        plan.records.push_back(std::move(row));
    }
    return plan;
}

// A record without an id gets a key such as "#4". The position has to be the one in the whole
// staff list, or the mark lands under a key the register does not look up.
QString registerKey(const Json& record, int position) {
    const QString id = Record::idOf(record);
    return id.isEmpty() ? QStringLiteral("#") + QString::number(position) : id;
}

QMap<QString, QString> marksAfterImport(const Json& records, const Json& staff) {
    QMap<QString, QString> marks;
    if (!records.is_array() || !staff.is_array())
        return marks;
    for (const Json& row : records) {
        const QString code = fieldText(row, {"staff_code"}, QString()).trimmed().toUpper();
        const QString name = fieldText(row, {"staff_name"}, QString()).trimmed().toLower();
        const QString mark = markOf(fieldText(row, {"status"}, QString()));
        // `i` also counts entries that are not objects, so that it stays the position in the whole
        // list.
        for (std::size_t i = 0; i < staff.size(); ++i) {
            const Json& r = staff[i];
            if (!r.is_object())
                continue;
            const bool byCode =
                !code.isEmpty() && code == fieldText(r, {"employee_id"}, QString()).trimmed().toUpper();
            const bool byName =
                !name.isEmpty() && name == fieldText(r, {"name"}, QString()).trimmed().toLower();
            // Either match is enough, so one row can mark several staff who share a name. A later
            // row for the same person overwrites the mark of an earlier one.
            if (byCode || byName)
                marks[registerKey(r, static_cast<int>(i))] = mark;
        }
    }
    return marks;
}

QString sample(const QString& date) {
    const QString head =
        QStringLiteral("Employee ID,Staff Name,Department,Designation,Date,Status,Check In,Check "
                       "Out,Remarks");
    // arg() belongs to the row text alone, because a member call binds before the +. It replaces
    // each %1, so all four rows get the date.
    return head +
           QStringLiteral("\nSTF-001,Dovrin Drusk,Teaching,Math Teacher,%1,Present,08:45 AM,04:30 PM,"
                          "\nSTF-002,Vessa Lusko,Administration,Accountant,%1,Late,09:30 AM,05:00 PM,"
                          "Traffic delay"
                          "\nSTF-003,Tormik Quonn,Teaching,Science Teacher,%1,Absent,,,Sick leave"
                          "\nSTF-004,Yelva Varlo,Support,Librarian,%1,On Leave,,,Approved casual leave")
               .arg(date);
}

// The status comes from the record's own today_attendance, not from marks made in the register.
// Apart from Department and Designation, columnOf() knows these headings, so parse() can find its
// columns in an exported sheet.
QString exportCsv(const Json& staff, const QString& date) {
    CsvWriter csv({QStringLiteral("Date"), QStringLiteral("Employee ID"), QStringLiteral("Staff Name"),
                   QStringLiteral("Department"), QStringLiteral("Designation"), QStringLiteral("Status"),
                   QStringLiteral("In Time"), QStringLiteral("Out Time"), QStringLiteral("Remarks")},
                  CsvWriter::Header::Plain);
    if (!staff.is_array())
        return csv.text();
    for (const Json& r : staff) {
        if (!r.is_object())
            continue;
        csv.addRow(
            QStringList{date, fieldText(r, {"employee_id"}, QString()), fieldText(r, {"name"}, QString()),
                        fieldText(r, {"department"}, QString()), fieldText(r, {"designation"}, QString()),
                        fieldText(r, {"today_attendance"}, QString()), QString(), QString(), QString()});
    }
    return csv.text();
}

} // namespace StaffAttendanceCsv
