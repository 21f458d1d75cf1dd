/*
 * Draws one menu row by hand and turns mouse and key input into either a click or a moveRequested
 * signal. The setters and the hover and focus handlers store state and ask for a repaint, and
 * paintEvent reads that state to pick colours, ring and chevron angle. The row does not mark or
 * open itself: after a click its owner has to call setMarked or setExpanded.
 */
#include "widgets/shell/SidebarItem.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr QRgb kIndigo = AppColors::primary;
constexpr QRgb kLightIndigo = AppColors::indigo400;
constexpr QRgb kHeaderTint = AppColors::indigoTint;
constexpr QRgb kHover = AppColors::whiteHover;
constexpr QRgb kGreyIcon = AppColors::hint;
constexpr QRgb kLightGreyLabel = AppColors::slate300;
constexpr QRgb kSlate = AppColors::textSecondary;
} // namespace

SidebarItem::SidebarItem(Kind kind, const QString& key, const QString& label, const QString& icon,
                         QWidget* parent)
    : QAbstractButton(parent)
    , _kind(kind)
    , _key(key)
    , _icon(icon) {
    setText(label);
    // The prefix keeps a header and a link with the same key apart when widgets are looked up by
    // object name.
    setObjectName((kind == Kind::Header ? QStringLiteral("group_") : QStringLiteral("link_")) + key);
    setCursor(Qt::PointingHandCursor);
    setToolTip(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarItem::setMarked(bool marked) {
    if (_marked == marked)
        return;
    _marked = marked;
    update();
}

void SidebarItem::setExpanded(bool expanded) {
    if (_expanded == expanded)
        return;
    _expanded = expanded;
    // A turn still running is stopped first, or two animations would write _chevronAngle. The new
    // one starts at the angle reached so far: closing while the chevron stands at 40 degrees turns
    // it from 40 back to 0 without a jump.
    const double target = expanded ? 90 : 0;
    if (_chevronTurn)
        _chevronTurn->stop();
    if (!isVisible()) {
        _chevronAngle = target;
        update();
        return;
    }
    auto* turn = new QVariantAnimation(this);
    turn->setDuration(200);
    turn->setEasingCurve(QEasingCurve::InOutCubic);
    turn->setStartValue(_chevronAngle);
    turn->setEndValue(target);
    connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        _chevronAngle = value.toDouble();
        update();
    });
    _chevronTurn = turn;
    // The animation deletes itself when it ends or is stopped, and the QPointer then reads null,
    // so the next setExpanded does not touch a dead object.
    turn->start(QAbstractAnimation::DeleteWhenStopped);
}

QFont SidebarItem::_font() const {
    const bool strong = _marked;
    return AppTheme::font(_kind == Kind::GroupLink ? 12.5 : 13.5, strong ? QFont::DemiBold : QFont::Medium);
}

QSize SidebarItem::sizeHint() const {
    const int textHeight = QFontMetrics(_font()).height();
    // The row grows with the font but keeps a least height: a text 20 px high gives a group link
    // max(34, 36) = 36 and the other kinds max(40, 36) = 40.
    const int height = qMax(_kind == Kind::GroupLink ? 34 : 40, textHeight + 16);
    return {200, height};
}

QSize SidebarItem::minimumSizeHint() const {
    return {60, sizeHint().height()};
}

void SidebarItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels are left free above and below, so the filled shapes of neighbouring rows do not
    // touch.
    const QRectF area = QRectF(rect()).adjusted(0, 2, 0, -2);
    QPainterPath shape;
    shape.addRoundedRect(area, 8, 8);

    const bool linkMarked = _kind != Kind::Header && _marked;
    const bool headerMarked = _kind == Kind::Header && _marked;
    if (linkMarked) {
        p.fillPath(shape, QColor(kIndigo));
    } else if (headerMarked) {
        p.fillPath(shape, QColor::fromRgba(kHeaderTint));
        p.save();
        // The clip makes the 3 px bar follow the rounded corners on the left, where a plain
        // rectangle would stick out.
        p.setClipPath(shape);
        p.fillRect(QRectF(area.left(), area.top(), 3, area.height()), QColor(kIndigo));
        p.restore();
    }
    // A marked link keeps its plain fill under the pointer, while a marked header gets the hover
    // colour on top of its tint.
    if (_hovered && !linkMarked)
        p.fillPath(shape, QColor::fromRgba(kHover));
    if (showsFocusRing()) {
        QPainterPath ring;
        ring.addRoundedRect(area.adjusted(1, 1, -1, -1), 7, 7);
        p.save();
        p.setPen(QPen(linkMarked ? QColor(AppColors::white) : QColor(kLightIndigo), 2));
        p.drawPath(ring);
        p.restore();
    }

    QColor iconColor;
    QColor labelColor;
    if (linkMarked) {
        iconColor = Qt::white;
        labelColor = Qt::white;
    } else if (headerMarked) {
        iconColor = QColor(kLightIndigo);
        labelColor = Qt::white;
    } else {
        iconColor = QColor(kGreyIcon);
        labelColor = QColor(_kind == Kind::Header ? kLightGreyLabel : kGreyIcon);
    }

    const double iconSize = _kind == Kind::GroupLink ? 17 : 19;
    const double left = _kind == Kind::GroupLink ? 10 : 14;
    const QRectF iconRect(left, area.center().y() - iconSize / 2, iconSize, iconSize);
    AppIcons::paint(p, iconRect, _icon, iconColor, iconSize);

    // `right` is the limit for the label. A header moves it left of its 18 px chevron and a 4 px
    // gap, so a long label is elided before it reaches the chevron.
    double right = area.right() - 10;
    if (_kind == Kind::Header) {
        QColor chevron =
            headerMarked ? QColor(kLightIndigo) : (_expanded ? QColor(Qt::white) : QColor(kSlate));
        const QRectF chevronRect(right - 18, area.center().y() - 9, 18, 18);
        p.save();
        // Moving the origin to the chevron's centre makes the rotation turn it in place. The icon
        // is then drawn in a rectangle centred on that origin.
        p.translate(chevronRect.center());
        p.rotate(_chevronAngle);
        AppIcons::paint(p, chevronRect.translated(-chevronRect.center()), QStringLiteral("chevron_right"),
                        chevron, 18);
        p.restore();
        right = chevronRect.left() - 4;
    }
    const QFont font = _font();
    p.setFont(font);
    p.setPen(labelColor);
    const double textLeft = iconRect.right() + 12;
    // In a very narrow row the label's start can lie beyond `right`, and the width is then held at
    // 0 instead of going negative.
    const QRectF textRect(textLeft, area.top(), qMax(0.0, right - textLeft), area.height());
    const QString shown =
        QFontMetrics(font).elidedText(text(), Qt::ElideRight, static_cast<int>(textRect.width()));
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

void SidebarItem::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SidebarItem::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SidebarItem::keyPressEvent(QKeyEvent* event) {
    // Enter and the arrows on the numeric keypad carry KeypadModifier, so it is let through. Keys
    // with another modifier, such as Ctrl or Shift, go to the base class.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        click();
        return;
    case Qt::Key_Right:
        // A closed header is clicked and an open one passes the move on as Down. On the other
        // kinds the key is used up without effect.
        if (_kind == Kind::Header && !_expanded)
            click();
        else if (_kind == Kind::Header)
            Q_EMIT moveRequested(Qt::Key_Down);
        return;
    case Qt::Key_Left:
        if (_kind == Kind::Header && _expanded)
            click();
        else if (_kind == Kind::GroupLink)
            Q_EMIT moveRequested(Qt::Key_Left);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        Q_EMIT moveRequested(key);
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

void SidebarItem::focusInEvent(QFocusEvent* event) {
    // Focus from a mouse click shows no ring. Any other reason, including focus set by code,
    // counts as keyboard focus.
    _keyboardFocus = event->reason() != Qt::MouseFocusReason;
    update();
    QAbstractButton::focusInEvent(event);
}

void SidebarItem::focusOutEvent(QFocusEvent* event) {
    _keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

bool SidebarItem::event(QEvent* event) {
    // sizeHint depends on the font's height, so the layout has to ask for it again.
    if (event->type() == QEvent::ApplicationFontChange)
        updateGeometry();
    return QAbstractButton::event(event);
}
