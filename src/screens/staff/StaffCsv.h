#pragma once

#include "core/json/Json.h"

#include <QString>

#include <vector>

class AppModalDialog;
class QPlainTextEdit;
class QWidget;
class SchoolDataProvider;

// The staff directory's CSV: the import of staff records and the export of the listed staff.
namespace StaffCsv {

// The records of a staff CSV text: twelve cells by position (name, father's or husband's name,
// mobile, alternate mobile, e-mail, address, designation, department, joining date, salary,
// qualification, status); a first line that mentions "name", "mobile" or "designation" is a
// header. Lines without a name or a mobile number are dropped.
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
AppModalDialog* showStaffImport(QWidget* context, SchoolDataProvider& store);

} // namespace StaffCsv
