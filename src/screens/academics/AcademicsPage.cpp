/*
 * Resolves the store and the state through the screen reference on each call, so the screen must
 * still exist whenever a page uses them.
 */
#include "screens/academics/AcademicsPage.h"

#include "screens/academics/AcademicsScreen.h"

AcademicsPage::AcademicsPage(AcademicsScreen& screen, const QString& key, const QString& title,
                             const QString& subtitle, int gap)
    : SubPage(QStringLiteral("academics"), key, title, subtitle, gap)
    , _screen(screen) {}

SchoolDataProvider& AcademicsPage::store() const {
    return _screen.store();
}

AcademicsScreenState& AcademicsPage::state() const {
    return _screen.state();
}
