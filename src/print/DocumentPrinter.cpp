#include "print/DocumentPrinter.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace {

DocumentPrinter::Hook& hook() {
    static DocumentPrinter::Hook h;
    return h;
}

DocumentPrinter::PagesHook& pagesHook() {
    static DocumentPrinter::PagesHook h;
    return h;
}

DocumentPrinter::SentHook& sentHook() {
    static DocumentPrinter::SentHook h;
    return h;
}

DocumentPrinter::PreviewHook& previewHook() {
    static DocumentPrinter::PreviewHook h;
    return h;
}

} // namespace

namespace DocumentPrinter {

void setPreviewHook(PreviewHook h) {
    previewHook() = std::move(h);
}

void previewPages(QWidget* context, const QString& title, const PagePainter& paint) {
    if (previewHook()) {
        previewHook()(title, paint);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileNameOf(title));
    QPrintPreviewDialog dialog(&printer, context);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* device) { paint(*device); });
    dialog.exec();
}

void setPagesHook(PagesHook h) {
    pagesHook() = std::move(h);
}

void setSentHook(SentHook h) {
    sentHook() = std::move(h);
}

bool printPages(QWidget* context, const QString& title, const PagePainter& paint) {
    return printPagesTo(context, title, paint).to != Sent::To::nothing;
}

Sent printPagesTo(QWidget* context, const QString& title, const PagePainter& paint) {
    if (sentHook())
        return sentHook()(title, paint);
    if (pagesHook())
        return pagesHook()(title, paint) ? Sent{Sent::To::printer, {}} : Sent{};
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileNameOf(title));
    QPrintDialog dialog(&printer, context);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    paint(printer);
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return {Sent::To::file, printer.outputFileName()};
    return {Sent::To::printer, {}};
}

void setHook(Hook h) {
    hook() = std::move(h);
}

bool print(QWidget* context, const Document& document) {
    if (hook())
        return hook()(document);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(fileNameOf(document.title));
    QPrintDialog dialog(&printer, context);
    dialog.setWindowTitle(document.title);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    paintDocument(printer, document);
    return true;
}

void paintDocument(QPagedPaintDevice& device, const Document& document) {
    // Built through the cursor: every text is inserted as plain text.
    QTextDocument page;
    QTextCursor cursor(&page);
    QTextCharFormat heading;
    heading.setFontPointSize(16);
    heading.setFontWeight(QFont::Bold);
    if (!document.heading.isEmpty()) {
        QTextCharFormat school = heading;
        school.setFontPointSize(18);
        cursor.insertText(document.heading, school);
        cursor.insertBlock();
    }
    cursor.insertText(document.title, heading);
    cursor.insertBlock();
    cursor.insertText(document.subtitle, QTextCharFormat());
    cursor.insertBlock();
    QTextTable* table = cursor.insertTable(static_cast<int>(document.lines.size()), 2);
    for (int i = 0; i < static_cast<int>(document.lines.size()); ++i) {
        table->cellAt(i, 0).firstCursorPosition().insertText(document.lines[i].first);
        table->cellAt(i, 1).firstCursorPosition().insertText(document.lines[i].second);
    }
    printTextDocument(device, page);
}

QFont paperFont(const QFont& base, double points) {
    QFont font = withoutLigatures(base);
    font.setPointSizeF(std::max(points, smallestPoints));
    return font;
}

QFont withoutLigatures(const QFont& font) {
    // Latin text then takes each letter's own glyph: no ligature, whose glyph would read back as
    // nothing from the printed file.
    QFont plain(font);
    plain.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
    return plain;
}

void printTextDocument(QPagedPaintDevice& device, QTextDocument& document,
                       QPageLayout::Orientation orientation, double points) {
    device.setPageOrientation(orientation);
    document.setDefaultFont(paperFont(document.defaultFont(), points));
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.print(&device);
}

QString fileNameOf(const QString& title) {
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString name = title.simplified();
    for (QChar& c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format)
            c = u'-';
    }
    if (name.isEmpty())
        name = QStringLiteral("document");
    return name + QStringLiteral(".pdf");
}

} // namespace DocumentPrinter
