/*
 * Turns attendance sheets into records to send, and keeps the register's marks in step with them.
 * parse() reads a text row by row, normalises each status and sets aside the rows it cannot use;
 * rows() repackages that for the import flow, and marksAfterImport() carries the records back to
 * register marks. "Mark all present" is a set of three: allPresent() builds the records,
 * markAllPresent() changes the marks and returns the old ones, and undoMarkAll() needs that
 * returned map. registerKey() ties the marks together, so callers must pass the same staff list in
 * the same order.
 */
#include "core/staff/StaffAttendanceCsv.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/staff/StaffRecord.h"
#include "core/utils/CsvCell.h"
#include "core/utils/CsvImportTable.h"
#include "core/utils/CsvWriter.h"

#include <algorithm>

using RecordFields::fieldText;

namespace StaffAttendanceCsv {

namespace {

// The values index the list in columns() and the table's positions, so both orders must change
// together.
enum Column { Code, Name, Department, Designation, Date, Status, CheckIn, CheckOut, Remarks };

// The sample's columns in its order (Department and Designation are not read), with the other
// names each column is known by.
const std::vector<CsvImportTable::Column>& columns() {
    static const std::vector<CsvImportTable::Column> all{
        {QStringLiteral("Employee ID"), {"Emp ID", "Staff Code", "Code", "Staff ID", "ID"}},
        {QStringLiteral("Staff Name"), {"Name", "Staff", "Employee Name", "Full Name"}},
        {QStringLiteral("Department")},
        {QStringLiteral("Designation")},
        {QStringLiteral("Date"), {"Attendance Date"}},
        {QStringLiteral("Status"), {"Attendance Status", "Attendance"}, true},
        {QStringLiteral("Check In"), {"In Time", "Time In", "In"}},
        {QStringLiteral("Check Out"), {"Out Time", "Time Out", "Out"}},
        {QStringLiteral("Remarks"), {"Remark", "Note", "Notes"}}};
    return all;
}

} // namespace

QString normalStatus(const QString& text) {
    // Case and outer spaces do not matter: " hd " and "Half-Day" both give "Half-Day". An empty
    // answer is how parse() and shownMark() learn that the text is unknown.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("p") || t == QLatin1String("present"))
        return QStringLiteral("Present");
    if (t == QLatin1String("a") || t == QLatin1String("absent"))
        return QStringLiteral("Absent");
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

ImportRows rows(const QString& text, const QString& date, bool updateExisting) {
    // `problems` is not passed on; `left` holds the same rows with the line number kept apart from
    // the reason.
    Plan plan = parse(text, date, updateExisting);
    return {std::move(plan.records), std::move(plan.lines), std::move(plan.left), std::move(plan.error)};
}

QString markOf(const QString& status) {
    if (status == QLatin1String("Absent"))
        return QStringLiteral("A");
    if (status == QLatin1String("Late"))
        return QStringLiteral("L");
    if (status == QLatin1String("Half-Day"))
        return QStringLiteral("HD");
    if (status == QLatin1String("On Leave"))
        return QStringLiteral("OL");
    // Every other text ends here, an empty one included, so a caller must rule out an unknown
    // status before asking for its mark.
    return QStringLiteral("P");
}

Plan parse(const QString& text, const QString& date, bool updateExisting) {
    Plan plan;
    const CsvImportTable table = CsvImportTable::read(text, columns());
    plan.error = table.error;
    // Either column is enough, so neither is flagged as required in columns() and the pair is
    // checked here. A negative position means the header does not name the column. A text without
    // a header is read by position and passes.
    if (table.header && plan.error.isEmpty() && table.positions[Code] < 0 && table.positions[Name] < 0)
        plan.error = QStringLiteral("The header line lacks the column Employee ID or Staff Name. Nothing was "
                                    "imported.");
    if (!plan.error.isEmpty())
        return plan;
    for (const CsvImportTable::Row& row : table.rows) {
        const QString code = row.text(Code);
        const QString name = row.text(Name);
        // Fills both lists in one step so they name the same rows. Each caller follows it with
        // `continue`, so a row is reported once, with the first reason found.
        const auto problem = [&](const QString& reason) {
            plan.problems << QStringLiteral("Line %1: ").arg(row.line) + reason;
            plan.left.push_back({row.line, reason});
        };
        if (code.isEmpty() && name.isEmpty()) {
            problem(QStringLiteral("no staff code or name"));
            continue;
        }
        const QString given = row.text(Status);
        const QString status = normalStatus(given);
        if (status.isEmpty()) {
            // A blank cell and an unknown word both normalise to empty; the cell's own text tells
            // them apart.
            problem(given.isEmpty() ? QStringLiteral("no status")
                                    : QStringLiteral("unknown status \"") + given + QLatin1Char('"'));
            continue;
        }
        const QString own = row.text(Date);
        if (!own.isEmpty() && !CsvCell::date(own)) {
            problem(CsvCell::dateReason(QStringLiteral("Date")));
            continue;
        }
        Json record = Json::object();
        record["staff_code"] = toStd(code);
        record["staff_name"] = toStd(name);
        record["status"] = toStd(status);
        record["check_in"] = toStd(row.text(CheckIn));
        record["check_out"] = toStd(row.text(CheckOut));
        // A row's own date wins over the date given for the import, so one sheet can cover several
        // days.
        record["date"] = toStd(own.isEmpty() ? date : own);
        record["remarks"] = toStd(row.text(Remarks));
        if (updateExisting) {
            // A blank cell leaves what the server holds for that mark.
            QStringList blank;
            // These three are the cells that may be left out of an update; code, name, status and
            // date are in the record in either mode.
            for (const auto& [column, key] : {std::pair<int, const char*>{CheckIn, "check_in"},
                                              {CheckOut, "check_out"},
                                              {Remarks, "remarks"}})
                if (row.text(column).isEmpty())
                    blank << QLatin1String(key);
            CsvImportTable::dropBlank(record, blank);
        }
        // Records and lines grow together: lines[i] is the source line of records[i], also after
        // rows were left out.
        plan.records.push_back(std::move(record));
        plan.lines.push_back(row.line);
    }
    return plan;
}

QString registerKey(const Json& record, int position) {
    const QString id = Record::idOf(record);
    // The "#" keeps a position apart from an id: position 3 gives "#3", which does not clash with
    // the id "3". Such a key holds only while the list keeps its order.
    return id.isEmpty() ? QStringLiteral("#") + QString::number(position) : id;
}

namespace {

// An active record with a code or a name: one "mark all present" sends.
bool markedByAllPresent(const Json& record) {
    // Shared by markAllPresent() and allPresent(), so the marks shown and the records sent cover
    // the same staff.
    return record.is_object() && StaffRecord::isActive(record) &&
           !(fieldText(record, {"employee_id"}, QString()).isEmpty() &&
             fieldText(record, {"name"}, QString()).isEmpty());
}

// Must equal what markOf() gives for "Present"; undoMarkAll() also compares with it to see whether
// a mark was changed.
const QString kStaffPresentMark = QStringLiteral("P");

} // namespace

QString shownMark(const Json& record, int position, const QMap<QString, QString>& marks) {
    const auto made = marks.constFind(registerKey(record, position));
    if (made != marks.constEnd())
        return *made;
    const QString held = normalStatus(fieldText(record, {"today_attendance"}, QString()));
    // markOf() turns an empty status into "P", so without this test a member with no mark yet
    // would show as present.
    return held.isEmpty() ? QString() : markOf(held);
}

QMap<QString, QString> markAllPresent(const Json& staff, QMap<QString, QString>& marks) {
    QMap<QString, QString> before;
    if (!staff.is_array())
        return before;
    for (std::size_t i = 0; i < staff.size(); ++i) {
        if (!markedByAllPresent(staff[i]))
            continue;
        // The index counts the skipped records too, as in marksAfterImport(); numbering only the
        // marked ones would give records without an id other keys.
        const QString key = registerKey(staff[i], static_cast<int>(i));
        // Two records can share a key. Only the first visit saves the old mark; the second would
        // read the "P" just set, and undo would then restore that.
        if (!before.contains(key))
            before.insert(key, marks.value(key));
        marks[key] = kStaffPresentMark;
    }
    return before;
}

void undoMarkAll(QMap<QString, QString>& marks, const QMap<QString, QString>& before) {
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const auto now = marks.find(it.key());
        if (now == marks.end() || *now != kStaffPresentMark)
            continue; // marked again since
        // An empty old value means the key was absent, so it is removed and shownMark() falls back
        // to the server's mark. An old "L" is simply put back.
        if (it.value().isEmpty())
            marks.erase(now);
        else
            *now = it.value();
    }
}

Json allPresent(const Json& staff, const QString& date) {
    Json records = Json::array();
    if (!staff.is_array())
        return records;
    for (const Json& r : staff) {
        if (!markedByAllPresent(r))
            continue;
        const QString code = fieldText(r, {"employee_id"}, QString());
        const QString name = fieldText(r, {"name"}, QString());
        records.push_back(Json{{"staff_code", toStd(code)},
                               {"staff_name", toStd(name)},
                               {"status", "Present"},
                               {"check_in", ""},
                               {"check_out", ""},
                               {"date", toStd(date)},
                               {"remarks", ""}});
    }
    return records;
}

QMap<QString, QString> marksAfterImport(const Json& records, const Json& staff) {
    QMap<QString, QString> marks;
    if (!records.is_array() || !staff.is_array())
        return marks;
    // Rows are applied in order, so for a member listed twice, first Absent and then Late, the
    // later mark "L" stays.
    for (const Json& row : records) {
        const QString code = fieldText(row, {"staff_code"}, QString()).trimmed().toUpper();
        const QString name = fieldText(row, {"staff_name"}, QString()).trimmed().toLower();
        const QString mark = markOf(fieldText(row, {"status"}, QString()));
        for (std::size_t i = 0; i < staff.size(); ++i) {
            const Json& r = staff[i];
            if (!r.is_object())
                continue;
            // Either match is enough, so a row with only a code or only a name still finds its
            // record. The tests for empty keep a blank cell from matching a record whose own field
            // is blank. Codes compare in upper case and names in lower case: "stf-001" finds
            // "STF-001".
            const bool byCode =
                !code.isEmpty() && code == fieldText(r, {"employee_id"}, QString()).trimmed().toUpper();
            const bool byName =
                !name.isEmpty() && name == fieldText(r, {"name"}, QString()).trimmed().toLower();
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
    // arg() applies to the rows, not to `head`, and replaces each %1, so all four rows carry the
    // same date.
    return head +
           QStringLiteral("\nSTF-001,Dovrin Drusk,Teaching,Math Teacher,%1,Present,08:45 AM,04:30 PM,"
                          "\nSTF-002,Vessa Lusko,Administration,Accountant,%1,Late,09:30 AM,05:00 PM,"
                          "Traffic delay"
                          "\nSTF-003,Tormik Quonn,Teaching,Science Teacher,%1,Absent,,,Sick leave"
                          "\nSTF-004,Yelva Varlo,Support,Librarian,%1,On Leave,,,Approved casual leave")
               .arg(date);
}

QString exportCsv(const Json& staff, const QString& date) {
    // The order differs from the sample's, with Date first. parse() can read an export back
    // because columns() knows "In Time" and "Out Time" as other names, so the header line has to
    // stay.
    CsvWriter csv({QStringLiteral("Date"), QStringLiteral("Employee ID"), QStringLiteral("Staff Name"),
                   QStringLiteral("Department"), QStringLiteral("Designation"), QStringLiteral("Status"),
                   QStringLiteral("In Time"), QStringLiteral("Out Time"), QStringLiteral("Remarks")},
                  CsvWriter::Header::Plain);
    if (!staff.is_array())
        return csv.text();
    for (const Json& r : staff) {
        if (!r.is_object())
            continue;
        // The status is written as the record holds it, not normalised. Times and remarks are not
        // taken from the record, so their cells are empty.
        csv.addRow(
            QStringList{date, fieldText(r, {"employee_id"}, QString()), fieldText(r, {"name"}, QString()),
                        fieldText(r, {"department"}, QString()), fieldText(r, {"designation"}, QString()),
                        fieldText(r, {"today_attendance"}, QString()), QString(), QString(), QString()});
    }
    return csv.text();
}

} // namespace StaffAttendanceCsv
