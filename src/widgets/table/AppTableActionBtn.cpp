/*
 * Draws a small tinted icon button and runs its callback behind an exception guard. The presets
 * only choose the icon, colour and callback; a click goes through handlePress to guardedCall,
 * which is static so that code without such a button can use the same guard. The size hint and the
 * painting ask for the same icon size, so the button's square and its icon stay in proportion.
 */
#include "widgets/table/AppTableActionBtn.h"

#include "theme/AppIcons.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/WidgetMetrics.h"

#include <QDebug>
#include <QPainter>
#include <QPointer>

#include <exception>

AppTableActionBtn::AppTableActionBtn(const QString& icon, const QString& tooltip, const QColor& color,
                                     Callback onPressed, QWidget* parent)
    : QAbstractButton(parent)
    , _icon(icon)
    , _color(color)
    , _onPressed(std::move(onPressed)) {
    setObjectName(QStringLiteral("AppTableActionBtn"));
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The Tab key can reach the button, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, &AppTableActionBtn::handlePress);
}

AppTableActionBtn* AppTableActionBtn::view(const QString& tooltip, Callback onPressed, Callback onTap,
                                           QWidget* parent) {
    // onPressed is tested before it is moved from; when both callbacks are given, onTap is
    // dropped.
    Callback action = onPressed ? std::move(onPressed) : std::move(onTap);
    return new AppTableActionBtn(QStringLiteral("visibility"), tooltip, QColor(viewColor), std::move(action),
                                 parent);
}

AppTableActionBtn* AppTableActionBtn::edit(Callback onPressed, const QString& tooltip, QWidget* parent) {
    return new AppTableActionBtn(QStringLiteral("edit"), tooltip, QColor(editColor), std::move(onPressed),
                                 parent);
}

AppTableActionBtn* AppTableActionBtn::remove(Callback onPressed, const QString& tooltip, QWidget* parent) {
    return new AppTableActionBtn(QStringLiteral("delete"), tooltip, QColor(deleteColor), std::move(onPressed),
                                 parent);
}

void AppTableActionBtn::handlePress() {
    guardedCall(this, _onPressed);
}

void AppTableActionBtn::guardedCall(QWidget* context, const Callback& action) {
    if (!action) {
        return;
    }
    // The action may delete the context widget, so a guarded pointer is taken before the call and
    // tested before the notification is shown.
    QPointer<QWidget> guard(context);
    QString error;
    try {
        action();
        // Leaving here on success means the logging and the notification below run for a failed
        // call alone.
        return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    qDebug().noquote() << QStringLiteral("AppTableActionBtn click error: ") + error;
    if (guard) {
        AppToast::show(guard, QStringLiteral("Could not open modal: ") + error, AppToast::Kind::Danger);
    }
}

QSize AppTableActionBtn::sizeHint() const {
    // Leaves 6 pixels on each side of the icon: an icon size of 16 gives a square of 28.
    const int side = qRound(WidgetMetrics::iconSize(WidgetMetrics::windowWidth(this), 16)) + 12;
    return {side, side};
}

void AppTableActionBtn::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = _color;
    // Pressed wins over hovered. A disabled button keeps this tint; only its icon fades.
    bg.setAlphaF(isDown() ? 0.22 : (_hovered ? 0.16 : 0.10));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    const double iconPx = WidgetMetrics::iconSize(WidgetMetrics::windowWidth(this), 16);
    QColor fg = _color;
    if (!isEnabled()) {
        fg.setAlphaF(0.4);
    }
    AppIcons::paint(p, QRectF(rect()), _icon, fg, iconPx);
}

void AppTableActionBtn::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AppTableActionBtn::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
