#include "widgets/page/WidthSwitch.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

#include <algorithm>

WidthSwitch::WidthSwitch(QWidget* watched, QBoxLayout* layout, int threshold)
    : QObject(watched)
    , _watched(watched)
    , _layout(layout)
    , _threshold(threshold) {
    watched->installEventFilter(this);
    _apply(watched->width());
}

void WidthSwitch::setSpacings(int row, int column) {
    _rowSpacing = row;
    _columnSpacing = column;
    _apply(_watched->width());
}

bool WidthSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        _apply(static_cast<QWidget*>(watched)->width());
        Q_EMIT arranged(_row);
    }
    return QObject::eventFilter(watched, event);
}

int WidthSwitch::_rowMinimum() const {
    const QMargins margins = _layout->contentsMargins();
    int sum = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < _layout->count(); ++i) {
        QLayoutItem* item = _layout->itemAt(i);
        if (!item || item->isEmpty())
            continue;
        sum += item->minimumSize().width();
        ++shown;
    }
    return sum + std::max(0, shown - 1) * std::max(0, _layout->spacing());
}

void WidthSwitch::_apply(int width) {
    // A row only where its parts fit: a row squeezed to its least width (its room is smaller
    // still, and the row would stick out of it) turns into a column. The least width counts the
    // widget's own frame (a card's border) and margins: the widget's least width with the row is
    // measured while it is a row and kept for deciding while a column.
    const int frame = _watched->width() - _watched->contentsRect().width();
    bool row = width >= _threshold;
    if (!_watched->isVisible() && !row) {
        // A widget not shown yet is a column until its showing resizes it; its parts are still
        // being built, so its row is measured then.
        _rowNeeds = -1;
    } else {
        // The row's least width is measured while a row, or when a column has not measured it yet.
        if (row && _layout->direction() != QBoxLayout::LeftToRight && _rowNeeds < 0 &&
            width > _rowMinimum() + frame)
            _layout->setDirection(QBoxLayout::LeftToRight);
        if (_layout->direction() == QBoxLayout::LeftToRight)
            _rowNeeds = _watched->minimumSizeHint().width();
        row = row && width > std::max(_rowMinimum() + frame, _rowNeeds);
    }
    _row = row;
    const auto direction = _row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_layout->direction() != direction) {
        _layout->setDirection(direction);
        // Switched inside a resize: the parent lays the widget out again at its new height.
        _watched->updateGeometry();
    }
    const int spacing = _row ? _rowSpacing : _columnSpacing;
    if (spacing >= 0 && _layout->spacing() != spacing)
        _layout->setSpacing(spacing);
}
