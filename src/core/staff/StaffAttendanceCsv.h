#pragma once

#include "core/json/Json.h"
#include "core/result/ImportRows.h"
#include "core/utils/CsvImportTable.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The staff attendance sheet: reading an import, the marks it leaves in the register and the
// attendance export of the cached staff.
namespace StaffAttendanceCsv {

struct Plan {
    Json records =
        Json::array(); // {"staff_code", "staff_name", "status", "check_in", "check_out", "date", "remarks"}
    QStringList problems;                      // one line per row left out, with its line and reason
    std::vector<CsvImportTable::Skipped> left; // the same rows left out, as the shared outcome lists them
    std::vector<int> lines;                    // the line of the text each record comes from
    QString error;                             // the whole text is refused; nothing is sent
};

// Reads `text` by the names of its header (the sample's, the export's or the usual other
// names) or, without one, by the sample's order (code, name, -, -, date, status, in, out,
// remarks). A header needs a Status column and a code or name column. A row without a code and
// a name, with an empty or unknown status, or with a date that is not a real yyyy-MM-dd day
// within the school's dates is left out and reported. A row without a date of its own takes
// `date`.
// With `updateExisting` the check-in, check-out and remarks of blank cells are not sent.
Plan parse(const QString& text, const QString& date, bool updateExisting = false);
// parse() as the import flow takes it.
ImportRows rows(const QString& text, const QString& date, bool updateExisting);
// "Present", "Absent", "Late", "Half-Day" or "On Leave" for a status text; empty when unknown.
QString normalStatus(const QString& text);
// The register code of a sent status: "P", "A", "L", "HD" or "OL".
QString markOf(const QString& status);
// The register marks an accepted import leaves: by the matching records' register key.
QMap<QString, QString> marksAfterImport(const Json& records, const Json& staff);
// The key the register keeps a record's mark under: its id as text, else its position.
QString registerKey(const Json& record, int position);
// The records "mark all present" sends for `date` ("yyyy-MM-dd"): one per active staff record
// that has a code or a name, as Present, without times or remarks.
Json allPresent(const Json& staff, const QString& date);
// The mark the register shows for `record`: the one made on this screen (`marks`), else the
// server's "today_attendance" as a code, else "" (no chip chosen).
QString shownMark(const Json& record, int position, const QMap<QString, QString>& marks);
// Marks present, in `marks`, the records allPresent() sends; answers what each key it set held
// before ("" for no mark), for undoMarkAll().
QMap<QString, QString> markAllPresent(const Json& staff, QMap<QString, QString>& marks);
// Puts back the marks `before` names (from markAllPresent), on keys still marked present.
void undoMarkAll(QMap<QString, QString>& marks, const QMap<QString, QString>& before);

// The sample sheet for `date`.
QString sample(const QString& date);
// One line per staff record; `date` is "yyyy-MM-dd"; unknown values are empty cells.
QString exportCsv(const Json& staff, const QString& date);

} // namespace StaffAttendanceCsv
