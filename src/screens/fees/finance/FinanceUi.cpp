/*
 * Builds the small widgets the finance pages share and gives them their colours from tones and
 * theme. restyleButton relies on button for its look, so a header button restyled later matches
 * one made directly. The widgets are created without a parent and belong to the caller until
 * placed, except the breadcrumb row, which addBreadcrumb attaches to the page itself.
 */
#include "screens/fees/finance/FinanceUi.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "theme/ChartPalettes.h"
#include "widgets/frame/SubPage.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/Breadcrumb.h"
#include "widgets/table/ElidedLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace FinanceUi {

// Both lists are built once, on the first call, and live until the program ends, so callers may
// keep the reference.
const std::vector<QColor>& palette(bool income) {
    static const std::vector<QColor> incomes(ChartPalettes::income.begin(), ChartPalettes::income.end());
    static const std::vector<QColor> expenses(ChartPalettes::expense.begin(), ChartPalettes::expense.end());
    return income ? incomes : expenses;
}

QLabel* iconTile(const QString& icon, Tone tone, int size) {
    auto* tile = new QLabel();
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    // The icon takes half the tile: 20 pixels in a tile of 40.
    tile->setPixmap(AppIcons::icon(icon, StatusPill::color(tone)).pixmap(size / 2, size / 2));
    tile->setStyleSheet(QStringLiteral("background: %1; border: none; border-radius: 10px;")
                            .arg(AppTheme::cssColor(StatusPill::tint(tone).rgba())));
    return tile;
}

QPushButton* button(const QString& text, const QString& icon, const QString& objectName, Tone tone,
                    bool outlined) {
    auto* b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    const QColor strong = StatusPill::color(tone);
    if (!icon.isEmpty())
        b->setIcon(AppIcons::icon(icon, outlined ? strong : QColor(AppColors::white)));
    // The outlined look has 6 of vertical padding plus a border of 1, the filled one 7 without a
    // border, so both come out equally high.
    const QString css =
        outlined
            ? QStringLiteral("QPushButton { color: %1; background: @surface; border: 1px solid @line; "
                             "border-radius: 8px; padding: 6px 12px; font-weight: 600; }"
                             "QPushButton:hover { background: @slate50; }")
                  .arg(AppTheme::cssColor(strong.rgba()))
            : QStringLiteral("QPushButton { color: @white; background: %1; border: none; border-radius: 8px; "
                             "padding: 7px 14px; font-weight: 600; }")
                  .arg(AppTheme::cssColor(strong.rgba()));
    // The tone's colour is already in place of %1; the names starting with @ are left for
    // AppTheme::css.
    b->setStyleSheet(AppTheme::css(css));
    return b;
}

void restyleButton(QWidget* page, const QString& objectName, const QString& icon, Tone tone, bool outlined) {
    auto* target = page->findChild<QPushButton*>(objectName);
    if (!target)
        return;
    // A throwaway button supplies the look and is deleted at the end of the function. The target
    // keeps its text, name and connections.
    std::unique_ptr<QPushButton> model(button(target->text(), icon, {}, tone, outlined));
    target->setStyleSheet(model->styleSheet());
    // With an empty icon name the model has no icon, so the target loses the one it had.
    target->setIcon(model->icon());
}

// Reads the page's object name to name the row, so the page must be named before this call.
void addBreadcrumb(SubPage* page, const QString& current, std::function<void()> onDashboard) {
    Breadcrumb::Look look;
    look.separator = QStringLiteral("  /  ");
    look.spacing = 0;
    look.bottomMargin = 6;
    look.semiBoldLinks = true;
    look.mutedCurrent = true;
    QWidget* row = Breadcrumb::line(
        page->objectName() + QStringLiteral("Breadcrumb"),
        {{QStringLiteral("Dashboard"), QStringLiteral("financeBreadcrumbDashboard"), std::move(onDashboard)}},
        current, QStringLiteral("financeBreadcrumbCurrent"), look);
    // Parented first, so the page owns the row even when its layout is not a QVBoxLayout and the
    // row is not inserted.
    row->setParent(page);
    if (auto* column = qobject_cast<QVBoxLayout*>(page->layout()))
        column->insertWidget(0, row);
}

} // namespace FinanceUi
