#pragma once

#include "core/result/ImportFlow.h"
#include "widgets/forms/CsvImportDialog.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class AppModalDialog;

// The one CSV import of every module: the import dialog (a chosen file or pasted text, the
// "update existing" switch, the module's column guide), the module's row reader and store call run
// by ImportFlow, and the outcome told over the page by OutcomeToast: the server's counts, the lines
// left out by their file line, green only when every row went in. A module gives its dialog's
// texts, its reader (in core/<module>) and its store call:
//
//   CsvImportFlow::Options o;
//   o.dialog.context = page;
//   o.dialog.title = "Import Staff via CSV"; ...           // texts, sample, guide
//   o.steps.read = &StaffCsv::readStaff;                   // text -> ImportRows
//   o.steps.send = ImportFlow::counted([s](Json rows, bool update) { ... store call ... });
//   o.steps.words = {"staff record", "staff records", {}, "Staff import failed"};
//   o.giveBack = CsvImportFlow::GiveBack::Unsent;
//   o.reopen = [=](const QString& text) { return showStaffImport(page, store, text); };
//   CsvImportFlow::show(o);
class CsvImportFlow final {
public:
    CsvImportFlow() = delete;

    // When the dialog opens again with the user's text to mend, the reason over it.
    enum class GiveBack {
        Never,   // every outcome is told over the page
        Unsent,  // nothing was sent (a refused text, no row to send)
        Refused, // nothing was sent, or the server refused the request as a whole
        Failed,  // nothing went in
    };

    struct Options {
        CsvImportDialog::Options dialog; // its onImport is the flow's
        ImportFlow::Steps steps;
        GiveBack giveBack = GiveBack::Never;
        // Opens the dialog again with a text given back; needed unless giveBack is Never.
        std::function<AppModalDialog*(const QString& text)> reopen;
    };

    static AppModalDialog* show(Options options);

    // Runs a confirmed import and tells its outcome over `context` (or gives the text back).
    static QCoro::Task<void> run(QPointer<QWidget> context, ImportFlow::Steps steps, GiveBack giveBack,
                                 std::function<AppModalDialog*(const QString& text)> reopen, QString text,
                                 bool updateExisting);
};
