/*
 * Turns one box layout between row and column by the width of the watched widget. Construction,
 * new spacings and each resize go through `_apply`; a resize then emits `arranged`, even when the
 * direction stayed the same.
 */
#include "widgets/WidthSwitch.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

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

void WidthSwitch::_apply(int width) {
    // The threshold itself counts as a row: with 750, a width of 750 gives a row and 749 a column.
    _row = width >= _threshold;
    const auto direction = _row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_layout->direction() != direction)
        _layout->setDirection(direction);
    const int spacing = _row ? _rowSpacing : _columnSpacing;
    // A negative spacing leaves the layout's present one alone.
    if (spacing >= 0 && _layout->spacing() != spacing)
        _layout->setSpacing(spacing);
}
