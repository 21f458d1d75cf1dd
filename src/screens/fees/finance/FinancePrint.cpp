#include "screens/fees/finance/FinancePrint.h"

#include "print/DocumentPrinter.h"
#include "widgets/shell/AppToast.h"

#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

#include <functional>

namespace {

void send(QWidget* context, const QString& title, const std::function<void(QTextDocument&)>& build,
          QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    QPointer<QWidget> over(context);
    const DocumentPrinter::Sent sent =
        DocumentPrinter::printPagesTo(context, title, [&build, orientation](QPagedPaintDevice& device) {
            QTextDocument document;
            build(document);
            DocumentPrinter::printTextDocument(device, document, orientation);
        });
    if (!over)
        return;
    if (sent.to == DocumentPrinter::Sent::To::printer)
        AppToast::show(over, QStringLiteral("Sent ") + title + QStringLiteral(" to the printer."));
    else if (sent.to == DocumentPrinter::Sent::To::file)
        AppToast::show(over, title + QStringLiteral(" saved to ") + sent.fileName + u'.');
}

} // namespace

namespace FinancePrint {

void printEntries(QWidget* context, const FinanceEntry::Printout& printout) {
    send(
        context, printout.title,
        [&printout](QTextDocument& document) {
            // Built through the cursor: every text is inserted as plain text.
            QTextCursor cursor(&document);
            QTextCharFormat heading;
            heading.setFontPointSize(16);
            heading.setFontWeight(QFont::Bold);
            cursor.insertText(printout.title, heading);
            cursor.insertBlock();
            cursor.insertText(printout.subtitle, QTextCharFormat());
            cursor.insertBlock();
            const int columns = static_cast<int>(printout.columns.size());
            QTextTableFormat format;
            format.setCellPadding(3);
            format.setCellSpacing(0);
            format.setHeaderRowCount(1);
            QTextTable* table =
                cursor.insertTable(static_cast<int>(printout.rows.size()) + 1, columns, format);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            for (int c = 0; c < columns; ++c)
                table->cellAt(0, c).firstCursorPosition().insertText(printout.columns[c], bold);
            for (int r = 0; r < static_cast<int>(printout.rows.size()); ++r) {
                const QStringList& cells = printout.rows[static_cast<std::size_t>(r)];
                for (int c = 0; c < columns && c < cells.size(); ++c)
                    table->cellAt(r + 1, c).firstCursorPosition().insertText(cells[c]);
            }
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
            cursor.insertText(printout.total, bold);
        },
        printout.columns.size() > 6 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void printText(QWidget* context, const QString& title, const QString& text) {
    send(context, title, [&text](QTextDocument& document) {
        document.setDefaultFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        document.setPlainText(text);
    });
}

} // namespace FinancePrint
