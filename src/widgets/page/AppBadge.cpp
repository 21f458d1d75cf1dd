#include "widgets/page/AppBadge.h"

#include "theme/AppTheme.h"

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

AppBadge::AppBadge(const QString& text, AppBadgeFlags flags, QWidget* parent)
    : QWidget(parent)
    , _text(text)
    , _flags(flags) {
    setObjectName(QStringLiteral("AppBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(QString());
}

void AppBadge::setText(const QString& text) {
    _text = text;
    updateGeometry();
    update();
}

void AppBadge::setFlags(AppBadgeFlags flags) {
    _flags = flags;
    update();
}

AppBadge::Family AppBadge::familyFor(const QString& text, AppBadgeFlags flags) {
    const QString t = text.toLower();
    if (flags.isSuccess || t == u"active" || t == u"present" || t == u"paid") {
        return Family::Success;
    }
    if (flags.isDanger || t == u"inactive" || t == u"absent" || t == u"unpaid" || t == u"overdue") {
        return Family::Danger;
    }
    if (flags.isWarning || t == u"half day" || t == u"pending" || t == u"partial") {
        return Family::Warning;
    }
    if (flags.isInfo || t == u"leave" || t == u"late") {
        return Family::Info;
    }
    return Family::Neutral;
}

AppBadge::Colors AppBadge::colors(Family family) {
    switch (family) {
    case Family::Success:
        return {QColor(AppColors::green100), QColor(AppColors::green800)};
    case Family::Danger:
        return {QColor(AppColors::red100), QColor(AppColors::red800)};
    case Family::Warning:
        return {QColor(AppColors::orange100), QColor(AppColors::orange800)};
    case Family::Info:
        return {QColor(AppColors::blue100), QColor(AppColors::blue800)};
    case Family::Neutral:
        break;
    }
    return {QColor(AppColors::slate100), QColor(AppColors::slate600)};
}

QSize AppBadge::sizeHint() const {
    const QFontMetrics fm(badgeFont());
    return {fm.horizontalAdvance(shownText()) + 16 + 2, fm.height() + 6 + 2};
}

void AppBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Colors c = colors(family());
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = c.foreground;
    border.setAlphaF(0.2);
    p.setPen(QPen(border, 1));
    p.setBrush(c.background);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(badgeFont());
    p.setPen(c.foreground);
    p.drawText(rect(), Qt::AlignCenter, shownText());
}

void AppBadge::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}
