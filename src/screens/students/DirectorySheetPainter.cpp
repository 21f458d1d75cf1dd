/*
 * Lays a student list out as a printed table in two passes over the same cells. The first pass
 * builds each row's cells, measures them with the device's own metrics and notes the row at which
 * each page begins; the second builds the cells again and draws them at the stored heights.
 * Because the page starts are known before anything is drawn, the footer can show the page number
 * with the total.
 */
#include "screens/students/DirectorySheetPainter.h"

#include "print/DocumentPrinter.h"
#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <array>
#include <vector>

namespace {

struct Column {
    const char* title;
    double share; // of the page width
};

// The shares add up to 1.00, so the last column ends at the page's right edge; widening one column
// means taking the same share from another.
constexpr std::array<Column, 7> kColumns{{{"#", 0.05},
                                          {"Admission No", 0.16},
                                          {"Student", 0.29},
                                          {"Class/Section", 0.18},
                                          {"Mobile", 0.14},
                                          {"Status", 0.10},
                                          {"Fee", 0.08}}};

// One line, cut with an ellipsis at the rectangle's width. The metrics are made for the painter's
// device, since widths measured at screen resolution would cut at the wrong place on paper. The
// font and pen stay set on the painter afterwards.
void text(QPainter& p, const QRectF& rect, const QString& value, const QFont& font, const QColor& color,
          Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, static_cast<int>(align),
               QFontMetricsF(font, p.device()).elidedText(value, Qt::ElideRight, rect.width()));
}

// A line of a student's cell: wrapped within the cell's width when it is longer, never cut.
struct Line {
    QString text;
    // Borrowed, not owned: it points at a font local to paint, so a Line must not outlive that
    // call.
    const QFont* font;
    QColor color;
};
struct Cell {
    std::vector<Line> lines;
    Qt::Alignment align = Qt::AlignLeft;
};

// The height one text takes in a cell of this width: a single line when its advance fits, else the
// wrapped height. Planning and drawing both ask here, which keeps the two passes in step.
double lineHeight(const Line& line, double width, const QPaintDevice* device) {
    const QFontMetricsF metrics(*line.font, device);
    if (metrics.horizontalAdvance(line.text) <= width)
        return metrics.height();
    return DocumentPrinter::wrappedHeight(*line.font, width, line.text, device);
}

double cellHeight(const Cell& cell, double width, const QPaintDevice* device) {
    double height = 0;
    for (const Line& line : cell.lines)
        height += lineHeight(line, width, device);
    return height;
}

} // namespace

int DirectorySheetPainter::paint(QPagedPaintDevice& device, const std::vector<const Json*>& rows,
                                 const StudentDirectoryPrint::Page& page) {
    QPainter p(&device);
    const double width = device.width();
    const double height = device.height();
    const double unit = height / 297.0; // one millimetre of an A4 page
    const QFont small = DocumentPrinter::paperFont(AppTheme::font(8), DocumentPrinter::smallestPoints);
    const QFont body = small;
    QFont bold = body;
    bold.setBold(true);
    QFont title = DocumentPrinter::paperFont(body, 18);
    title.setBold(true);
    const QColor ink(AppColors::slate900);
    const QColor grey(AppColors::slate500);
    const QColor line(AppColors::slate200);
    const double rowHeight = 10 * unit;
    const double headerHeight = 7 * unit;
    const double footerHeight = 8 * unit;

    // Left edges of the columns, with one more entry for the right edge of the last. On a width of
    // 1000 they are 0, 50, 210, 500, 680, 820, 920 and 1000.
    std::array<double, kColumns.size() + 1> x{};
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        x[i + 1] = x[i] + kColumns[i].share * width;

    // The column less one unit of padding on each side, which is why texts start at x[c] + unit.
    // Measuring and drawing must use the same width, or a text could wrap to more lines than its
    // row was made for.
    const auto cellWidth = [&](std::size_t c) { return x[c + 1] - x[c] - 2 * unit; };
    static const Json empty = Json::object();
    const int count = static_cast<int>(rows.size());
    // A student's cells; the father's name and the roll number stand under the name and number.
    const auto cellsOf = [&](int index) {
        const Json* entry = rows[static_cast<std::size_t>(index)];
        // A null entry is treated as an empty record, so it still takes a row and a number.
        const StudentDirectoryPrint::Row r = StudentDirectoryPrint::row(entry ? *entry : empty, index + 1);
        std::array<Cell, kColumns.size()> cells;
        cells[0].lines = {{QString::number(index + 1), &body, grey}};
        cells[1].lines = {{r.admissionNumber, &bold, ink},
                          {QStringLiteral("Roll: ") + r.rollNumber, &small, grey}};
        cells[2].lines = {{r.initials + QStringLiteral("  ") + r.name, &bold, ink}};
        if (!r.fatherName.isEmpty())
            cells[2].lines.push_back({r.fatherName, &small, grey});
        cells[3].lines = {{r.classSection, &body, ink}};
        cells[4].lines = {{r.mobile, &body, ink}};
        cells[5].lines = {
            {r.status, &bold, r.active ? QColor(AppColors::green700) : QColor(AppColors::slate600)}};
        cells[6].lines = {{QStringLiteral("--"), &body, grey}};
        cells[6].align = Qt::AlignHCenter;
        return cells;
    };
    // Each row as tall as its longest cell wraps to (at least rowHeight), and whole on one page.
    const double pad = 1.5 * unit;
    std::vector<double> heights(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto cells = cellsOf(i);
        double tallest = 0;
        for (std::size_t c = 0; c < cells.size(); ++c)
            tallest = std::max(tallest, cellHeight(cells[c], cellWidth(c), &device));
        // Padding counts above and below: a tallest cell of 9 units gives a row of 9 + 3 = 12,
        // while one of 5 gives 8 and is raised to 10.
        heights[static_cast<std::size_t>(i)] = std::max(rowHeight, tallest + 2 * pad);
    }
    // Must equal the steps y takes under the first page's heading, 7 + 11 + 9, or the planned page
    // breaks would not match what is drawn.
    const double headingHeight = 27 * unit;
    const double bottom = height - footerHeight;
    std::vector<int> pageStarts{0};
    {
        double y = headingHeight + headerHeight;
        for (int i = 0; i < count; ++i) {
            const double h = heights[static_cast<std::size_t>(i)];
            // A row that would reach into the footer opens a new page, unless it is already the
            // first on its page; a row taller than a page therefore leaves no empty page before
            // it. In units, rows may run to 297 - 8 = 289: with rows of 10, the first page starts
            // at 34 and takes 25, later pages start at 7 and take 28.
            if (y + h > bottom && i > pageStarts.back()) {
                pageStarts.push_back(i);
                y = headerHeight;
            }
            y += h;
        }
    }
    const int total = static_cast<int>(pageStarts.size());
    int pages = 0;
    int index = 0;
    // The body runs once even for an empty list, giving one page with the heading, the column
    // titles and the footer 1/1.
    do {
        if (pages > 0)
            device.newPage();
        ++pages;
        double y = 0;
        if (pages == 1) {
            text(p, QRectF(0, y, width / 2, 5 * unit), StudentDirectoryPrint::shortTime(page.printedAt),
                 small, grey);
            text(p, QRectF(width / 2, y, width / 2, 5 * unit),
                 QStringLiteral("Students Directory - ") + page.schoolName, small, grey,
                 Qt::AlignRight | Qt::AlignVCenter);
            y += 7 * unit;
            text(p, QRectF(0, y, width, 10 * unit), QStringLiteral("Students Directory"), title, ink);
            y += 11 * unit;
            text(p, QRectF(0, y, width, 6 * unit), StudentDirectoryPrint::printedLine(page, count), body,
                 grey);
            y += 9 * unit;
        }
        p.fillRect(QRectF(0, y, width, headerHeight), QColor(AppColors::slate50));
        for (std::size_t c = 0; c < kColumns.size(); ++c)
            text(p, QRectF(x[c] + unit, y, cellWidth(c), headerHeight),
                 QString::fromLatin1(kColumns[c].title), bold, ink);
        y += headerHeight;
        p.setPen(line);
        p.drawLine(QPointF(0, y), QPointF(width, y));
        // pages already counts the current page, so pageStarts[pages] is the first row of the next
        // one; the last page runs to count.
        const int last = pages < total ? pageStarts[static_cast<std::size_t>(pages)] : count;
        while (index < last) {
            const double rowH = heights[static_cast<std::size_t>(index)];
            const auto cells = cellsOf(index);
            for (std::size_t c = 0; c < cells.size(); ++c) {
                const double w = cellWidth(c);
                // Centres the cell's lines as one block: a block of 4 units in a row of 10 starts
                // 3 units below the row's top.
                double top = y + (rowH - cellHeight(cells[c], w, &device)) / 2;
                for (const Line& l : cells[c].lines) {
                    const double h = lineHeight(l, w, &device);
                    p.setFont(*l.font);
                    p.setPen(l.color);
                    p.drawText(QRectF(x[c] + unit, top, w, h), l.text,
                               DocumentPrinter::wrapping(cells[c].align | Qt::AlignTop));
                    top += h;
                }
            }
            y += rowH;
            // The cells left their own text colour in the pen, so the rule's colour is set again.
            p.setPen(line);
            p.drawLine(QPointF(0, y), QPointF(width, y));
            ++index;
        }
        text(p, QRectF(0, height - footerHeight, width * 0.8, footerHeight), page.webAddress, small, grey);
        text(p, QRectF(width * 0.8, height - footerHeight, width * 0.2, footerHeight),
             QString::number(pages) + u'/' + QString::number(total), small, grey,
             Qt::AlignRight | Qt::AlignVCenter);
    } while (index < count);
    return pages;
}
