/*
 * Measures and paints a one-line pill from its own font, text and optional icon. sizeHint and
 * paintEvent share the same paddings and icon width, so a change to one has to be made in the
 * other or the text is cut too early.
 */
#include "screens/dashboard/DashboardChip.h"

#include "theme/AppIcons.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int padX = 8;
constexpr int padY = 3;
constexpr int iconGap = 4;
} // namespace

DashboardChip::DashboardChip(const QString& text, const QColor& textColor, const QColor& background,
                             const QFont& font, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _textColor(textColor)
    , _background(background)
    , _font(font) {
    // Maximum lets a layout narrow the chip but not widen it past its hint; the tooltip still
    // gives the whole text when it is cut.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setToolTip(text);
}

void DashboardChip::setIcon(const QString& iconName) {
    // An empty name removes the icon. The hint includes the icon's width, so the layout is told
    // too.
    _icon = iconName;
    updateGeometry();
    update();
}

QSize DashboardChip::sizeHint() const {
    const QFontMetrics m(_font);
    const int iconWidth = _icon.isEmpty() ? 0 : m.height() + iconGap;
    return {m.horizontalAdvance(_text) + iconWidth + 2 * padX + 1, m.height() + 2 * padY};
}

QSize DashboardChip::minimumSizeHint() const {
    const QFontMetrics m(_font);
    return {m.horizontalAdvance(QStringLiteral("W…")) + 2 * padX, m.height() + 2 * padY};
}

void DashboardChip::paintEvent(QPaintEvent* /*event*/) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics m(_font);
    const QRectF box(0, 0, std::min(width(), sizeHint().width()), height());
    p.setPen(Qt::NoPen);
    p.setBrush(_background);
    p.drawRoundedRect(box, box.height() / 2 > 8 ? 8 : box.height() / 2,
                      box.height() / 2 > 8 ? 8 : box.height() / 2);
    double x = padX;
    if (!_icon.isEmpty()) {
        AppIcons::paint(p, QRectF(x, (height() - m.height()) / 2.0, m.height(), m.height()), _icon,
                        _textColor, m.height() * 0.9);
        x += m.height() + iconGap;
    }
    p.setFont(_font);
    p.setPen(_textColor);
    // A 40-pixel text without an icon has a hint of 57, which leaves 57 - 8 - 8 + 1 = 42 here, so
    // nothing is cut at full width.
    const int room = int(box.width() - x - padX + 1);
    p.drawText(QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m.elidedText(_text, Qt::ElideRight, room));
}
