/*
 * Prints finance lists and prepared texts and then reports the result over the calling widget.
 * Entries become a register with heading, table and footer in entriesRegister, while a text goes
 * through send, which lays out a QTextDocument for the print device. Both ways end in
 * PrintOutcome::tell with what the printing returned.
 */
#include "screens/fees/finance/FinancePrint.h"

#include "print/DocumentPrinter.h"
#include "widgets/shell/PrintOutcome.h"

#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPointer>
#include <QTextDocument>

#include <functional>

namespace {

// `build` fills a fresh document inside the print callback. It is captured by reference, so the
// callback must not be kept beyond this call.
void send(QWidget* context, const QString& title, const std::function<void(QTextDocument&)>& build,
          QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    // The widget may be destroyed while printing is under way; the guarded pointer then hands on
    // null instead of a dangling address.
    QPointer<QWidget> over(context);
    const DocumentPrinter::Sent sent =
        DocumentPrinter::printPagesTo(context, title, [&build, orientation](QPagedPaintDevice& device) {
            QTextDocument document;
            build(document);
            DocumentPrinter::printTextDocument(device, document, orientation);
        });
    PrintOutcome::tell(over, title, sent);
}

} // namespace

namespace FinancePrint {

// Title, count, period and filters of `about` are replaced; its other fields pass through as
// given.
DocumentPrinter::Register entriesRegister(const FinanceEntry::Printout& printout,
                                          DocumentPrinter::Heading about) {
    DocumentPrinter::Register document;
    document.heading = std::move(about);
    document.heading.title = printout.title;
    document.heading.count = printout.subtitle;
    document.heading.period = QStringLiteral("All dates");
    document.heading.filters.clear();
    document.table.columns = printout.columns;
    document.table.rows = printout.rows;
    // Columns are recognised by their header text, so renaming a header changes its layout here.
    // For "#", "Date", "Title", "Amount (₹)" the loop gives whole = 0, 1, 3 and right = 3.
    for (qsizetype c = 0; c < printout.columns.size(); ++c) {
        const QString& column = printout.columns[c];
        if (column == QLatin1String("#") || column == QLatin1String("Date") ||
            column.startsWith(QLatin1String("Amount")) || column == QLatin1String("Reference"))
            document.table.whole << static_cast<int>(c);
        if (column.startsWith(QLatin1String("Amount")))
            document.table.right << static_cast<int>(c);
    }
    document.footer << printout.total;
    // Six columns still print in portrait, a seventh turns the page to landscape.
    document.orientation = printout.columns.size() > 6 ? QPageLayout::Landscape : QPageLayout::Portrait;
    return document;
}

void printEntries(QWidget* context, const FinanceEntry::Printout& printout, DocumentPrinter::Heading about) {
    const DocumentPrinter::Register document = entriesRegister(printout, std::move(about));
    QPointer<QWidget> over(context);
    const DocumentPrinter::Sent sent = PrintOutcome::printRegister(context, printout.title, document);
    PrintOutcome::tell(over, printout.title, sent);
}

void printText(QWidget* context, const QString& title, const QString& text) {
    send(context, title, [&text](QTextDocument& document) {
        // A fixed-width font keeps columns lined up by spaces; setPlainText leaves markup in the
        // text uninterpreted.
        document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        document.setPlainText(text);
    });
}

} // namespace FinancePrint
