/*
 * Checks the navigation table and the lookups built on it. tableIsConsistent walks every route and
 * tests the rules that hold between entries, while the data-driven tests follow single keys to a
 * screen, a sub-page and a title. The last test pins the order and number of links that menus get.
 * An alias is a second key for a page, so it is held to fewer rules than a page's own key.
 */
#include "core/navigation/Navigation.h"

#include <QSet>
#include <QStringList>
#include <QTest>

namespace {

// Joins key and title so that one list comparison checks membership, order and titles together,
// and a failure shows readable text instead of pointers.
QStringList keysOf(const std::vector<const NavRoute*>& routes) {
    QStringList keys;
    for (const NavRoute* route : routes)
        keys.append(route->key + u'=' + route->title);
    return keys;
}

} // namespace

class TestNavigation final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One entry per key; every link sits in the group its key's prefix names, and no screen has
    // two pages with one sub-page.
    void tableIsConsistent() {
        QSet<QString> keys;
        QSet<QString> pages;
        for (const NavRoute& route : Navigation::routes()) {
            QVERIFY2(!keys.contains(route.key), qPrintable(route.key));
            keys.insert(route.key);
            // Compares addresses, not contents: find must return the very entry of the table, so
            // the table has to stay in place while routes are in use.
            QCOMPARE(Navigation::find(route.key), &route);
            // Every key has a title for the top bar, an alias that of a page of the table.
            QVERIFY2(!Navigation::title(route.key).isEmpty(), qPrintable(route.key));
            // An alias opens a page that another entry may already stand for, so checking it
            // against the pages set would report a false duplicate.
            if (route.kind == NavRoute::Kind::alias)
                continue;
            QVERIFY2(!route.title.isEmpty() && !route.icon.isEmpty(), qPrintable(route.key));
            // Screen and sub-page together identify a page; the sub-page alone may repeat on
            // different screens.
            const QString page = Navigation::screenName(route.screen) + u'/' + route.subpage;
            QVERIFY2(!pages.contains(page), qPrintable(route.key));
            pages.insert(page);
            // Routes of the student portal and the dashboard are exempt, since their group need
            // not follow from the key's prefix.
            if (route.screen != ScreenId::studentPortal && route.screen != ScreenId::dashboard)
                QCOMPARE(route.group, Navigation::groupOf(route.key));
        }
        // A staff group without links would be a heading with nothing under it.
        for (const NavGroup& group : Navigation::staffGroups())
            QVERIFY2(!Navigation::groupLinks(group.key).empty(), qPrintable(group.key));
    }

    void resolve_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("subpage");
        QTest::newRow("link") << "academics_classes"
                              << "AcademicsScreen"
                              << "classes";
        QTest::newRow("inside page") << "exams_schedule"
                                     << "ExamsScreen"
                                     << "schedule";
        QTest::newRow("system's inside page") << "system_reports_center"
                                              << "SystemScreen"
                                              << "reports";
        QTest::newRow("alias") << "examinations"
                               << "ExamsScreen"
                               << "list";
        QTest::newRow("a page of the communication screen") << "comm_templates"
                                                            << "CommunicationScreen"
                                                            << "templates";
        // The prefix fixes the group, not the screen: this key belongs to the system group yet
        // opens the reports screen.
        QTest::newRow("link to another group's screen") << "system_reports"
                                                        << "ReportsScreen"
                                                        << "hub";
        // A key the table lacks falls back to the dashboard with an empty sub-page, so resolve
        // always has a route to refer to. The same holds for a key in the wrong case and for an
        // empty one.
        QTest::newRow("unknown") << "hrms_payroll"
                                 << "DashboardScreen"
                                 << "";
        QTest::newRow("case matters") << "Exams_List"
                                      << "DashboardScreen"
                                      << "";
        QTest::newRow("empty") << ""
                               << "DashboardScreen"
                               << "";
    }
    void resolve() {
        QFETCH(QString, key);
        QFETCH(QString, screen);
        QFETCH(QString, subpage);
        const NavRoute& route = Navigation::resolve(key);
        QCOMPARE(Navigation::screenName(route.screen), screen);
        QCOMPARE(route.subpage, subpage);
    }

    // The one title of a key: its own, an alias's that of the page it opens, none for a key the
    // table does not name.
    void title_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::newRow("link") << "comm_templates"
                              << "Templates";
        QTest::newRow("inside page") << "exams_schedule"
                                     << "Timetable & Max Marks";
        QTest::newRow("alias") << "students_admission"
                               << "Students List";
        QTest::newRow("alias of another group's screen") << "reports"
                                                         << "Reports";
        QTest::newRow("alias of a page without a key") << "reports_students"
                                                       << "Reports";
        // Unlike resolve, title has no fallback: an unknown key gives an empty text, not the
        // dashboard's title.
        QTest::newRow("unknown") << "hrms_payroll" << QString();
        QTest::newRow("empty") << "" << QString();
    }
    void title() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QCOMPARE(Navigation::title(key), title);
    }

    void screenPagesFollowTheMenu() {
        // The list is compared in order, so moving an entry changes the result as surely as
        // removing one.
        QCOMPARE(keysOf(Navigation::screenPages(ScreenId::academics)),
                 QStringList({"academics_sessions=Sessions", "academics_classes=Classes",
                              "academics_sections=Sections", "academics_subjects=Subjects",
                              "academics_schedules=Class Schedule"}));
        // A page reached only inside its screen is a pill but no sidebar link.
        QCOMPARE(keysOf(Navigation::screenPages(ScreenId::exams)).at(1),
                 QStringLiteral("exams_schedule=Timetable & Max Marks"));
        // Counts sidebar links only, so exams_schedule, although second among the screen's pages,
        // is not one of the five.
        QCOMPARE(Navigation::groupLinks(QStringLiteral("exams")).size(), 5u);
        QCOMPARE(Navigation::pageRoute(ScreenId::exams, QStringLiteral("schedule"))->key,
                 QStringLiteral("exams_schedule"));
        // An unknown sub-page gives a null pointer, so callers must check it before reading the
        // route.
        QVERIFY(!Navigation::pageRoute(ScreenId::exams, QStringLiteral("nothing")));
        QCOMPARE(Navigation::studentLinks().size(), 6u);
        QCOMPARE(Navigation::dashboardLink().key, QStringLiteral("dashboard"));
    }
};

QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
