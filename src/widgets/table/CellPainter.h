#pragma once

#include "widgets/table/AppTableColumn.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>

#include <memory>
#include <vector>

class QPainter;

// Lays out and paints the items of a table cell; the same layout serves hit-testing.
namespace CellPainter {

struct Placed {
    const AppCellItem* item = nullptr;
    QRectF rect;
    QString shown; // the text as drawn (cut with an ellipsis when too long)
    bool elided = false;
};

struct Layout {
    std::vector<Placed> items;
    // The "+N" item of a wrapping cell whose items do not all find room (placed last).
    std::shared_ptr<const AppCellItem> more;
};

// Where the items of cell go inside box, aligned horizontally by align and centred vertically.
Layout layout(const AppTableCell& cell, const QRectF& box, Qt::Alignment align, double iconPx);

// The interactive item under a point, or -1.
int hitTest(const Layout& layout, const QPointF& pos);

// hovered and pressed are item positions in the layout (or -1).
void paint(QPainter& painter, const Layout& layout, int hovered, int pressed, double iconPx);

QFont itemFont(const AppCellItem& item);

// The least width that shows a cell's items uncut (a text alone in its cell in two lines; a wrapping
// cell's widest item).
double neededWidth(const AppTableCell& cell, double iconPx);
// The same, with the texts that may be shortened (AppCellItem::mayShorten) left out.
double firmWidth(const AppTableCell& cell, double iconPx);

// `text` in at most two lines of `width`: as it is when it fits, else broken at the last space
// that lets the first line fit, with the rest cut by an ellipsis ("first\nsecond"); a text with no
// such space is cut on one line. `cut` says whether anything was left out.
QString inTwoLines(const QFontMetricsF& metrics, const QString& text, double width, bool* cut);

} // namespace CellPainter
