/*
 * Ties the student portal together: it names the six pages, turns the second routine key into the
 * page's own, and has the shown page reloaded when the data or the sign-in changes. The base class
 * does the switching between pages; this class supplies the page factories and the fetch.
 */
#include "screens/portal/StudentPortalScreen.h"

#include "providers/AuthProvider.h"
#include "providers/SchoolDataProvider.h"
#include "screens/portal/PortalAttendancePage.h"
#include "screens/portal/PortalFeesPage.h"
#include "screens/portal/PortalNoticesPage.h"
#include "screens/portal/PortalOverviewPage.h"
#include "screens/portal/PortalResultsPage.h"
#include "screens/portal/PortalRoutinePage.h"

namespace {

// The class routine answers to a second key.
QString pageKey(const QString& key) {
    return key == QLatin1String("routine") ? QStringLiteral("timetable") : key;
}

// Returns a factory, so a page is built when the factory is called and not here. It keeps `screen`
// as a raw pointer.
template <typename PageClass>
PillModuleScreen::PageEntry entry(StudentPortalScreen* screen, const char* key) {
    return {QString::fromLatin1(key), [screen] { return new PageClass(*screen); }};
}

} // namespace

StudentPortalScreen::StudentPortalScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : PillModuleScreen(QStringLiteral("portal"), pillsOf(ScreenId::studentPortal), pageKey(initialSubpage),
                       parent)
    , _context(context) {
    setObjectName(QStringLiteral("StudentPortalScreen"));
    connect(&_context.data, &SchoolDataProvider::changed, this, &StudentPortalScreen::scheduleReload);
    connect(&_context.auth, &AuthProvider::changed, this, &StudentPortalScreen::scheduleReload);
    // The pages have to be registered before start() is called. Each key here is also the key its
    // page gives in its own texts.
    setPages({entry<PortalOverviewPage>(this, "dashboard"), entry<PortalRoutinePage>(this, "timetable"),
              entry<PortalAttendancePage>(this, "attendance"), entry<PortalFeesPage>(this, "fees"),
              entry<PortalResultsPage>(this, "exams"), entry<PortalNoticesPage>(this, "messages")},
             QStringLiteral("Student Portal"));
    start();
}

StudentPortalScreen::~StudentPortalScreen() = default;

// Translated here as in the constructor, so that "routine" opens the timetable whichever way it
// arrives.
void StudentPortalScreen::setSubpage(const QString& subpage) {
    PillModuleScreen::setSubpage(pageKey(subpage));
}

QCoro::Task<void> StudentPortalScreen::fetch() {
    // Hands nothing back: the pages read the fetched data from the store when they reload.
    co_await _context.data.fetchPortal();
}
