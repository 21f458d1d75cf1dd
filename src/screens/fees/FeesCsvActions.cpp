/*
 * Turns the fees screen's export and import actions into CSV dialogs. run() picks the list:
 * exports build their text from the store's current data and go through preview() to
 * showPreview(), while imports go to showImport(). That one fills a flow with callbacks that parse
 * the text, send the records, word the result and open the dialog again with the user's text.
 * Nothing is kept here between calls; the callbacks hold a plain pointer to the store, which must
 * outlive them.
 */
#include "screens/fees/FeesCsvActions.h"

#include "core/fees/FeesCsvExport.h"
#include "core/fees/FeesCsvImport.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/FinanceViewStore.h"
#include "providers/school_data/StudentsStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/CsvImportFlow.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

using A = FeesPages::Action;

namespace FeesCsvActions {

AppModalDialog* showPreview(QWidget* context, int count, const QString& csv, const QString& label,
                            const QString& subtitle, const QString& title) {
    // Filled only as far as the two notices below need it, so that their wording comes from the
    // same place as the export itself.
    FeesCsvExport::Export e;
    e.csv = csv;
    e.count = count;
    e.label = label;
    TextPreviewDialog::Options o;
    o.context = context;
    o.name = QStringLiteral("exportCsv");
    o.title = title;
    o.subtitle = subtitle;
    o.icon = QStringLiteral("download");
    o.notice = FeesCsvExport::generatedText(e);
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = csv;
    // Only the displayed text is shortened; the option above holds the complete CSV.
    o.shown = FeesCsvExport::preview(csv);
    o.copyOnOpen = true;
    o.confirmText = QStringLiteral("Copy CSV");
    o.cancelText = QStringLiteral("Close");
    o.copyOnConfirm = true;
    o.closeOnConfirm = false;
    o.copiedNotice = FeesCsvExport::copiedText(e);
    return TextPreviewDialog::show(o);
}

namespace {

// Subtitle and title are neighbouring strings of the same type, so a swap would compile unnoticed:
// the summary goes first, then the title.
AppModalDialog* preview(QWidget* context, const FeesCsvExport::Export& e) {
    return showPreview(context, e.count, e.csv, e.label, e.summary, e.title);
}

using Kind = FeesCsvImport::Kind;

// Hands back the store's task without awaiting it. Structures leave the switch and use the final
// return, so a kind added later without its own case would be sent as fee structures.
QCoro::Task<ImportResult> sendImport(SchoolDataProvider* store, Kind kind, Json records, bool update) {
    switch (kind) {
    case Kind::FeeTypes:
        return store->fees().importFeeTypesCounted(std::move(records), update);
    case Kind::FeeDurations:
        return store->fees().importFeeDurationsCounted(std::move(records), update);
    case Kind::FeeStructures:
        break;
    }
    return store->fees().importFeeStructuresCounted(std::move(records), update);
}

// Singular first, then plural. Like sendImport(), it treats structures as the final case, so a new
// kind needs an entry in both.
ImportOutcome::Words importWords(Kind kind) {
    switch (kind) {
    case Kind::FeeTypes:
        return {QStringLiteral("fee type"), QStringLiteral("fee types")};
    case Kind::FeeDurations:
        return {QStringLiteral("fee duration"), QStringLiteral("fee durations")};
    case Kind::FeeStructures:
        break;
    }
    return {QStringLiteral("fee structure"), QStringLiteral("fee structures")};
}

} // namespace

AppModalDialog* showImport(QWidget* context, SchoolDataProvider& store, FeesCsvImport::Kind kind,
                           const QString& text) {
    const FeesCsvImport::Dialog& texts = FeesCsvImport::dialog(kind);
    SchoolDataProvider* s = &store;
    // Becomes null when the widget is destroyed, which the callbacks check because they may run
    // long after this call.
    QPointer<QWidget> where(context);
    CsvImportFlow::Options o;
    o.dialog.context = context;
    o.dialog.title = texts.title;
    o.dialog.subtitle = texts.subtitle;
    o.dialog.confirmText = texts.confirm;
    o.dialog.templateHeading = QStringLiteral("Need a sample CSV template?");
    o.dialog.templateText = texts.templateText;
    // Puts CSV text on the clipboard. Fee durations take what is in the text area, so the user's
    // changes are copied, and use the template when the area is empty; the other kinds take the
    // template whatever was typed. The notice is copied into the lambda, and is left out when the
    // context widget is gone.
    o.dialog.onSample = [where, kind, copied = texts.copiedNotice](QPlainTextEdit* area) {
        const QString typed = kind == Kind::FeeDurations ? area->toPlainText() : QString();
        const QString text = typed.isEmpty() ? FeesCsvImport::templateText(kind) : typed;
        QApplication::clipboard()->setText(text);
        if (where)
            AppToast::show(where, copied);
    };
    o.dialog.areaLabel = texts.fieldLabel;
    o.dialog.placeholder = texts.hint;
    o.dialog.sampleRows = texts.sample;
    o.dialog.initialText = text; // a refused import's text, kept
    o.dialog.areaLines = 7;
    o.dialog.updateText = texts.checkLabel;
    o.dialog.guideHeading = QStringLiteral("Column Guide");
    auto* guide = PageParts::wrappedLabel(FeesCsvImport::columnGuide(kind), 11, QFont::Normal,
                                          QStringLiteral("slate600"));
    guide->setObjectName(QStringLiteral("feesImportGuide"));
    o.dialog.guide = guide;
    o.steps.read = [s, kind](const QString& text, bool update) {
        // Structures name their fee type: one the school does not hold is told by line, not sent.
        const JsonPtr feeTypes = s->fees().feeTypes();
        return FeesCsvImport::rows(kind, text, update,
                                   kind == Kind::FeeStructures ? feeTypes.get() : nullptr);
    };
    o.steps.send = ImportFlow::counted(
        [s, kind](Json records, bool update) { return sendImport(s, kind, std::move(records), update); });
    o.steps.words = importWords(kind);
    // Must follow the assignment above, which replaces the whole value and would wipe out a
    // failure text set earlier.
    o.steps.words.failure = texts.failure;
    o.steps.done = [kind](int count) { return FeesCsvImport::successText(kind, count); };
    o.steps.noRows = texts.noRows;
    o.steps.noRowsLeftOut = QStringLiteral("Nothing was imported.");
    // Nothing sent or refused: the user gets the text back to mend it.
    o.giveBack = CsvImportFlow::GiveBack::Refused;
    // Goes through showImport() again, so the new dialog has the same callbacks and can be refused
    // and reopened any number of times. Without the context widget there is nothing to open it on,
    // and the answer is null.
    o.reopen = [s, where, kind](const QString& given) {
        return where ? showImport(where, *s, kind, given) : nullptr;
    };
    return CsvImportFlow::show(std::move(o));
}

// True means that the action belongs here, not that an import succeeded: the dialog is only opened
// and its result is not awaited. The lists are dereferenced directly, so the store must answer
// with non-null pointers.
bool run(FeesPages::Action action, SchoolDataProvider& store, QWidget* context) {
    switch (action) {
    case A::ExportFeeTypes:
        preview(context, FeesCsvExport::feeTypes(*store.fees().feeTypes()));
        return true;
    case A::ExportFeeDurations:
        preview(context, FeesCsvExport::feeDurations(*store.fees().feeDurations()));
        return true;
    case A::ExportFeeStructures:
        // Structures can refer to classes, sections, fee types and durations by id, so the export
        // needs all four lists to write names. The resolver is a temporary that lasts until the
        // preview call returns.
        preview(context, FeesCsvExport::feeStructures(
                             *store.fees().feeStructures(),
                             FeeNameResolver(*store.academics().classes(), *store.academics().sections(),
                                             *store.fees().feeTypes(), *store.fees().feeDurations())));
        return true;
    case A::ExportFeeCollections:
        preview(context, FeesCsvExport::feeCollections(*store.fees().feeCollections()));
        return true;
    case A::ExportPendingFees:
        // Built from the student records, not from a list in the fees store.
        preview(context, FeesCsvExport::pendingFees(*store.students().students()));
        return true;
    case A::ExportPaymentRequests:
        preview(context, FeesCsvExport::paymentRequests(*store.financeViews().paymentRequests()));
        return true;
    case A::ImportFeeTypes:
        showImport(context, store, Kind::FeeTypes);
        return true;
    case A::ImportFeeDurations:
        showImport(context, store, Kind::FeeDurations);
        return true;
    case A::ImportFeeStructures:
        showImport(context, store, Kind::FeeStructures);
        return true;
    default:
        return false;
    }
}

} // namespace FeesCsvActions
