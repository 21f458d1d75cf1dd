#include "widgets/forms/ChoicePill.h"

#include "theme/AppTheme.h"

#include <QPushButton>

namespace PageParts {

QPushButton* choicePill(const QString& name, const QString& text) {
    auto* pill = new QPushButton(text);
    pill->setObjectName(name);
    pill->setCheckable(true);
    pill->setCursor(Qt::PointingHandCursor);
    pill->setFont(AppTheme::font(13, QFont::DemiBold));
    pill->setStyleSheet(AppTheme::css(
        QStringLiteral("QPushButton { border: 1px solid @slate200; border-radius: 16px; padding: 6px 14px; "
                       "color: @slate700; "
                       "background: @white; } QPushButton:checked { background: @indigo600; color: @white; "
                       "border-color: @indigo600; }")));
    return pill;
}

} // namespace PageParts
