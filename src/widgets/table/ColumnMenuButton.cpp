/*
 * Draws a button by hand as an icon, its text and an arrow in a rounded frame, with the fill
 * following the pressed and hover states.
 */
#include "widgets/table/ColumnMenuButton.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QPainter>

ColumnMenuButton::ColumnMenuButton(QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("columnMenuButton"));
    setToolTip(QStringLiteral("Show / Hide Columns"));
    setCursor(Qt::PointingHandCursor);
    setFont(AppTheme::font(12.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The widths from left to right as paintEvent() steps through them: margin, icon, gap, text, gap,
// arrow, margin. They add up to 60 plus the text, so a change in one place needs the other.
QSize ColumnMenuButton::sizeHint() const {
    return {10 + 16 + 6 + fontMetrics().horizontalAdvance(text()) + 4 + 16 + 8, 36};
}

void ColumnMenuButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(AppColors::line), 1));
    // Pressed is tested first, as the pointer is usually over the button then too.
    p.setBrush(isDown() ? QColor(AppColors::line)
                        : (_hovered ? QColor(AppColors::slate100) : QColor(Qt::white)));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor fg(AppColors::slate600);
    double x = 10;
    AppIcons::paint(p, QRectF(x, (height() - 16) / 2.0, 16, 16), QStringLiteral("view_column"), fg, 16);
    x += 22;
    p.setPen(fg);
    p.setFont(font());
    const int tw = fontMetrics().horizontalAdvance(text());
    p.drawText(QRectF(x, 0, tw + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += tw + 4;
    AppIcons::paint(p, QRectF(x, (height() - 16) / 2.0, 16, 16), QStringLiteral("arrow_drop_down"), fg, 18);
}

// The fill depends on this flag, so each change asks for a repaint.
void ColumnMenuButton::enterEvent(QEnterEvent* event) {
    _hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ColumnMenuButton::leaveEvent(QEvent* event) {
    _hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
