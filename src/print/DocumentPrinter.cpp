/*
 * Prints registers, short two-column documents and pages painted by the caller, through a print
 * dialog or a preview. A register is handled in two passes: layOutRegister() measures it and
 * assigns rows and footer lines to pages, then printRegister() draws them at those positions. Both
 * passes must use the same fonts, padding and wrapping, or text would no longer fit the room
 * measured for it. Hooks kept in static objects take the place of the dialogs when they are set.
 */
#include "print/DocumentPrinter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <numeric>

namespace {

// The hook lives in a function-local static, built on first use, and the accessor returns a
// reference so that setHook() can replace it. An empty hook means the dialog is shown. The three
// accessors below work the same way.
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

// A register's fonts, on paper.
struct RegisterFonts {
    QFont body = DocumentPrinter::paperFont(QFont(), DocumentPrinter::smallestPoints);
    QFont bold = [] {
        QFont f = DocumentPrinter::paperFont(QFont(), DocumentPrinter::smallestPoints);
        f.setBold(true);
        return f;
    }();
    QFont school = [] {
        QFont f = DocumentPrinter::paperFont(QFont(), 15);
        f.setBold(true);
        return f;
    }();
    QFont title = [] {
        QFont f = DocumentPrinter::paperFont(QFont(), 12);
        f.setBold(true);
        return f;
    }();
};

// Converts to device units by the vertical resolution, for widths as well as heights. At 254 dots
// per inch, 0.8 mm is 0.8 * 254 / 25.4 = 8 units.
double millimetres(const QPaintDevice& device, double mm) {
    return mm * device.logicalDpiY() / 25.4;
}

// The height of `text` wrapped (or, with Qt::TextSingleLine, kept on one line) in `width`.
double textHeight(const QFont& font, const QPaintDevice& device, double width, const QString& text,
                  int flags) {
    // One line is the least height, so a row of empty cells is still as tall as a line of text.
    const double one = QFontMetricsF(font, &device).height();
    if (text.isEmpty() || (flags & Qt::TextSingleLine))
        return one;
    return std::max(one, DocumentPrinter::wrappedHeight(font, width, text, &device));
}

// Draws `text` in `rect` as textHeight measured it.
void drawText(QPainter& p, const QRectF& rect, int flags, const QString& text) {
    // Wrapped text is drawn with the same QTextOption that wrappedHeight() measures with. Drawing
    // it by flags alone could break lines elsewhere and overrun the measured height.
    if (flags & Qt::TextSingleLine)
        p.drawText(rect, flags, text);
    else
        p.drawText(rect, text,
                   DocumentPrinter::wrapping(
                       Qt::Alignment(flags & (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask))));
}

// The heading's lines with the font each prints in.
std::vector<std::pair<QString, QFont>> headingParts(const DocumentPrinter::Heading& heading,
                                                    const RegisterFonts& fonts) {
    std::vector<std::pair<QString, QFont>> parts;
    const QStringList lines = DocumentPrinter::headingLines(heading);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QFont font = fonts.body;
        if (i == 0 && !heading.school.isEmpty())
            font = fonts.school;
        else if (lines[i] == heading.title)
            font = fonts.title;
        else if (lines[i] == DocumentPrinter::cacheNote())
            font = fonts.bold;
        parts.emplace_back(lines[i], font);
    }
    return parts;
}

// Column widths that fill `available`: every column gets room for its longest word (a whole
// column for its longest cell), the rest goes to the columns whose text would wrap, by how much.
std::vector<double> columnWidths(const DocumentPrinter::Table& table, const RegisterFonts& fonts,
                                 const QPaintDevice& device, double available, double padding) {
    const QFontMetricsF body(fonts.body, &device);
    const QFontMetricsF bold(fonts.bold, &device);
    const auto count = static_cast<std::size_t>(table.columns.size());
    std::vector<double> natural(count, 0);
    std::vector<double> least(count, 0);
    // natural is the width a column needs to keep each text on one line, least the width below
    // which it would have to break a word. Both include the padding on the two sides.
    const auto measure = [&](std::size_t c, const QString& text, const QFontMetricsF& metrics,
                             bool wholeText) {
        natural[c] = std::max(natural[c], metrics.horizontalAdvance(text) + 2 * padding);
        if (wholeText) {
            least[c] = natural[c];
            return;
        }
        for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
            least[c] = std::max(least[c], metrics.horizontalAdvance(word) + 2 * padding);
    };
    for (std::size_t c = 0; c < count; ++c) {
        const bool whole = table.whole.contains(static_cast<int>(c));
        // The heading is measured before the rows: a whole column copies natural into least at
        // each cell, and natural must already include the heading by then.
        measure(c, table.columns[static_cast<qsizetype>(c)], bold, false);
        // A row may have fewer cells than the table has columns; value() gives an empty string for
        // those that are absent.
        for (const QStringList& row : table.rows)
            measure(c, row.value(static_cast<qsizetype>(c)), body, whole);
    }
    const double naturalSum = std::accumulate(natural.begin(), natural.end(), 0.0);
    const double leastSum = std::accumulate(least.begin(), least.end(), 0.0);
    std::vector<double> widths(count, 0);
    // A table without columns sums to 0 and leaves here, before the divisions by the sums.
    if (naturalSum <= 0)
        return widths;
    if (naturalSum <= available) {
        // Everything fits on one line, so the columns are stretched in proportion: natural widths
        // of 100 and 300 in 800 become 200 and 600.
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = natural[c] * available / naturalSum;
    } else if (leastSum < available) {
        // Each column gets its least width plus a share of the spare room by how much more it
        // wants. With least 100 and 100, natural 100 and 300, and 300 available, spare is 100 and
        // wanted 200, so the widths are 100 and 200. wanted is above 0 here, since naturalSum >
        // available > leastSum.
        const double spare = available - leastSum;
        const double wanted = naturalSum - leastSum;
        for (std::size_t c = 0; c < count; ++c)
            widths[c] = least[c] + spare * (natural[c] - least[c]) / wanted;
    } else {
        // Even the longest words do not fit: whole columns keep their room, the others share what is
        // left and break their longest words (cellFlags lets them).
        double wholeSum = 0;
        double otherLeast = 0;
        for (std::size_t c = 0; c < count; ++c)
            (table.whole.contains(static_cast<int>(c)) ? wholeSum : otherLeast) += least[c];
        // With a whole column of 100, others of 150 and 50, and 200 available, rest is 100 and the
        // others shrink to 75 and 25. If the whole columns leave no room, or there are no others
        // to shrink, all columns shrink in proportion instead.
        const double rest = available - wholeSum;
        for (std::size_t c = 0; c < count; ++c) {
            if (rest <= 0 || otherLeast <= 0)
                widths[c] = least[c] * available / leastSum;
            else if (table.whole.contains(static_cast<int>(c)))
                widths[c] = least[c];
            else
                widths[c] = least[c] * rest / otherLeast;
        }
    }
    return widths;
}

// Used for measuring in layOutRegister() and for drawing in printRegister(), so that a cell wraps,
// or stays on one line, the same way in both.
int cellFlags(const DocumentPrinter::Table& table, int column) {
    int flags = Qt::AlignTop;
    flags |= table.right.contains(column) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= table.whole.contains(column) ? Qt::TextSingleLine : Qt::TextWordWrap;
    return flags;
}

} // namespace

namespace DocumentPrinter {

QString cacheNote() {
    return QStringLiteral(
        "This computer's copy: printed while the server could not be reached; it may be out of date.");
}

// headingParts() relies on this order: the school, when there is one, must stay the first line to
// get its font.
QStringList headingLines(const Heading& heading) {
    QStringList lines;
    if (!heading.school.isEmpty())
        lines << heading.school;
    lines << heading.title;
    if (!heading.session.isEmpty())
        lines << QStringLiteral("Academic Session: ") + heading.session;
    if (!heading.period.isEmpty())
        lines << QStringLiteral("Period: ") + heading.period;
    // namesFilters decides whether the line appears at all; with it set and no filter in use, the
    // line reads "Filters: none".
    if (heading.namesFilters) {
        QStringList filters;
        for (const auto& [name, value] : heading.filters)
            filters << name + QStringLiteral(": ") + value;
        lines << QStringLiteral("Filters: ") +
                     (filters.isEmpty() ? QStringLiteral("none") : filters.join(QStringLiteral(" · ")));
    }
    QString printed = QStringLiteral("Printed on ") + heading.printedOn;
    if (!heading.count.isEmpty())
        printed += QStringLiteral(" · ") + heading.count;
    lines << printed;
    if (heading.fromCache)
        lines << cacheNote();
    return lines;
}

// Draws nothing and works in device units, with y growing downwards from the top of the page area.
// The width and height are read from the device, so its orientation and margins must be set before
// the call.
LaidOutRegister layOutRegister(const QPaintDevice& device, const Register& document) {
    const RegisterFonts fonts;
    LaidOutRegister laid;
    const double width = device.width();
    const double padding = millimetres(device, 0.8);
    const double gap = millimetres(device, 3);
    laid.bodyTop = 0;
    // Keeps one body line and a gap free at the bottom for the page's name and number. With a
    // height of 2700, a line of 40 and a gap of 30, rows must end by 2630.
    laid.bodyBottom = device.height() - QFontMetricsF(fonts.body, &device).height() - gap;
    laid.columnWidths = columnWidths(document.table, fonts, device, width, padding);
    const Table& table = document.table;
    // A row is as tall as its tallest cell plus padding above and below. The text width leaves out
    // the side padding, just as the rectangle in drawRow does.
    const auto rowHeight = [&](const QStringList& cells, const QFont& font) {
        double h = 0;
        for (qsizetype c = 0; c < table.columns.size(); ++c)
            h = std::max(h, textHeight(font, device,
                                       laid.columnWidths[static_cast<std::size_t>(c)] - 2 * padding,
                                       cells.value(c), cellFlags(table, static_cast<int>(c))));
        return h + 2 * padding;
    };
    const double headingsHeight = rowHeight(table.columns, fonts.bold);

    double y = laid.bodyTop;
    // printRegister() draws the heading with the same steps, line height plus padding, so the
    // table starts below the last heading line.
    for (const auto& [line, font] : headingParts(document.heading, fonts))
        y += textHeight(font, device, width, line, Qt::TextWordWrap) + padding;
    y += gap;
    // Places the column headings, which repeat on each page with rows. The first page already
    // exists and y stands below the document's heading; a later page is added here and starts at
    // bodyTop.
    const auto startPage = [&](bool first) {
        if (!first) {
            laid.pages.emplace_back();
            y = laid.bodyTop;
        }
        laid.pages.back().headingsTop = y;
        y += headingsHeight;
        laid.pages.back().headingsBottom = y;
    };
    laid.pages.emplace_back();
    startPage(true);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const double h = rowHeight(table.rows[r], fonts.body);
        // A row moves to the next page as a whole: with bodyBottom at 1000, a row of 100 at y 950
        // would end at 1050 and starts a new page. The test for rows already placed keeps a very
        // tall row from leaving behind a page with nothing but headings.
        if (y + h > laid.bodyBottom && !laid.pages.back().rows.empty())
            startPage(false);
        laid.pages.back().rows.push_back({static_cast<int>(r), y, y + h});
        y += h;
    }
    y += gap;
    for (const QString& line : document.footer) {
        const double h = textHeight(fonts.bold, device, width, line, Qt::TextWordWrap) + padding;
        if (y + h > laid.bodyBottom) {
            laid.pages.emplace_back();
            // -1 marks a page without a table; printRegister() tests headingsTop for it and starts
            // the footer at the top of the page.
            laid.pages.back().headingsTop = laid.pages.back().headingsBottom = -1;
            y = laid.bodyTop;
        }
        // Just the text is stored, not its position, so printRegister() has to step through the
        // footer with the same heights and gap as here.
        laid.pages.back().footer << line;
        y += h;
    }
    return laid;
}

void printRegister(QPagedPaintDevice& device, const Register& document) {
    // Orientation and margins change the size of the drawing area, which the layout reads, so they
    // are set before layOutRegister() and before the painter starts.
    device.setPageOrientation(document.orientation);
    // Margins of at least 12 mm on every side.
    QMarginsF margins = device.pageLayout().margins(QPageLayout::Millimeter);
    // Wider margins are kept: 5 mm becomes 12 mm, 20 mm stays as it is.
    margins = QMarginsF(std::max(margins.left(), 12.0), std::max(margins.top(), 12.0),
                        std::max(margins.right(), 12.0), std::max(margins.bottom(), 12.0));
    device.setPageMargins(margins, QPageLayout::Millimeter);
    const LaidOutRegister laid = layOutRegister(device, document);
    const RegisterFonts fonts;
    const Table& table = document.table;
    const double width = device.width();
    const double padding = millimetres(device, 0.8);
    QPainter p(&device);
    const QPen grid(Qt::darkGray, millimetres(device, 0.2));
    // Draws the line under the row and the texts inset by the padding. The outer frame and the
    // column lines come from drawGrid, once for the whole table on the page.
    const auto drawRow = [&](const QStringList& cells, double top, double bottom, const QFont& font) {
        double x = 0;
        p.setPen(grid);
        p.drawLine(QPointF(0, bottom), QPointF(width, bottom));
        for (qsizetype c = 0; c < table.columns.size(); ++c) {
            const double w = laid.columnWidths[static_cast<std::size_t>(c)];
            // The pen also colours text, so it is set back from the grid's grey before a cell is
            // written.
            p.setPen(Qt::black);
            p.setFont(font);
            drawText(p, QRectF(x + padding, top + padding, w - 2 * padding, bottom - top - 2 * padding),
                     cellFlags(table, static_cast<int>(c)), cells.value(c));
            x += w;
        }
    };
    const auto drawGrid = [&](double top, double bottom) {
        p.setPen(grid);
        // The frame is drawn over finished rows, so it must have no fill that would cover them.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0, top, width, bottom - top));
        double x = 0;
        // Stops one column short, because the right edge of the last column belongs to the frame.
        for (std::size_t c = 0; c + 1 < laid.columnWidths.size(); ++c) {
            x += laid.columnWidths[c];
            p.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
    };
    const int pages = static_cast<int>(laid.pages.size());
    for (int n = 0; n < pages; ++n) {
        const LaidOutRegister::Page& page = laid.pages[static_cast<std::size_t>(n)];
        // The painter begins on the first page, so a new page is asked for from the second one on.
        if (n > 0)
            device.newPage();
        if (n == 0) {
            double y = laid.bodyTop;
            for (const auto& [line, font] : headingParts(document.heading, fonts)) {
                const double h = textHeight(font, device, width, line, Qt::TextWordWrap);
                p.setFont(font);
                p.setPen(Qt::black);
                drawText(p, QRectF(0, y, width, h), Qt::TextWordWrap, line);
                y += h + padding;
            }
        }
        // Starting from the bottom of the headings lets a register without rows still get a frame
        // around its headings.
        double bottom = page.headingsBottom;
        if (page.headingsTop >= 0) {
            drawRow(table.columns, page.headingsTop, page.headingsBottom, fonts.bold);
            for (const LaidOutRegister::Row& row : page.rows) {
                drawRow(table.rows[static_cast<std::size_t>(row.index)], row.top, row.bottom, fonts.body);
                bottom = row.bottom;
            }
            drawGrid(page.headingsTop, bottom);
        }
        // Finds the footer's start again as the layout did: 3 mm below the last row, or the top of
        // a page that has no table.
        double y = page.headingsTop >= 0 ? bottom + millimetres(device, 3) : laid.bodyTop;
        for (const QString& line : page.footer) {
            const double h = textHeight(fonts.bold, device, width, line, Qt::TextWordWrap);
            p.setFont(fonts.bold);
            p.setPen(Qt::black);
            drawText(p, QRectF(0, y, width, h), Qt::TextWordWrap, line);
            y += h + padding;
        }
        // Every page names the register and its place in it.
        p.setFont(fonts.body);
        p.setPen(Qt::darkGray);
        // The strip that the layout kept free below bodyBottom. After the 3 mm gap it is one body
        // line high, shared by the name on the left and the page number on the right.
        const QRectF band(0, laid.bodyBottom + millimetres(device, 3), width,
                          device.height() - laid.bodyBottom - millimetres(device, 3));
        p.drawText(band, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                   document.heading.school.isEmpty()
                       ? document.heading.title
                       : document.heading.title + QStringLiteral(" — ") + document.heading.school);
        p.drawText(band, Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine,
                   QStringLiteral("Page ") + QString::number(n + 1) + QStringLiteral(" of ") +
                       QString::number(pages));
    }
}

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
    // The preview asks for the pages again when its settings change, so paint may run several
    // times and must draw the whole document each time. Capturing it by reference works because
    // exec() returns after the dialog has closed.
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
    // sentHook comes before pagesHook when both are set. It reports the destination itself, while
    // a true from pagesHook counts as sent to the printer.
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
    // The destination is read after painting, from the settings the dialog left in the printer:
    // PDF output or a file name counts as a file, anything else as the printer.
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return {Sent::To::file, printer.outputFileName()};
    return {Sent::To::printer, {}};
}

void setHook(Hook h) {
    hook() = std::move(h);
}

// Without a hook, true means that the dialog was accepted and the document painted; a cancelled
// dialog gives false. With a hook, the result is the hook's.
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
    // The empty format is passed on purpose: without it the subtitle would take on the title's
    // bold 16 points.
    cursor.insertText(document.subtitle, QTextCharFormat());
    cursor.insertBlock();
    QTextTable* table = cursor.insertTable(static_cast<int>(document.lines.size()), 2);
    for (int i = 0; i < static_cast<int>(document.lines.size()); ++i) {
        table->cellAt(i, 0).firstCursorPosition().insertText(document.lines[i].first);
        QTextCursor value = table->cellAt(i, 1).firstCursorPosition();
        // A code (a receipt or admission number) is never broken at its hyphens.
        if (!document.lines[i].second.contains(u' ')) {
            // The test for a space means "A-2024-001" stays on one line, while "Class 5-B" may
            // wrap.
            QTextBlockFormat whole = value.blockFormat();
            whole.setNonBreakableLines(true);
            value.setBlockFormat(whole);
        }
        value.insertText(document.lines[i].second);
    }
    printTextDocument(device, page);
}

// Breaks between words where it can, and inside a word when the word is wider than the line.
// wrappedHeight() and drawText() share it so that measured and drawn lines agree.
QTextOption wrapping(Qt::Alignment alignment) {
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the text out line by line without drawing it and adds up the line heights: three lines of
// 40 give 120.
double wrappedHeight(const QFont& font, double width, const QString& text, const QPaintDevice* device) {
    QTextLayout layout(text, font, device);
    layout.setTextOption(wrapping(Qt::AlignLeft));
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A very narrow column can be left with a negative width once its padding is taken off;
        // the floor of 1 gives each line a usable width.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QFont paperFont(const QFont& base, double points) {
    QFont font = withoutLigatures(base);
    // Sizes below smallestPoints are raised to it, so no font made here prints smaller.
    font.setPointSizeF(std::max(points, smallestPoints));
    return font;
}

QFont withoutLigatures(const QFont& font) {
    // Latin text then takes each letter's own glyph: no ligature, whose glyph would read back as
    // nothing from the printed file.
    QFont plain(font);
    // The flag is added to the font's existing strategy, so its other preferences stay in force.
    plain.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping));
    return plain;
}

void printTextDocument(QPagedPaintDevice& device, QTextDocument& document,
                       QPageLayout::Orientation orientation, double points) {
    device.setPageOrientation(orientation);
    // Changes the caller's document, not a copy. The default font applies to text without a size
    // of its own; the 16 and 18 point headings of paintDocument() keep theirs.
    document.setDefaultFont(paperFont(document.defaultFont(), points));
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.print(&device);
}

// Makes a title usable as a file name: "Fees 2024/25" becomes "Fees 2024-25.pdf". simplified()
// first trims it and turns tabs and line breaks into single spaces, so the replacement applies to
// the control characters that remain. A title of spaces alone becomes "document.pdf".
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
