#pragma once

#include "core/json/Json.h"
#include "core/result/ImportRows.h"

#include <QString>

#include <vector>

class AppModalDialog;
class QPlainTextEdit;
class QWidget;
class SchoolDataProvider;

// The staff directory's CSV: the import of staff records and the export of the listed staff.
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

// Writes `text` as `fileName` into the user's Downloads folder (or the folder set for tests).
// Answers "" when written, else where it could not be written and why.
QString writeSample(const QString& fileName, const QString& text);
// The folder samples are written to instead of Downloads; empty: Downloads again.
void setSampleFolder(const QString& folder);
// Writes the sample, copies it, puts it into `area` and tells `where` (when set): "<label>
// downloaded & loaded into file chooser!" only when the file was written, else why it was not.
void offerSample(QWidget* where, QPlainTextEdit* area, const QString& fileName, const QString& text,
                 const QString& label);

AppModalDialog* exportDirectory(QWidget* context, const std::vector<Json>& rows);
// `text` is a refused import's text, given back.
AppModalDialog* showStaffImport(QWidget* context, SchoolDataProvider& store, const QString& text = QString());

} // namespace StaffCsv
