/*
 * Handles the staff directory's CSV on screen: handing out samples, previewing an export and
 * running the import dialog. offerSample() saves through writeSample() and then fills the
 * clipboard and the editor whatever came of the file; the attendance page uses it as well.
 * showStaffImport() sets up a CsvImportFlow that reads with readStaff, sends through the staff
 * store and can open the dialog again with the text given back. The only shared state is the
 * sample folder.
 */
#include "screens/staff/StaffCsv.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/CsvImportFlow.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardPaths>

namespace StaffCsv {

namespace {

const QString kStaffImportFailed = QStringLiteral("Staff import failed");

// Returns a reference so that setSampleFolder() can assign through it. While it is empty,
// writeSample() uses Downloads.
QString& sampleFolder() {
    static QString folder;
    return folder;
}

} // namespace

void setSampleFolder(const QString& folder) {
    sampleFolder() = folder;
}

QString writeSample(const QString& fileName, const QString& text) {
    const QString folder = sampleFolder().isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                               : sampleFolder();
    if (folder.isEmpty())
        return QStringLiteral("It could not be saved: this computer has no Downloads folder.");
    const QString path = QDir(folder).filePath(fileName);
    // A missing folder is reported, not created.
    if (!QDir(folder).exists())
        return QStringLiteral("It could not be saved to ") + path +
               QStringLiteral(": the folder does not exist.");
    QFile file(path);
    // Writes are buffered, so a full disk may only show up at flush(); without that test a failed
    // save could be reported as done. Truncate replaces an earlier sample of the same name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 ||
        !file.flush())
        return QStringLiteral("It could not be saved to ") + path + QStringLiteral(": ") +
               file.errorString() + u'.';
    // Empty means success, which is what offerSample() tests for.
    return {};
}

void offerSample(QWidget* where, QPlainTextEdit* area, const QString& fileName, const QString& text,
                 const QString& label) {
    const QString failure = writeSample(fileName, text);
    // Done even when the file could not be written, so the user still gets the sample. Whatever
    // `area` held is replaced.
    QApplication::clipboard()->setText(text);
    area->setPlainText(text);
    if (!where)
        return;
    if (failure.isEmpty())
        AppToast::show(where, label + QStringLiteral(" downloaded & loaded into file chooser!"),
                       AppToast::Kind::Info);
    else
        AppToast::show(where, label + QStringLiteral(" loaded into the editor. ") + failure,
                       AppToast::Kind::Error);
}

AppModalDialog* exportDirectory(QWidget* context, const std::vector<Json>& rows) {
    const QString csv = directoryCsv(rows);
    TextPreviewDialog::Options o;
    o.context = context;
    o.name = QStringLiteral("exportStaffCsv");
    o.title = QStringLiteral("Export Staff Directory to CSV");
    o.subtitle =
        QString::number(rows.size()) + QStringLiteral(" staff records exported (1:1 website schema)");
    o.notice = QStringLiteral("Staff directory CSV has been generated and copied to clipboard!");
    // The column count is fixed text and has to follow directoryCsv() when its columns change.
    o.caption = QStringLiteral("CSV Content Preview (13 Columns):");
    o.text = csv;
    // The preview is cut to keep it short: of a CSV of 4000 characters the first 1500 are shown,
    // while `text` carries all of them.
    o.shown = csv.left(1500);
    // The notice above already says the CSV was copied, so this has to stay on for it to be true.
    o.copyOnOpen = true;
    o.closeOnConfirm = false;
    o.copiedNotice = QStringLiteral("Staff directory CSV copied to clipboard!");
    o.maxWidth = 540;
    return TextPreviewDialog::show(o);
}

AppModalDialog* showStaffImport(QWidget* context, SchoolDataProvider& store, const QString& text) {
    // The callbacks below run after this function has returned, so they hold the store by pointer
    // and the context by QPointer. The store has to outlive the dialog.
    SchoolDataProvider* s = &store;
    QPointer<QWidget> where(context);
    CsvImportFlow::Options o;
    o.dialog.context = context;
    o.dialog.title = QStringLiteral("Import Staff via CSV");
    o.dialog.confirmText = QStringLiteral("Upload & Import");
    o.dialog.maxWidth = 540;
    o.dialog.templateHeading = QStringLiteral("Need a sample CSV template?");
    o.dialog.templateText = QStringLiteral(
        "Upload a CSV file containing staff records. Unique mobile and email are required for each member.");
    o.dialog.onSample = [where](QPlainTextEdit* area) {
        offerSample(where, area, QStringLiteral("staff_import_sample.csv"), staffSample(),
                    QStringLiteral("Sample CSV template"));
    };
    o.dialog.placeholder = QStringLiteral("Paste or edit staff CSV rows here...");
    o.dialog.fieldNote = QStringLiteral("Supported format: .csv. Ensure columns match the sample template.");
    o.dialog.updateText = QStringLiteral(
        "Update existing staff record if a member with matching mobile or email already exists.");
    o.dialog.initialText = text; // a refused text, given back to mend
    o.steps.read = &readStaff;
    o.steps.send = ImportFlow::counted(
        [s](Json records, bool update) { return s->staff().importStaffCounted(std::move(records), update); });
    o.steps.words = {QStringLiteral("staff record"), QStringLiteral("staff records"), {}, kStaffImportFailed};
    o.steps.done = [](int count) -> QString {
        return QStringLiteral("Successfully imported ") + QString::number(count) +
               QStringLiteral(" staff records!");
    };
    o.steps.noRows = QStringLiteral("Please select a valid CSV file with staff records before importing.");
    o.giveBack = CsvImportFlow::GiveBack::Unsent;
    // Opens a fresh dialog through this same function with the given text as its initial text.
    // When the context widget is gone there is nothing to open it on, and the answer is null.
    o.reopen = [s, where](const QString& given) {
        return where ? showStaffImport(where, *s, given) : nullptr;
    };
    return CsvImportFlow::show(std::move(o));
}

} // namespace StaffCsv
