/*
 * Ties a sub-page to its screen by reference and passes store and state requests on to it, so the
 * screen must outlive the page.
 */
#include "screens/students/StudentsPage.h"

#include "screens/students/StudentsScreen.h"

StudentsPage::StudentsPage(StudentsScreen& screen, const QString& key, const QString& title,
                           const QString& subtitle, int gap)
    : SubPage(QStringLiteral("students"), key, title, subtitle, gap)
    , _screen(screen) {}

SchoolDataProvider& StudentsPage::store() const {
    return _screen.store();
}

StudentsScreenState& StudentsPage::state() const {
    return _screen.state();
}
