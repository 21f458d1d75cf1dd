#include "widgets/WidthSwitch.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

WidthSwitch::WidthSwitch(QWidget* watched, QBoxLayout* layout, int threshold)
    : QObject(watched)
    , _layout(layout)
    , _threshold(threshold) {
    watched->installEventFilter(this);
    _apply(watched->width());
}

bool WidthSwitch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        _apply(static_cast<QWidget*>(watched)->width());
    return QObject::eventFilter(watched, event);
}

void WidthSwitch::_apply(int width) {
    _row = width >= _threshold;
    const auto direction = _row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (_layout->direction() != direction)
        _layout->setDirection(direction);
}
