/*
 * Builds a breadcrumb as a row of flat buttons with separators, ending in a label for the current
 * page.
 */
#include "widgets/shell/Breadcrumb.h"

#include "theme/AppTheme.h"
#include "widgets/page/ButtonParts.h"
#include "widgets/page/PageParts.h"
#include "widgets/table/ElidedLabel.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Breadcrumb {

// The widget is returned without a parent, so the caller takes ownership, usually by adding it to
// a layout. With no links only the current page shows.
QWidget* line(const QString& name, const QList<Link>& links, const QString& current,
              const QString& currentName, const Look& look) {
    auto* line = new QWidget();
    line->setObjectName(name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, look.bottomMargin);
    row->setSpacing(look.spacing);
    for (const Link& l : links) {
        auto* link = new QPushButton(ButtonParts::mnemonicFree(l.text));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setObjectName(l.name);
        link->setStyleSheet(AppTheme::css(
            QStringLiteral(
                "QPushButton { color: @primary; border: none; background: transparent; padding: 0;%1 }")
                .arg(look.semiBoldLinks ? QStringLiteral(" font-weight: 600;") : QString())));
        // The handler holds its own copy of the action, so the list of links need not outlive this
        // call.
        if (l.action)
            QObject::connect(link, &QPushButton::clicked, line, [run = l.action] { run(); });
        row->addWidget(link);
        row->addWidget(PageParts::plainLabel(look.separator, 13, QFont::Normal, QStringLiteral("slate400")));
    }
    // The muted label gets the stretch and can shrink with the line; the bold one keeps its
    // natural width, and the empty stretch after it holds everything to the left.
    if (look.mutedCurrent) {
        row->addWidget(
            PageParts::elidedLabel(current, 13, QFont::Normal, QStringLiteral("textSecondary"), currentName),
            1);
    } else {
        row->addWidget(
            PageParts::plainLabel(current, 13, QFont::Bold, QStringLiteral("slate800"), currentName));
        row->addStretch(1);
    }
    return line;
}

} // namespace Breadcrumb
