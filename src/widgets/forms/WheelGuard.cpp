#include "widgets/forms/WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>

namespace {

bool holdsAValue(QObject* object) {
    return qobject_cast<QComboBox*>(object) || qobject_cast<QAbstractSpinBox*>(object);
}

} // namespace

WheelGuard::WheelGuard(QObject* parent)
    : QObject(parent) {}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish && holdsAValue(watched)) {
        // The wheel would otherwise give the field the focus before anyone can look at it.
        auto* field = static_cast<QWidget*>(watched);
        if (field->focusPolicy() == Qt::WheelFocus)
            field->setFocusPolicy(Qt::StrongFocus);
    } else if (event->type() == QEvent::Wheel && holdsAValue(watched) &&
               !static_cast<QWidget*>(watched)->hasFocus()) {
        // Not taken here: Qt hands an ignored wheel on to the parents.
        event->ignore();
        return true;
    }
    return false;
}
