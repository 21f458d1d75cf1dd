#pragma once

#include "widgets/table/AppTableColumn.h"

#include <QFont>
#include <QRectF>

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
};

// Where the items of cell go inside box, aligned horizontally by align and centred vertically.
Layout layout(const AppTableCell& cell, const QRectF& box, Qt::Alignment align, double iconPx);

// The interactive item under a point, or -1.
int hitTest(const Layout& layout, const QPointF& pos);

// hovered and pressed are item positions in the layout (or -1).
void paint(QPainter& painter, const Layout& layout, int hovered, int pressed, double iconPx);

QFont itemFont(const AppCellItem& item);

} // namespace CellPainter
