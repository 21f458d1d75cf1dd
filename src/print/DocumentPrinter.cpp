#include "print/DocumentPrinter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

DocumentPrinter::Hook& hook() {
    static DocumentPrinter::Hook h;
    return h;
}

DocumentPrinter::PagesHook& pagesHook() {
    static DocumentPrinter::PagesHook h;
    return h;
}

} // namespace

namespace DocumentPrinter {

void setPagesHook(PagesHook h) {
    pagesHook() = std::move(h);
}

bool printPages(QWidget* context, const QString& title, const PagePainter& paint) {
    if (pagesHook())
        return pagesHook()(title, paint);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    QPrintDialog dialog(&printer, context);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paint(printer);
    return true;
}

void setHook(Hook h) {
    hook() = std::move(h);
}

bool print(QWidget* context, const Document& document) {
    if (hook())
        return hook()(document);
    QPrinter printer;
    QPrintDialog dialog(&printer, context);
    dialog.setWindowTitle(document.title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Built through the cursor: every text is inserted as plain text.
    QTextDocument page;
    QTextCursor cursor(&page);
    QTextCharFormat heading;
    heading.setFontPointSize(16);
    heading.setFontWeight(QFont::Bold);
    cursor.insertText(document.title, heading);
    cursor.insertBlock();
    cursor.insertText(document.subtitle, QTextCharFormat());
    cursor.insertBlock();
    QTextTable* table = cursor.insertTable(static_cast<int>(document.lines.size()), 2);
    for (int i = 0; i < static_cast<int>(document.lines.size()); ++i) {
        table->cellAt(i, 0).firstCursorPosition().insertText(document.lines[i].first);
        table->cellAt(i, 1).firstCursorPosition().insertText(document.lines[i].second);
    }
    page.print(&printer);
    return true;
}

} // namespace DocumentPrinter
