/*
 * Places its child widgets in rows of equal cells, asking two callbacks for the column count and
 * the ratio at the current width. cellSize() decides the cell height, heightForWidth() turns it
 * into the total the parent layout asks for, and _place() applies the same height to the cells.
 * Changes that can affect the total call updateGeometry() so that the parent asks again.
 */
#include "screens/dashboard/DashboardAspectGrid.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

DashboardAspectGrid::DashboardAspectGrid(Columns columns, Ratio ratio, int spacing, QWidget* parent)
    : QWidget(parent)
    , _columns(std::move(columns))
    , _ratio(std::move(ratio))
    , _spacing(spacing) {
    // Not Fixed: a fixed policy would cap the height at the size hint of an earlier width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DashboardAspectGrid::addWidget(QWidget* widget) {
    widget->setParent(this);
    _cells.append(widget);
    // setParent() hides a widget, so it has to be shown again.
    widget->show();
    updateGeometry();
    _place();
}

void DashboardAspectGrid::setMostSpareHeight(int px) {
    _mostSpare = px;
    updateGeometry();
    _place();
}

int DashboardAspectGrid::_contentHeight(int cellWidth) const {
    int needed = 0;
    for (const auto& cell : _cells)
        if (cell)
            needed = std::max(needed, cell->hasHeightForWidth() ? cell->heightForWidth(cellWidth)
                                                                : cell->sizeHint().height());
    return needed;
}

QSize DashboardAspectGrid::cellSize(int width) const {
    const int columns = std::max(1, _columns(width));
    // For 640 px, 3 columns and a spacing of 20 this is (640 - 40) / 3 = 200; it stops at 0 when
    // the gaps alone exceed the width.
    const double cellWidth = std::max(0.0, (width - _spacing * (columns - 1)) / double(columns));
    const double ratio = _ratio(width);
    int height = int(std::round(ratio > 0 ? cellWidth / ratio : cellWidth));
    if (_mostSpare >= 0) {
        const int content = _contentHeight(int(std::floor(cellWidth)));
        // With content of 120 and a spare of 30, a ratio height of 100 becomes 120 and one of 200
        // becomes 150.
        height = std::clamp(height, content, content + _mostSpare);
    }
    return {int(std::floor(cellWidth)), height};
}

int DashboardAspectGrid::heightForWidth(int width) const {
    if (_cells.isEmpty())
        return 0;
    const int columns = std::max(1, _columns(width));
    // Rounds up so that a part-filled last row counts: 7 cells in 3 columns give 9 / 3 = 3 rows.
    const int rows = int((_cells.size() + columns - 1) / columns);
    return rows * cellSize(width).height() + (rows - 1) * _spacing;
}

QSize DashboardAspectGrid::sizeHint() const {
    const int w = width() > 0 ? width() : 640;
    return {w, heightForWidth(w)};
}

QSize DashboardAspectGrid::minimumSizeHint() const {
    return {0, 0};
}

void DashboardAspectGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The size hint follows the width: let the parent layout ask again for the new height.
    if (event->oldSize().width() != width())
        updateGeometry();
    _place();
}

bool DashboardAspectGrid::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // A cell's content changed its height (a text, the font scale): the rows may follow it.
        if (_mostSpare >= 0 && heightForWidth(width()) != height())
            updateGeometry();
        _place();
    }
    return QWidget::event(event);
}

void DashboardAspectGrid::_place() {
    const int w = width();
    const int columns = std::max(1, _columns(w));
    const double cellWidth = std::max(0.0, (w - _spacing * (columns - 1)) / double(columns));
    const int cellHeight = cellSize(w).height();
    int index = 0;
    for (const auto& cell : _cells) {
        if (!cell)
            continue;
        const int row = index / columns;
        const int column = index % columns;
        // Both edges are rounded from the exact position so that errors do not add up: 100 px in 3
        // columns without spacing gives edges at 0, 33, 67 and 100.
        const int left = int(std::round(column * (cellWidth + _spacing)));
        const int right = int(std::round(column * (cellWidth + _spacing) + cellWidth));
        cell->setGeometry(left, row * (cellHeight + _spacing), right - left, cellHeight);
        ++index;
    }
}
