/*
 * Makes a styled frame behave as a button: a left click or an activating key ends in click(),
 * which emits the signal and then runs the callback. Hovering rewrites the style sheet with other
 * colours, while focus has its own rule in that sheet.
 */
#include "screens/dashboard/DashboardTile.h"

#include "theme/AppTheme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

DashboardTile::DashboardTile(std::function<void()> onClick, int radius, QWidget* parent)
    : QFrame(parent)
    , _onClick(std::move(onClick))
    , _radius(radius) {
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the tile, but a mouse click does not move focus to it.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    _setHovered(false);
}

void DashboardTile::click() {
    // Directly connected slots finish before the callback starts; an empty callback is skipped.
    Q_EMIT clicked();
    if (_onClick)
        _onClick();
}

void DashboardTile::_setHovered(bool hovered) {
    setStyleSheet(AppTheme::css(
        QStringLiteral("DashboardTile { background: %1; border: 1px solid %2; border-radius: %3px; }"
                       "DashboardTile:focus { border: 1px solid @indigo300; }")
            .arg(hovered ? QStringLiteral("@slate50") : QStringLiteral("@white"),
                 hovered ? QStringLiteral("@slate300") : QStringLiteral("@slate200"))
            .arg(_radius)));
}

void DashboardTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Remembers that the press began here, so a release alone cannot click.
        _pressed = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void DashboardTile::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && _pressed) {
        _pressed = false;
        event->accept();
        // Dragging off the tile before letting go cancels the click.
        if (rect().contains(event->position().toPoint()))
            click();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void DashboardTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        event->accept();
        click();
        return;
    }
    QFrame::keyPressEvent(event);
}

void DashboardTile::enterEvent(QEnterEvent* event) {
    _setHovered(true);
    QFrame::enterEvent(event);
}

void DashboardTile::leaveEvent(QEvent* event) {
    _setHovered(false);
    QFrame::leaveEvent(event);
}
