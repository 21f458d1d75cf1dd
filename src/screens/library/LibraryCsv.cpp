#include "screens/library/LibraryCsv.h"

#include "core/library/LibraryRecords.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/LibraryStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/CsvImportDialog.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/OutcomeToast.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace LibraryCsv {

namespace {

const QString kBookImportFailed = QStringLiteral("Book import failed");

struct ExportTexts {
    QString empty;
    QString label;
    QString title;
    QString subtitle; // after the count
};

AppModalDialog* preview(QWidget* context, const LibraryRecords::Export& e, const ExportTexts& t) {
    if (e.count == 0) {
        AppToast::show(context, t.empty, AppToast::Kind::Error);
        return nullptr;
    }
    TextPreviewDialog::Options o;
    o.context = context;
    o.name = QStringLiteral("exportCsv");
    o.title = t.title;
    o.subtitle = QString::number(e.count) + t.subtitle;
    o.icon = QStringLiteral("download");
    o.notice = t.label + QStringLiteral(" CSV generated and copied to clipboard (") +
               QString::number(e.count) + QStringLiteral(" entries)!");
    o.caption = QStringLiteral("CSV Content Preview:");
    o.text = e.csv;
    o.shown = e.csv.left(1500);
    o.copyOnOpen = true;
    o.closeOnConfirm = false;
    o.copiedNotice = t.label + QStringLiteral(" CSV copied to clipboard!");
    return TextPreviewDialog::show(o);
}

} // namespace

AppModalDialog* exportBooks(QWidget* context, const Json& books) {
    return preview(context, LibraryRecords::booksCsv(books),
                   {QStringLiteral("No books available to export."), QStringLiteral("Books Catalog"),
                    QStringLiteral("Export Books Catalog to CSV"),
                    QStringLiteral(" book records exported (11 columns)")});
}

AppModalDialog* exportIssues(QWidget* context, const Json& loans) {
    return preview(context, LibraryRecords::issuesCsv(loans),
                   {QStringLiteral("No issued book records available to export."),
                    QStringLiteral("Issued Books"), QStringLiteral("Export Issued Books Registry to CSV"),
                    QStringLiteral(" book borrow records exported")});
}

AppModalDialog* exportCategories(QWidget* context, const Json& categories) {
    return preview(context, LibraryRecords::categoriesCsv(categories),
                   {QStringLiteral("No categories available to export."), QStringLiteral("Book Categories"),
                    QStringLiteral("Export Book Categories to CSV"), QStringLiteral(" categories exported")});
}

AppModalDialog* importBooks(QWidget* context, SchoolDataProvider& store, const QString& text) {
    SchoolDataProvider* s = &store;
    QPointer<QWidget> where(context);
    CsvImportDialog::Options o;
    o.context = context;
    o.title = QStringLiteral("Import Books Catalog from CSV");
    o.subtitle = QStringLiteral("Bulk register books into library catalog (1:1 website parity)");
    o.confirmText = QStringLiteral("Import Books");
    o.templateHeading = QStringLiteral("Need a sample CSV format?");
    o.templateText = QStringLiteral("Download our pre-formatted books catalog template with sample rows.");
    o.onSample = [where](QPlainTextEdit*) {
        QApplication::clipboard()->setText(LibraryRecords::copiedTemplate());
        if (where)
            AppToast::show(where, QStringLiteral("Sample Books CSV template copied to clipboard!"),
                           AppToast::Kind::Info);
    };
    o.areaLabel = QStringLiteral("Paste CSV Lines (Header + Data):");
    o.placeholder = QStringLiteral("Book Number,Title,Edition,Author,Category,ISBN,Publisher,Rack Location,"
                                   "Total Copies,Status...");
    // The editor opens with the template (its rows are imported only when the user leaves them in),
    // or with a refused text given back to mend.
    o.initialText = text.isEmpty() ? LibraryRecords::importTemplate() : text;
    o.sampleIcon = QStringLiteral("content_copy");
    o.areaLines = 7;
    o.updateText = QStringLiteral("Update existing book record if book number or ISBN already exists.");
    o.onImport = [s, where](QString text, bool update) {
        if (!where)
            return;
        // Nothing sent: the user gets the text back with the reason.
        const auto refused = [s, where, text](const QString& message) {
            if (!where)
                return;
            AppModalDialog* again = importBooks(where, *s, text);
            AppToast::showWhole(again ? static_cast<QWidget*>(again) : where.data(), message,
                                AppToast::Kind::Error, ImportOutcome::readingMs(message));
        };
        const LibraryRecords::Import read = LibraryRecords::readBooks(text, *s->library().books(), update);
        if (!read.error.isEmpty()) {
            refused(read.error);
            return;
        }
        if (read.records.empty()) {
            refused(OutcomeText::joined(QStringLiteral("No valid book rows found in CSV (Title required)."),
                                        ImportOutcome::leftText(read.skipped, 0)));
            return;
        }
        const int count = static_cast<int>(read.records.size());
        QCoro::connect(
            s->library().importBooksCounted(read.records, update), where.data(),
            [where, count, lines = read.lines, skipped = read.skipped](const ImportResult& result) {
                if (!where)
                    return;
                const ImportOutcome::Words words{QStringLiteral("book"), QStringLiteral("books"),
                                                 QStringLiteral("Successfully imported ") +
                                                     QString::number(result.accepted.value_or(count)) +
                                                     QStringLiteral(" books into catalog!"),
                                                 kBookImportFailed};
                OutcomeToast::show(where,
                                   ImportOutcome::of(ImportOutcome::tally(result, lines, skipped), words));
            });
    };
    AppModalDialog* dialog = CsvImportDialog::show(o);
    if (auto* copy = dialog ? dialog->findChild<QPushButton*>(QStringLiteral("csvSampleButton")) : nullptr)
        copy->setText(QStringLiteral("Copy Template"));
    return dialog;
}

} // namespace LibraryCsv
