#pragma once

#include "core/json/Json.h"
#include "core/staff/StaffCsvRecords.h"

#include <QString>

#include <vector>

class AppModalDialog;
class QPlainTextEdit;
class QWidget;
class SchoolDataProvider;

// The staff directory's CSV on screen: the import dialog, the sample file and the export preview
// (the records are read and written by core/staff/StaffCsvRecords).
namespace StaffCsv {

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
