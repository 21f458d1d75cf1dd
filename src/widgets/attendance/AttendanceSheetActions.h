#pragma once

#include "print/DocumentPrinter.h"

#include <QDate>
#include <QString>

class AppModalDialog;
class AttendanceSummary;
class DailyRegisterPanel;
class ReportPanel;
class SchoolDataProvider;

// The attendance pages' header actions: the attendance sheet's import (a chosen file or pasted
// text, saved day by day through the store) and export (the day's sheet written as a CSV file),
// and the printed register. The two screens differ only in their Texts.
namespace AttendanceSheetActions {

struct Texts {
    QString importTitle;
    QString importSubtitle;
    QString importConfirm;
    QString importAreaLabel;
    QString importPlaceholder;
    bool importDateField = false; // a "Target / Fallback Date *" field for rows without a date
    QString exportTitle;
    QString exportSubtitle;
    bool exportAllEntries = false;     // "All Classes" and "All Sections" can be chosen
    bool exportSectionCleared = false; // a new class clears the section (else its first section)
    QString exportDateLabel;
    QString exportDateFormat;
    bool exportNamesClass = false; // the confirmation names "Class #<id>"
    bool registerDialog = false;   // "Print / Export PDF" first shows the register's summary
};

const Texts& attendanceScreenTexts();
const Texts& studentsTabTexts();

// Where exported sheets are written (default: the user's downloads folder); for tests.
void setSheetFolder(const QString& folder);

// Opens the import dialog; `text` and `date` are a refused import's, shown again.
AppModalDialog* importSheet(DailyRegisterPanel* panel, SchoolDataProvider& store, const Texts& texts,
                            const QString& text = {}, QDate date = {});
void exportSheet(DailyRegisterPanel* panel, SchoolDataProvider& store, const Texts& texts);
// Prints the register shown through the print dialog (which also saves a PDF), headed by the
// school, the session, the days, the class and the section; the students tab first shows its
// summary in a dialog.
void printRegister(ReportPanel* panel, SchoolDataProvider& store, const Texts& texts);
// The register as printed under `about` (its school, title, session, period and filters): a row per
// student, the totals under the table, landscape.
DocumentPrinter::Register registerDocument(const AttendanceSummary& summary, DocumentPrinter::Heading about);

} // namespace AttendanceSheetActions
