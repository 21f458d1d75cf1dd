/*
 * Lays out the avatar letter beside two stacked text lines on a gradient card and switches their
 * sizes between a mobile and a wide set. The constructor builds the labels once and setBanner only
 * replaces their texts. resizeEvent watches the window's width and has _applySize restyle the
 * labels when the mobile state changes.
 */
#include "screens/portal/PortalBanner.h"

#include "core/utils/Responsive.h"
#include "theme/AppTheme.h"
#include "widgets/table/ElidedLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

PortalBanner::PortalBanner(QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("portalBanner"));
    setStyleSheet(
        AppTheme::css(QStringLiteral("#portalBanner { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                     "stop:0 @indigo700, stop:1 @indigo500); border-radius: 14px; }")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 16, 18, 16);
    row->setSpacing(14);
    _avatar = new QLabel(this);
    _avatar->setObjectName(QStringLiteral("portalBannerAvatar"));
    _avatar->setAlignment(Qt::AlignCenter);
    _avatar->setTextFormat(Qt::PlainText);
    row->addWidget(_avatar, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    _name = new ElidedLabel(QString(), this);
    _name->setObjectName(QStringLiteral("portalBannerName"));
    _line = new ElidedLabel(QString(), this);
    _line->setObjectName(QStringLiteral("portalBannerLine"));
    // The texts are data, so plain text format keeps Qt from reading a name with angle brackets as
    // markup. The casts give the list one element type, which the loop needs.
    for (QLabel* l : {static_cast<QLabel*>(_name), static_cast<QLabel*>(_line)})
        l->setTextFormat(Qt::PlainText);
    texts->addWidget(_name);
    texts->addWidget(_line);
    row->addLayout(texts, 1);
    _applySize();
}

void PortalBanner::setBanner(const PortalRows::Banner& banner) {
    _avatar->setText(banner.initial);
    _name->setText(banner.name);
    _line->setText(banner.line);
    // The tool tips carry the whole text, since the labels may shorten it when space is tight.
    _name->setToolTip(AppTheme::plainToolTip(banner.name));
    _line->setToolTip(AppTheme::plainToolTip(banner.line));
}

QString PortalBanner::name() const {
    return _name->text();
}

QString PortalBanner::line() const {
    return _line->text();
}

QString PortalBanner::initial() const {
    return _avatar->text();
}

void PortalBanner::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The width of the whole window decides, not that of the banner, which can be narrower.
    const bool mobile = window() && Responsive::isMobile(window()->width());
    if (mobile != _mobile || !_sized) {
        _mobile = mobile;
        _applySize();
    }
}

void PortalBanner::_applySize() {
    _sized = true;
    // The corner radius is half the side, which makes the avatar a circle: 44 by 44 with radius 22
    // on mobile, otherwise 52 by 52 with radius 26.
    const int radius = _mobile ? 22 : 26;
    _avatar->setFixedSize(radius * 2, radius * 2);
    _avatar->setFont(AppTheme::font(_mobile ? 18 : 20, QFont::Bold));
    _avatar->setStyleSheet(AppTheme::css(
        QStringLiteral("background: @white; color: @indigo700; border-radius: %1px;").arg(radius)));
    _name->setFont(AppTheme::font(_mobile ? 16 : 18, QFont::Bold));
    _name->setStyleSheet(AppTheme::css(QStringLiteral("color: @white; background: transparent;")));
    _line->setFont(AppTheme::font(_mobile ? 11 : 12.5));
    _line->setStyleSheet(AppTheme::css(QStringLiteral("color: @indigo100; background: transparent;")));
}
