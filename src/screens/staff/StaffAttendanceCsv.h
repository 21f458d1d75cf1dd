#pragma once

#include "core/json/Json.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The staff attendance sheet: reading an import, the marks it leaves in the register and the
// attendance export of the cached staff.
namespace StaffAttendanceCsv {

struct Plan {
    Json records =
        Json::array(); // {"staff_code", "staff_name", "status", "check_in", "check_out", "date", "remarks"}
    QStringList problems; // one line per row left out for its status
};

// Reads `text` with the shared CSV reader. A first line whose cells name a known column is a
// header; otherwise cells are read by position (code, name, -, -, date, status, in, out,
// remarks). Rows without a code and a name are dropped; a row whose status is empty or unknown
// is left out and reported. A row without a date of its own takes `date`.
Plan parse(const QString& text, const QString& date);
// "Present", "Absent", "Late", "Half-Day" or "On Leave" for a status text; empty when unknown.
QString normalStatus(const QString& text);
// The register code of a sent status: "P", "A", "L", "HD" or "OL".
QString markOf(const QString& status);
// The register marks an accepted import leaves: by the matching records' register key.
QMap<QString, QString> marksAfterImport(const Json& records, const Json& staff);
// The key the register keeps a record's mark under: its id as text, else its position.
QString registerKey(const Json& record, int position);

// The sample sheet for `date`.
QString sample(const QString& date);
// One line per staff record; `date` is "yyyy-MM-dd"; unknown values are empty cells.
QString exportCsv(const Json& staff, const QString& date);

} // namespace StaffAttendanceCsv
