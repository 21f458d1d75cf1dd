/*
 * Builds the rows of details dialogs from the label makers in PageParts. detailRow puts icon,
 * caption and value in one framed line, and its value goes through breakingLabel, so long words
 * gain break points before the label wraps them.
 */
#include "widgets/page/DetailParts.h"

#include "core/utils/DisplayText.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/PageParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

namespace DetailParts {

QLabel* breakingLabel(const QString& text, double size, int weight, const QString& colorToken,
                      const QString& name) {
    return PageParts::wrappedLabel(DisplayText::breakable(text), size, weight, colorToken, name);
}

QFrame* detailRow(const QString& icon, const QString& label, const QString& value, const QString& name) {
    auto* row = new QFrame();
    row->setObjectName(QStringLiteral("detailRow"));
    // The selector names the frame, since QLabel derives from QFrame and a bare QFrame rule would
    // draw the border around each label too.
    row->setStyleSheet(AppTheme::css(QStringLiteral(
        "QFrame#detailRow { background: @slate50; border: 1px solid @slate200; border-radius: 8px; }")));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(10);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::textSecondary)).pixmap(18, 18));
    layout->addWidget(glyph);
    layout->addWidget(PageParts::plainLabel(label, 13, QFont::Normal, QStringLiteral("textSecondary")));
    layout->addStretch(1);
    // Shortened first, then given break points, so only the excerpt is processed.
    QLabel* shown = breakingLabel(DisplayText::message(value), 13, QFont::Bold, QStringLiteral("text"), name);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The value takes the room left, however long it is: the dialog keeps its width.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(shown, 1);
    return row;
}

} // namespace DetailParts
