#pragma once

#include "core/json/Json.h"
#include "core/result/ImportRows.h"

#include <QString>

#include <vector>

// The staff directory's CSV records: the rows of an import and the directory export.
namespace StaffCsv {

using Import = ImportRows;
// The records of a staff CSV text, its columns read by the names of its header (the sample's or
// the directory export's) or, without one, by the sample's order: name, father's or husband's
// name, mobile, alternate mobile, e-mail, address, designation, department, joining date,
// salary, qualification, status. A row needs a name and a mobile number of at least 10 digits;
// a joining date is a real yyyy-MM-dd day, a salary rupees with at most two decimals (0 when
// blank), a status Active or Inactive (Active when blank). Other rows are refused with their
// line and reason. With `updateExisting` the members of blank cells are not sent.
Import readStaff(const QString& text, bool updateExisting = false);
// The records readStaff() accepts.
Json parseStaff(const QString& text);
// The sample import file: a header line and two records, lines joined by line feeds.
QString staffSample();
// The directory export of `rows`: unknown values are empty cells, dates "yyyy-MM-dd".
QString directoryCsv(const std::vector<Json>& rows);

} // namespace StaffCsv
