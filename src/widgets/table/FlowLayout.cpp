/*
 * Places items from left to right and starts a new row when the next item would pass the available
 * width. _doLayout serves both measuring and placing: heightForWidth runs it without moving
 * anything, and setGeometry runs it with apply set, so both use the same row breaks. Items that
 * report themselves empty take neither space nor a gap. The layout owns its items until takeAt
 * hands one over.
 */
#include "widgets/table/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int spacing, int runSpacing, Qt::Alignment rowAlignment)
    : QLayout(parent)
    , _spacing(spacing)
    , _runSpacing(runSpacing)
    , _rowAlignment(rowAlignment) {
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem* item) {
    _items.append(item);
}

int FlowLayout::count() const {
    return static_cast<int>(_items.size());
}

QLayoutItem* FlowLayout::itemAt(int index) const {
    return (index >= 0 && index < _items.size()) ? _items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index) {
    if (index < 0 || index >= _items.size()) {
        return nullptr;
    }
    QLayoutItem* item = _items.takeAt(index);
    invalidate();
    return item;
}

void FlowLayout::setRowAlignment(Qt::Alignment alignment) {
    _rowAlignment = alignment;
    invalidate();
}

// Row breaks depend on the width alone, so a rectangle of zero height is enough to measure.
int FlowLayout::heightForWidth(int width) const {
    return _doLayout(QRect(0, 0, width, 0), false);
}

// The narrowest arrangement has one item per row, so the largest single width and height count:
// 80x20 and 50x30 give 80x30 plus margins.
QSize FlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : _items) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Prefers a single unwrapped row: widths 60 and 40 with spacing 8 ask for 108 plus margins.
QSize FlowLayout::sizeHint() const {
    int w = 0;
    int h = 0;
    int n = 0;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize s = item->sizeHint();
        w += s.width() + (n++ > 0 ? _spacing : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect) {
    // The base class stores the rectangle that geometry() reports.
    QLayout::setGeometry(rect);
    _doLayout(rect, true);
}

QSize FlowLayout::_itemSize(const QLayoutItem* item, int width) {
    QSize s = item->sizeHint();
    if (s.width() <= width)
        return s;
    // Too wide for a row: it gets the row's width, and the height it needs at that width when it can
    // say (a nested flow wraps).
    s.setWidth(std::max(width, 0));
    if (item->hasHeightForWidth())
        s.setHeight(item->heightForWidth(s.width()));
    return s;
}

int FlowLayout::_doLayout(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    struct Run {
        QList<QLayoutItem*> items;
        int width = 0;
        int height = 0;
    };
    QList<Run> runs;
    Run current;
    for (QLayoutItem* item : _items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize s = _itemSize(item, area.width());
        const int needed = current.items.isEmpty() ? s.width() : current.width + _spacing + s.width();
        // With width 200 and spacing 8, items of 90, 90 and 60 need 90, 188 and 256, so the third
        // opens a new row. A row's first item is exempt, which avoids an empty row before it.
        if (!current.items.isEmpty() && needed > area.width()) {
            runs.append(current);
            current = Run{};
        }
        // Computed afresh because the break above may have emptied the current row.
        current.width = current.items.isEmpty() ? s.width() : current.width + _spacing + s.width();
        current.height = std::max(current.height, s.height());
        current.items.append(item);
    }
    // The loop closes a row only when another follows, so the last one is added here.
    if (!current.items.isEmpty()) {
        runs.append(current);
    }
    int y = area.top();
    for (int r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        if (apply) {
            int x = area.left();
            if (_rowAlignment & Qt::AlignRight) {
                // A row of 188 in a width of 200 starts 12 further right; the floor of 0 stops it
                // from starting left of the area.
                x = area.left() + std::max(0, area.width() - run.width);
            }
            for (QLayoutItem* item : run.items) {
                const QSize s = _itemSize(item, area.width());
                // Must use the same size as the measuring loop; an item 20 high in a row of 30
                // sits 5 lower.
                item->setGeometry(QRect(QPoint(x, y + (run.height - s.height()) / 2), s));
                x += s.width() + _spacing;
            }
        }
        // The gap goes between rows only: heights 30 and 20 with run spacing 8 make 58.
        y += run.height + (r + 1 < runs.size() ? _runSpacing : 0);
    }
    const QMargins m = contentsMargins();
    return y - area.top() + m.top() + m.bottom();
}
