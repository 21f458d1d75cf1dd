#pragma once

#include "core/json/Json.h"

#include <QString>

#include <vector>

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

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

// Writes `text` as `fileName` into the user's Downloads folder when that folder exists; true
// when written.
bool writeSample(const QString& fileName, const QString& text);

AppModalDialog* exportDirectory(QWidget* context, const std::vector<Json>& rows);
AppModalDialog* showStaffImport(QWidget* context, SchoolDataProvider& store);

} // namespace StaffCsv
