#include "screens/fees/FeesCsvActions.h"

#include "core/fees/FeesCsvExport.h"
#include "core/fees/FeesCsvImport.h"
#include "core/result/OutcomeText.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/FinanceViewStore.h"
#include "providers/school_data/StudentsStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

using A = FeesPages::Action;

namespace FeesCsvActions {

AppModalDialog* showPreview(QWidget* context, int count, const QString& csv, const QString& label,
                            const QString& subtitle, const QString& title) {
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

AppModalDialog* preview(QWidget* context, const FeesCsvExport::Export& e) {
    return showPreview(context, e.count, e.csv, e.label, e.summary, e.title);
}

using Kind = FeesCsvImport::Kind;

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
    QPointer<QWidget> where(context);
    CsvImportDialog::Options o;
    o.context = context;
    o.title = texts.title;
    o.subtitle = texts.subtitle;
    o.confirmText = texts.confirm;
    o.templateHeading = QStringLiteral("Need a sample CSV template?");
    o.templateText = texts.templateText;
    o.onSample = [where, kind, copied = texts.copiedNotice](QPlainTextEdit* area) {
        const QString typed = kind == Kind::FeeDurations ? area->toPlainText() : QString();
        const QString text = typed.isEmpty() ? FeesCsvImport::templateText(kind) : typed;
        QApplication::clipboard()->setText(text);
        if (where)
            AppToast::show(where, copied);
    };
    o.areaLabel = texts.fieldLabel;
    o.placeholder = texts.hint;
    o.sampleRows = texts.sample;
    o.initialText = text; // a refused import's text, kept
    o.areaLines = 7;
    o.updateText = texts.checkLabel;
    o.guideHeading = QStringLiteral("Column Guide");
    auto* guide = PageParts::wrappedLabel(FeesCsvImport::columnGuide(kind), 11, QFont::Normal,
                                          QStringLiteral("slate600"));
    guide->setObjectName(QStringLiteral("feesImportGuide"));
    o.guide = guide;
    o.onImport = [s, where, kind](QString text, bool update) {
        if (!where)
            return;
        // Nothing sent or refused: the user gets the text back to mend it.
        const auto failed = [s, where, kind, text](const QString& message) {
            if (!where)
                return;
            AppModalDialog* again = showImport(where, *s, kind, text);
            AppToast::showWhole(again ? static_cast<QWidget*>(again) : where.data(), message,
                                AppToast::Kind::Error, ImportOutcome::readingMs(message));
        };
        const FeesCsvImport::Result read = FeesCsvImport::read(kind, text, update);
        const FeesCsvImport::Dialog& t = FeesCsvImport::dialog(kind);
        const std::vector<CsvImportTable::Skipped> skipped = FeesCsvImport::leftOut(read.skipped);
        if (read.records.empty() && !read.skipped.empty()) {
            failed(OutcomeText::joined(QStringLiteral("Nothing was imported."),
                                       ImportOutcome::leftText(skipped, 0)));
            return;
        }
        if (!read.error.isEmpty()) {
            failed(read.error);
            return;
        }
        if (read.records.empty()) {
            failed(t.noRows);
            return;
        }
        const int count = static_cast<int>(read.records.size());
        QCoro::connect(sendImport(s, kind, read.records, update), where.data(),
                       [where, kind, count, skipped, lines = read.lines, failed,
                        failure = t.failure](const ImportResult& result) {
                           if (!where)
                               return;
                           ImportOutcome::Words words = importWords(kind);
                           words.done = FeesCsvImport::successText(kind, result.accepted.value_or(count));
                           words.failure = failure;
                           const ImportOutcome outcome =
                               ImportOutcome::of(ImportOutcome::tally(result, lines, skipped), words);
                           // A refused request gives the text back to mend; the rest is told.
                           if (result.result.isRefused())
                               failed(outcome.text);
                           else
                               OutcomeToast::show(where, outcome);
                       });
    };
    return CsvImportDialog::show(o);
}

bool run(FeesPages::Action action, SchoolDataProvider& store, QWidget* context) {
    switch (action) {
    case A::ExportFeeTypes:
        preview(context, FeesCsvExport::feeTypes(*store.fees().feeTypes()));
        return true;
    case A::ExportFeeDurations:
        preview(context, FeesCsvExport::feeDurations(*store.fees().feeDurations()));
        return true;
    case A::ExportFeeStructures:
        preview(context, FeesCsvExport::feeStructures(
                             *store.fees().feeStructures(),
                             FeeNameResolver(*store.academics().classes(), *store.academics().sections(),
                                             *store.fees().feeTypes(), *store.fees().feeDurations())));
        return true;
    case A::ExportFeeCollections:
        preview(context, FeesCsvExport::feeCollections(*store.fees().feeCollections()));
        return true;
    case A::ExportPendingFees:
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
