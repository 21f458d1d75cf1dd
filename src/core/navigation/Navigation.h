#pragma once

#include <QString>

#include <vector>

// The module screens the main layout shows.
enum class ScreenId {
    dashboard,
    academics,
    exams,
    attendance,
    students,
    staff,
    fees,
    library,
    communication,
    system,
    reports,
    studentPortal,
};

// One route key: the screen and sub-page it opens and, when it has one, its sidebar link.
struct NavRoute {
    enum class Kind {
        link,  // a sidebar link; also a page of its screen
        page,  // a page of its screen reached only inside the screen
        alias, // another key for a page, or a key reached only from elsewhere
    };
    QString key;   // compared exactly: "academics_classes"
    QString title; // the link's label and the title sent with the key: "Classes"
    QString icon;  // icon name of the link and of the page's pill
    ScreenId screen;
    QString subpage; // the page the screen opens with: "classes" ("" for screens without pages)
    QString group;   // sidebar group key: "academics" ("" for top-level links and other keys)
    Kind kind = Kind::link;
};

// A collapsible group of the staff menu.
struct NavGroup {
    QString key;
    QString label;
    QString icon;
};

// The one navigation table: it feeds the sidebar, the main layout's route table and the pills of
// each module screen. Widget-free.
class Navigation final {
public:
    Navigation() = delete;

    // Every route key: the staff links in menu order (pages reached inside a screen next to its
    // links), then the student links, then the other keys.
    static const std::vector<NavRoute>& routes();
    // The route of a key; nullptr for a key the table does not name.
    static const NavRoute* find(const QString& key);
    // The route of a key; the dashboard for a key the table does not name.
    static const NavRoute& resolve(const QString& key);
    // The title the top bar shows for a key: its own; for an alias the title of the page it opens,
    // or of its screen's first page when that page has no key of its own; "" for a key the table
    // does not name.
    static QString title(const QString& key);

    // The staff menu: the dashboard link, then the groups with their links.
    static const NavRoute& dashboardLink();
    static const std::vector<NavGroup>& staffGroups();
    static std::vector<const NavRoute*> groupLinks(const QString& groupKey);
    // The student menu: plain links, no groups.
    static std::vector<const NavRoute*> studentLinks();

    // The pages a module screen shows as pills, in order: its links and its inside pages.
    static std::vector<const NavRoute*> screenPages(ScreenId screen);
    // The route of a screen's page; nullptr when the screen has no such page.
    static const NavRoute* pageRoute(ScreenId screen, const QString& subpage);

    // The class name of a screen ("AcademicsScreen"), for logs and tests.
    static QString screenName(ScreenId screen);
    // The sidebar group a route key belongs to, by its prefix; "" when none.
    static QString groupOf(const QString& routeKey);
};
