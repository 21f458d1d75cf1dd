/*
 * Joins the CSV dialog to an import run and decides where the outcome is told. show() puts its own
 * callback into the dialog's options, so a confirm starts run(), which waits for the import steps
 * and then either reopens the dialog with the text or shows a toast over the page. The page is
 * held by a weak pointer, since it can be destroyed while the import is waiting.
 */
#include "widgets/forms/CsvImportFlow.h"

#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"

namespace {

bool givenBack(CsvImportFlow::GiveBack giveBack, const ImportFlow::Result& result) {
    switch (giveBack) {
    case CsvImportFlow::GiveBack::Never:
        return false;
    case CsvImportFlow::GiveBack::Unsent:
        return !result.sent;
    case CsvImportFlow::GiveBack::Refused:
        // A request that was sent and then refused as a whole is given back here, but not under
        // Unsent.
        return !result.sent || result.refused;
    case CsvImportFlow::GiveBack::Failed:
        return result.outcome.kind == ImportOutcome::Kind::Failure;
    }
    return false;
}

} // namespace

AppModalDialog* CsvImportFlow::show(Options options) {
    QPointer<QWidget> context(options.dialog.context);
    options.dialog.onImport = [context, steps = options.steps, giveBack = options.giveBack,
                               reopen = options.reopen](QString text, bool updateExisting) {
        if (context)
            QCoro::connect(run(context, steps, giveBack, reopen, std::move(text), updateExisting),
                           context.data(), [] {});
    };
    return CsvImportDialog::show(options.dialog);
}

// The parameters are taken by value because the coroutine goes on after the callback that started
// it has returned.
QCoro::Task<void> CsvImportFlow::run(QPointer<QWidget> context, ImportFlow::Steps steps, GiveBack giveBack,
                                     std::function<AppModalDialog*(const QString& text)> reopen, QString text,
                                     bool updateExisting) {
    // The text is not moved in, as reopen may still need it below.
    const ImportFlow::Result result = co_await ImportFlow::run(std::move(steps), text, updateExisting);
    if (!context)
        co_return;
    if (reopen && givenBack(giveBack, result)) {
        // The user gets the text back to mend it, with the reason over the dialog.
        AppModalDialog* again = reopen(text);
        const QString& message = result.outcome.text;
        AppToast::showWhole(again ? static_cast<QWidget*>(again) : context.data(), message,
                            AppToast::Kind::Error, ImportOutcome::readingMs(message));
        co_return;
    }
    OutcomeToast::show(context, result.outcome);
}
