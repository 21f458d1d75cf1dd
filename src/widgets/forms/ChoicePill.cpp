/*
 * Builds style sheets for two looks of checkable buttons, pills and segments, and makes the pill
 * itself. A pill swaps its whole sheet on each toggle, while a segment's single sheet covers its
 * states through :hover and :checked.
 */
#include "widgets/forms/ChoicePill.h"

#include "theme/AppTheme.h"

#include <QPushButton>

namespace PageParts {

namespace {

// Each state has its own style sheet, so a pill's sheet tells whether it is checked.
QString pillCss(bool checked) {
    return AppTheme::css(
        checked
            ? QStringLiteral("QPushButton { border: 1px solid @indigo600; border-radius: 16px; padding: 6px "
                             "14px; color: @white; background: @indigo600; }")
            : QStringLiteral("QPushButton { border: 1px solid @slate200; border-radius: 16px; padding: 6px "
                             "14px; color: @slate700; background: @white; }"
                             "QPushButton:hover { border-color: @indigo600; }"));
}

} // namespace

// The look's parts are filled in first and the @ colour names resolved afterwards, so an inserted
// part may hold such names too: an outlined look puts "1px solid @slate200" in for %1, and
// AppTheme::css() sees it in the finished string.
QString segmentCss(SegmentLook look) {
    return AppTheme::css(
        QStringLiteral(
            "QPushButton { border: %1; border-radius: 8px; padding: 8px 14px; color: @textSecondary; "
            "background: %2;%3 }"
            "QPushButton:hover { background: @slate100; }"
            "QPushButton:checked { background: @primary; color: @surface; font-weight: 700;%4 }")
            .arg(look.outlined ? QStringLiteral("1px solid @slate200") : QStringLiteral("none"),
                 look.outlined ? QStringLiteral("@surface") : QStringLiteral("transparent"),
                 look.leftAligned ? QStringLiteral(" text-align: left;") : QString(),
                 look.outlined ? QStringLiteral(" border-color: @primary;") : QString()));
}

QPushButton* choicePill(const QString& name, const QString& text) {
    auto* pill = new QPushButton(text);
    pill->setObjectName(name);
    pill->setCheckable(true);
    pill->setCursor(Qt::PointingHandCursor);
    pill->setFont(AppTheme::font(13, QFont::DemiBold));
    // Set by hand once, since toggled is emitted only when the state changes.
    pill->setStyleSheet(pillCss(false));
    // toggled, unlike clicked, also follows setChecked(), so a pill marked by code is restyled
    // too.
    QObject::connect(pill, &QPushButton::toggled, pill,
                     [pill](bool on) { pill->setStyleSheet(pillCss(on)); });
    return pill;
}

} // namespace PageParts
