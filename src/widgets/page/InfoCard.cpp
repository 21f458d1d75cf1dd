/*
 * Builds a centred notice card, with an optional large icon above a title and a text, and appends
 * it to the given layout; the title and text labels get names derived from the card's.
 */
#include "widgets/page/InfoCard.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/PageParts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>

namespace PageParts {

QFrame* infoCard(QBoxLayout* into, const QString& name, const QString& title, const QString& text,
                 const QString& icon) {
    QFrame* card = whiteCard(name);
    into->addWidget(card);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    if (!icon.isEmpty()) {
        auto* glyph = new QLabel(AppIcons::glyph(icon));
        glyph->setFont(AppIcons::font(36));
        glyph->setStyleSheet(AppTheme::css(QStringLiteral("color: @indigo500;")));
        layout->addWidget(glyph, 0, Qt::AlignHCenter);
    }
    layout->addWidget(
        plainLabel(title, 16, QFont::Bold, QStringLiteral("slate800"), name + QStringLiteral("Title")), 0,
        Qt::AlignHCenter);
    auto* line =
        wrappedLabel(text, 13, QFont::Normal, QStringLiteral("slate500"), name + QStringLiteral("Text"));
    // Centred inside the label, not by a layout alignment as above, so the label keeps the full
    // width to wrap in.
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(line);
    return card;
}

} // namespace PageParts
