/*
 * Builds a fees page from its dispatch row and routes header presses into runAction. The
 * constructor wires the header once; a press calls runAction, whose base version hands the action
 * to the screen with this page as its context. The page keeps a reference to the row, so the row
 * must outlive it.
 */
#include "screens/fees/FeesPage.h"

#include "screens/fees/FeesScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/AppPageHeader.h"

#include <QPushButton>

using A = FeesPages::Action;

FeesPage::FeesPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : ModulePage(screen, spec.keys.front(), spec.title, spec.subtitle, spec.bodyGap)
    , _spec(spec) {
    _wireHeader();
}

void FeesPage::runAction(FeesPages::Action action) {
    screen().runAction(action, this);
}

void FeesPage::_wireHeader() {
    AppPageHeader* head = header();
    // A::None leaves the header without that handler.
    if (_spec.exportAction != A::None)
        head->setOnExport([this, a = _spec.exportAction] { runAction(a); });
    if (_spec.importAction != A::None)
        head->setOnImport([this, a = _spec.importAction] { runAction(a); });
    if (_spec.primary.action != A::None)
        head->setOnAction([this, a = _spec.primary.action] { runAction(a); }, _spec.primary.label,
                          _spec.primary.icon);
    QList<QWidget*> extras;
    for (const FeesPages::Button& b : _spec.buttons) {
        auto* button = new QPushButton(b.label);
        // A label "Add Bank Account" gives feesButton_AddBankAccount, so rewording a label also
        // changes the name that lookups use.
        button->setObjectName(QStringLiteral("feesButton_") + QString(b.label).remove(QLatin1Char(' ')));
        button->setCursor(Qt::PointingHandCursor);
        if (!b.icon.isEmpty())
            button->setIcon(AppIcons::icon(b.icon, QColor(AppColors::text)));
        connect(button, &QPushButton::clicked, this, [this, a = b.action] { runAction(a); });
        extras << button;
    }
    if (!extras.isEmpty())
        head->setExtraActions(extras);
}
