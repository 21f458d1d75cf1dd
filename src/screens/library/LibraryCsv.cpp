/*
 * Turns library lists into CSV previews and feeds pasted CSV back into the catalogue. The three
 * exports differ only in their generator and texts and share preview(), which either reports an
 * empty result or opens the dialog. importBooks() fills in the options of a general import flow:
 * the dialog's texts, a step that reads rows against the current catalogue, a step that sends
 * them, and a way to reopen itself with text that was not sent.
 */
#include "screens/library/LibraryCsv.h"

#include "core/library/LibraryRecords.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/LibraryStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/CsvImportFlow.h"
#include "widgets/shell/AppToast.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPointer>

namespace LibraryCsv {

namespace {

const QString kBookImportFailed = QStringLiteral("Book import failed");

// `label` begins both clipboard notices, while `empty` is used only when there is nothing to
// export.
struct ExportTexts {
    QString empty;
    QString label;
    QString title;
    QString subtitle; // after the count
};

// Decides by the generator's count, not by the size of the source list. With a count of 12, the
// label "Issued Books" gives the notice "Issued Books CSV generated and copied to clipboard (12
// entries)!".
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
    // Only the first 1500 characters are displayed, while `text` keeps the whole CSV: an export of
    // 4000 characters shows 1500 of them.
    o.shown = e.csv.left(1500);
    // The opening notice says the text has already been copied, so it is true only while this is
    // set.
    o.copyOnOpen = true;
    o.closeOnConfirm = false;
    o.copiedNotice = t.label + QStringLiteral(" CSV copied to clipboard!");
    return TextPreviewDialog::show(o);
}

} // namespace

// The "11 columns" is fixed text, not derived from the CSV, so it has to be changed together with
// the columns of booksCsv(). The subtitle begins with a space because the count is put directly
// before it.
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

// The flow's callbacks outlive this call, so they capture the store as a pointer and the context
// as a guarded pointer, never the reference parameters. The store itself is not guarded and must
// outlive the flow.
AppModalDialog* importBooks(QWidget* context, SchoolDataProvider& store, const QString& text) {
    SchoolDataProvider* s = &store;
    QPointer<QWidget> where(context);
    CsvImportFlow::Options o;
    o.dialog.context = context;
    o.dialog.title = QStringLiteral("Import Books Catalog from CSV");
    o.dialog.subtitle = QStringLiteral("Bulk register books into library catalog (1:1 website parity)");
    o.dialog.confirmText = QStringLiteral("Import Books");
    o.dialog.templateHeading = QStringLiteral("Need a sample CSV format?");
    o.dialog.templateText =
        QStringLiteral("Download our pre-formatted books catalog template with sample rows.");
    o.dialog.sampleButton = QStringLiteral("Copy Template");
    // The copy needs no widget and is made even when the context is gone; only the toast depends
    // on it.
    o.dialog.onSample = [where](QPlainTextEdit*) {
        QApplication::clipboard()->setText(LibraryRecords::copiedTemplate());
        if (where)
            AppToast::show(where, QStringLiteral("Sample Books CSV template copied to clipboard!"),
                           AppToast::Kind::Info);
    };
    o.dialog.areaLabel = QStringLiteral("Paste CSV Lines (Header + Data):");
    o.dialog.placeholder = QStringLiteral("Book Number,Title,Edition,Author,Category,ISBN,Publisher,Rack "
                                          "Location,Total Copies,Status...");
    // The editor opens with the template (its rows are imported only when the user leaves them in),
    // or with a refused text given back to mend.
    o.dialog.initialText = text.isEmpty() ? LibraryRecords::importTemplate() : text;
    o.dialog.sampleIcon = QStringLiteral("content_copy");
    o.dialog.areaLines = 7;
    o.dialog.updateText =
        QStringLiteral("Update existing book record if book number or ISBN already exists.");
    // The catalogue is taken from the store when the text is read, not when the dialog opens, so
    // books that arrived in between are compared too. This `text` is the one handed to the step
    // and hides the outer parameter.
    o.steps.read = [s](const QString& text, bool update) {
        return LibraryRecords::readBooks(text, *s->library().books(), update);
    };
    // The records are moved through to the store, so this step cannot use them again afterwards.
    o.steps.send = ImportFlow::counted([s](Json records, bool update) {
        return s->library().importBooksCounted(std::move(records), update);
    });
    o.steps.words = {QStringLiteral("book"), QStringLiteral("books"), {}, kBookImportFailed};
    o.steps.done = [](int count) -> QString {
        return QStringLiteral("Successfully imported ") + QString::number(count) +
               QStringLiteral(" books into catalog!");
    };
    o.steps.noRows = QStringLiteral("No valid book rows found in CSV (Title required).");
    o.giveBack = CsvImportFlow::GiveBack::Unsent;
    // Reopening runs this whole function again with the returned text, which then takes the
    // template's place in the editor. Without a context there is nowhere to show it, and the
    // answer is nullptr.
    o.reopen = [s, where](const QString& given) { return where ? importBooks(where, *s, given) : nullptr; };
    return CsvImportFlow::show(std::move(o));
}

} // namespace LibraryCsv
