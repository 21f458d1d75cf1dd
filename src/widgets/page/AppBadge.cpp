/*
 * Paints a short status text on a pill and sizes itself to fit it. Size and painting share one
 * font and the same upper-cased text, so the hint matches what is drawn. Without a fixed tone the
 * colours are worked out from the text at each paint, so a new text can change them too.
 */
#include "widgets/page/AppBadge.h"

#include "theme/AppTheme.h"
#include "widgets/page/StatusPill.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont badgeFont() {
    QFont f = AppTheme::font(10, QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    return f;
}

} // namespace

AppBadge::AppBadge(const QString& text, std::optional<Tone> tone, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _tone(tone) {
    setObjectName(QStringLiteral("AppBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QString());
}

void AppBadge::setText(const QString& text) {
    _text = text;
    updateGeometry();
    update();
}

void AppBadge::setTone(std::optional<Tone> tone) {
    _tone = tone;
    // The tone does not affect the size, so a repaint is enough.
    update();
}

Tone AppBadge::toneFor(const QString& text) {
    // The whole text is compared: "Half Day" gives orange, but "half-day" matches nothing and ends
    // neutral.
    const QString t = text.toLower();
    if (t == u"active" || t == u"present" || t == u"paid")
        return Tone::Green;
    if (t == u"inactive" || t == u"absent" || t == u"unpaid" || t == u"overdue")
        return Tone::Red;
    if (t == u"half day" || t == u"pending" || t == u"partial")
        return Tone::Orange;
    if (t == u"leave" || t == u"late")
        return Tone::Blue;
    return Tone::Neutral;
}

QSize AppBadge::sizeHint() const {
    const QFontMetrics fm(badgeFont());
    // Room of 8 at each side and 3 above and below, plus 1 per edge for the border: a text 40 wide
    // and 13 high gives 58 by 21.
    return {fm.horizontalAdvance(shownText()) + 16 + 2, fm.height() + 6 + 2};
}

void AppBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor foreground = StatusPill::foreground(tone());
    // Moved in by half a pixel so that the border, one pixel wide and centred on the outline, is
    // not cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = foreground;
    border.setAlphaF(0.2);
    p.setPen(QPen(border, 1));
    p.setBrush(StatusPill::background(tone()));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(badgeFont());
    p.setPen(foreground);
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

void AppBadge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        // The hint is measured from the font, so the parent layout must ask for it again.
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
