/*
 * Drives the main layout and its sidebar with mouse clicks, key presses and resizes, then reads
 * back the route, title, page and widget state. A case signs in, opens the app and reaches the
 * layout through it, or builds a layout or sidebar directly on the shared context. One store
 * helper, its scripted server and the process-wide LocalStorage are set up and torn down around
 * each run, so sign-in, cached lists and server answers have to be in place before the app or
 * layout is opened. Slots ending in _data supply the rows for the slot of the same name. Slides,
 * syncs, file reads and deferred deletions finish only when events run, so checks made at once and
 * checks that wait are kept apart on purpose.
 */
#include "app/SchoolApp.h"
#include "core/json/TreeRelease.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "core/system/SchoolSettingsForm.h"
#include "core/utils/Clock.h"
#include "providers/school_data/LibraryStore.h"
#include "screens/auth/LoginScreen.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "screens/system/SystemScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/SignedInStore.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AlertDialog.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/frame/AppContext.h"
#include "widgets/frame/PillModuleScreen.h"
#include "widgets/frame/PlaceholderPanel.h"
#include "widgets/shell/AppSidebar.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/AppTopBar.h"
#include "widgets/shell/SidebarItem.h"
#include "widgets/shell/SyncStatusBadge.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

// The main layout, its route table and the sidebar, driven through their widgets.
class ShellLayoutTest : public QObject {
    Q_OBJECT

private:
    // Shared by all cases: init() sets it up signed out and cleanup() tears it down, so nothing
    // set on it in one case may be relied on in the next.
    SignedInStore shell;
    // Borrowed from the store helper and null until makeApp() has run. layout() dereferences it,
    // so a case calls makeApp() before layout().
    SchoolApp* app = nullptr;

    // The default width of 1280 is above the 850 at which the sidebar becomes permanent, so cases
    // that do not care about the drawer get a sidebar at once. Sign-in comes before this call,
    // because the layout is expected as soon as the app is open.
    void makeApp(int width = 1280, int height = 800) { app = &shell.openApp(width, height); }
    // Looks the screen up on each call instead of keeping a pointer, so it follows the app from
    // the layout to the login screen and back. It gives null while another kind of screen is
    // shown, which is why cases check it after signing out or in.
    MainLayoutScreen* layout() const { return qobject_cast<MainLayoutScreen*>(app->currentScreen()); }
    // deleteLater() only posts an event, and the test has no running main loop to deliver it.
    // Sending the posted DeferredDelete events for all objects makes a guarded pointer go null
    // now, so "kept" and "dropped" can be told apart.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The library's books as the server answers them: `count` of them.
    static ScriptedResponse books(int count) {
        // Starts as an explicit array so that a count of 0 would give an empty list and not a null
        // value. books(2) holds ids 1 and 2 titled "Book 1" and "Book 2".
        Json list = Json::array();
        for (int i = 1; i <= count; ++i)
            list.push_back(Json{{"id", i}, {"title", "Book " + std::to_string(i)}, {"author", "Author"}});
        // The list travels under "data", in the same envelope the other scripted answers here use,
        // and the number of books is what the table's row count is later compared with.
        return ScriptedResponse::json(200, Json{{"data", list}});
    }

private Q_SLOTS:
    // Qt Test calls this before each case and again before each data row, so all rows start signed
    // out with the same server defaults. If a check fails here, the case itself is not run.
    void init() {
        QVERIFY(shell.setUpSignedOut());
        // Nothing the layout's syncs ask for is answered usefully; queued changes stay queued.
        shell.server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
    }
    // Runs after each case or row, also after a failed one. The borrowed pointer is dropped before
    // the store is torn down, so no later call can reach an app of the previous run.
    void cleanup() {
        app = nullptr;
        shell.tearDown();
    }

    // The two rows sit on either side of the switch: 849 is the widest window with a drawer and
    // 850 the narrowest with a permanent sidebar.
    void drawerBelow850_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("849") << 849 << false;
        QTest::newRow("850") << 850 << true;
    }
    // Opens the app at the row's width and checks the three things that change together: the wide
    // flag, the menu button and whether a sidebar exists. The narrow row then goes on to use the
    // drawer.
    void drawerBelow850() {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}}));
        makeApp(width, 600);
        QVERIFY(layout());
        // Checked before the wide flag, so a window that was not given the requested width fails
        // here and not as a wrong layout choice one pixel from the limit.
        QCOMPARE(layout()->width(), width);
        QCOMPARE(layout()->isWide(), wide);
        auto* menu = layout()->topBar()->findChild<QToolButton*>(QStringLiteral("menuButton"));
        // isVisibleTo() asks whether the button would show inside the layout, so the answer does
        // not depend on the window itself being on screen.
        QCOMPARE(menu->isVisibleTo(layout()), !wide);
        // Narrow with the drawer closed means no sidebar object at all, not a hidden one; callers
        // of sidebar() have to expect null then.
        QCOMPARE(layout()->sidebar() != nullptr, wide);
        if (wide) {
            // A permanent sidebar takes its width from the top bar, so at 850 the bar is 850 less
            // the panel width. In the narrow layout the drawer lies over the page instead.
            QCOMPARE(layout()->topBar()->width(), width - AppSidebar::panelWidth);
            return;
        }
        QTest::mouseClick(menu, Qt::LeftButton);
        QVERIFY(layout()->isDrawerOpen());
        AppSidebar* drawerSidebar = layout()->sidebar();
        QVERIFY(drawerSidebar && drawerSidebar->isVisible());
        // Choosing a link shows the page and closes the drawer.
        drawerSidebar->toggleGroup(QStringLiteral("library"));
        // The link belongs to a group that is closed while the dashboard is the route, so the
        // group is toggled open first; otherwise there would be no shown row to press.
        QTest::mouseClick(drawerSidebar->item(QStringLiteral("link_library_books")), Qt::LeftButton);
        QCOMPARE(layout()->currentRoute(), QStringLiteral("library_books"));
        QCOMPARE(layout()->currentTitle(), QStringLiteral("Books Catalog"));
        QVERIFY(!layout()->isDrawerOpen());
    }

    // The first three rows end with the drawer gone. The last one turns a closing drawer round, so
    // it ends open and leaves the case early.
    void drawerSlidesToItsEnd_data() {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("press on the scrim") << "scrim";
        QTest::newRow("link chosen") << "link";
        QTest::newRow("window widened") << "widen";
        QTest::newRow("reopened while closing") << "reopen";
    }
    // Checks both halves of the drawer's contract: its open state changes at the moment of the
    // action, while drawerSettled comes once at the end of the slide and carries true for open or
    // false for closed.
    void drawerSlidesToItsEnd() {
        QFETCH(QString, closeBy);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}}));
        makeApp(700, 600);
        // From here on the local name hides the store helper of the same name, so signing in and
        // opening the app have to stay above this line.
        MainLayoutScreen* shell = layout();
        // Connected before the first press so that the signal of the first slide cannot be missed.
        QSignalSpy settled(shell, &MainLayoutScreen::drawerSettled);
        auto* menu = shell->topBar()->findChild<QToolButton*>(QStringLiteral("menuButton"));
        // Returns all drawers that are direct children of the layout, because the count matters: a
        // drawer left over from an interrupted close would show up as a second one.
        const auto drawers = [shell] {
            return shell->findChildren<QWidget*>(QStringLiteral("sidebarDrawer"), Qt::FindDirectChildrenOnly);
        };
        // Waits for exactly one settled signal, takes it out of the spy so that the next slide
        // starts counting from zero, and then checks the end position. The drawer covers the whole
        // layout, scrim included, while the sidebar fills only the panel width at its left edge.
        const auto expectFullyOpen = [&] {
            QTRY_COMPARE(settled.size(), 1);
            QCOMPARE(settled.takeFirst().at(0).toBool(), true);
            QCOMPARE(shell->drawerPosition(), 1.0);
            QCOMPARE(drawers().size(), 1);
            QCOMPARE(drawers().first()->geometry(), shell->rect());
            QCOMPARE(shell->sidebar()->geometry(), QRect(0, 0, AppSidebar::panelWidth, shell->height()));
            QVERIFY(shell->sidebar()->isVisible());
        };

        // The state holds at once; the slide ends fully open.
        QTest::mouseClick(menu, Qt::LeftButton);
        // No waiting here: the drawer counts as open and its sidebar exists while the slide is
        // still under way, so code that asks in between gets the final answer.
        QVERIFY(shell->isDrawerOpen());
        QVERIFY(shell->sidebar());
        expectFullyOpen();

        if (closeBy == QLatin1String("scrim")) {
            // The press lands 10 pixels from the right edge, at x 690 in a window 700 wide, which
            // is on the scrim and beside the sidebar panel.
            QTest::mouseClick(drawers().first(), Qt::LeftButton, {}, QPoint(shell->width() - 10, 300));
        } else if (closeBy == QLatin1String("link")) {
            QTest::mouseClick(shell->sidebar()->item(QStringLiteral("link_dashboard")), Qt::LeftButton);
        } else if (closeBy == QLatin1String("widen")) {
            // A width of 1000 is past the 850 limit, so the layout changes its form while the
            // drawer is open.
            app->resize(1000, 600);
            // The sidebar becomes permanent and the drawer goes without sliding.
            QTRY_VERIFY(shell->isWide());
            // Compared without waiting: the settled signal has to be there by the time the layout
            // reports itself wide, since no slide follows that could send it later.
            QCOMPARE(settled.size(), 1);
            QVERIFY(!shell->isDrawerOpen());
            QVERIFY(shell->sidebar());
            // The permanent sidebar is a child of the layout itself. A sidebar still inside the
            // drawer would be deleted along with it.
            QVERIFY(shell->sidebar()->parentWidget() == shell);
        } else {
            // No events run between the close and the press on the menu button, so the drawer is
            // reopened before its closing slide can end. The spy must then hold a single signal
            // with true: the close that was broken off reports nothing.
            shell->closeDrawer();
            QTest::mouseClick(menu, Qt::LeftButton);
            QVERIFY(shell->isDrawerOpen());
            expectFullyOpen();
            // A drawer waiting for its deletion would disappear only now. One must remain, which
            // shows that the reopened drawer is not the one that was queued for deletion.
            flushDeletes();
            QCOMPARE(drawers().size(), 1);
            return;
        }
        // Shared end of the three closing rows. As with opening, the state is already closed
        // before the slide has finished.
        QVERIFY(!shell->isDrawerOpen());
        // After widening, a sidebar exists again as a permanent one, so its absence is checked
        // only for the rows that stay narrow.
        if (closeBy != QLatin1String("widen"))
            QVERIFY(!shell->sidebar());
        // For the widened row this is the signal already counted above; the other two rows wait
        // here for their slide to end.
        QTRY_COMPARE(settled.size(), 1);
        QCOMPARE(settled.takeFirst().at(0).toBool(), false);
        QCOMPARE(shell->drawerPosition(), 0.0);
        // The drawer is removed by deferred deletion after it has settled, so it is looked for
        // only once those deletions have been delivered.
        flushDeletes();
        QVERIFY(drawers().isEmpty());
    }

    // Crosses the 850 limit in both directions with the app open: 1000 to 700 takes the sidebar
    // away, 400 stays narrow, and 1000 brings it back. The waits are needed because the layout
    // follows the resize through events.
    void widthChangeMovesSidebar() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp(1000, 700);
        QVERIFY(layout()->isWide());
        app->resize(700, 700);
        QTRY_VERIFY(!layout()->isWide());
        QVERIFY(!layout()->sidebar());
        // The items the bar drops when narrow never hold the window wide.
        app->resize(400, 700);
        // If something in the bar kept a larger minimum width, the bar or the layout would stay
        // wider than 400, so both are compared with the width asked for.
        QTRY_COMPARE(layout()->topBar()->width(), 400);
        QCOMPARE(layout()->width(), 400);
        app->resize(1000, 700);
        QTRY_VERIFY(layout()->isWide());
        QVERIFY(layout()->sidebar());
    }

    // The text scale has two inputs, the user's font scale and the window width. Each row changes
    // one of them and leaves the other alone.
    void textFollowsTheScale_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("font scale") << "font";
        QTest::newRow("window width") << "width";
    }
    // The labels are looked up before the change and read again after it, so the same widgets have
    // to take the new size; building new labels would not satisfy the case.
    void textFollowsTheScale() {
        QFETCH(QString, change);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}}));
        makeApp(1280, 800);
        auto* title = layout()->topBar()->findChild<QLabel*>(QStringLiteral("topBarTitle"));
        auto* name = layout()->sidebar()->findChild<QLabel*>(QStringLiteral("userName"));
        const int titleBefore = title->font().pixelSize();
        if (change == QLatin1String("font")) {
            // Two steps are taken so that the scale passes the 1.1 checked below.
            shell.fontScale().increaseFont();
            shell.fontScale().increaseFont();
        } else {
            app->resize(1600, 800);
        }
        // Makes sure the change really moved the scale, by more than a tenth. Without it the size
        // comparisons could pass with a scale that never changed.
        QVERIFY(AppTheme::textScale() > 1.1);
        // Every screen's own text sizes follow at once.
        QCOMPARE(title->font().pixelSize(),
                 AppTheme::font(layout()->topBar()->metrics().titleSize).pixelSize());
        // The comparison above only shows that label and theme agree. This one shows that the
        // title grew from the size it had before.
        QVERIFY(title->font().pixelSize() > titleBefore);
        // 13 is the unscaled size of the user name; the theme turns it into pixels with the
        // current scale, so label and expectation grow together.
        QCOMPARE(name->font().pixelSize(), AppTheme::font(13).pixelSize());
    }

    // Each row gives a route key, the name of the screen it must open and the page inside that
    // screen. The rows cover plain keys, short aliases, several keys for one page, and keys whose
    // prefix differs from the screen, such as finance_income in FeesScreen.
    void routeTable_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("subpage");
        QTest::newRow("dashboard") << "dashboard"
                                   << "DashboardScreen"
                                   << "";
        QTest::newRow("exams alias") << "exams"
                                     << "ExamsScreen"
                                     << "list";
        QTest::newRow("examinations alias") << "examinations"
                                            << "ExamsScreen"
                                            << "list";
        QTest::newRow("exams_list") << "exams_list"
                                    << "ExamsScreen"
                                    << "list";
        QTest::newRow("attendance alias") << "attendance"
                                          << "AttendanceScreen"
                                          << "daily_attendance";
        QTest::newRow("students_admission") << "students_admission"
                                            << "StudentsScreen"
                                            << "list";
        QTest::newRow("library_issue_book") << "library_issue_book"
                                            << "LibraryScreen"
                                            << "issues";
        QTest::newRow("reports alias") << "reports"
                                       << "ReportsScreen"
                                       << "hub";
        QTest::newRow("system_reports") << "system_reports"
                                        << "ReportsScreen"
                                        << "hub";
        QTest::newRow("finance page") << "finance_income"
                                      << "FeesScreen"
                                      << "income";
        QTest::newRow("staff page") << "staff_leave_balances"
                                    << "StaffScreen"
                                    << "leave_balances";
        QTest::newRow("comm credits") << "comm_credits"
                                      << "CommunicationScreen"
                                      << "credits";
        QTest::newRow("portal") << "student_messages"
                                << "StudentPortalScreen"
                                << "messages";
        // A key that is not in the table still shows something here: onRouteSelected() falls back
        // to the dashboard with an empty subpage. openRoute() and a screen's own request refuse
        // such a key instead.
        QTest::newRow("unknown") << "hrms_payroll"
                                 << "DashboardScreen"
                                 << "";
        // Keys are matched exactly as written, so "Exams_List" does not find exams_list and takes
        // the same fallback as an unknown key.
        QTest::newRow("case matters") << "Exams_List"
                                      << "DashboardScreen"
                                      << "";
    }
    // Selects the row's route and compares the result from the layout's side and from the page's
    // side, since the screen name is kept by the layout as well as in the page's object name.
    void routeTable() {
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(QString, subpage);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(route, QStringLiteral("Caller's Title"));
        // The route stays the key as it was asked for, even for an alias or an unknown key:
        // "exams" remains "exams" although the list page of the exams screen is shown.
        QCOMPARE(layout()->currentRoute(), route);
        QCOMPARE(layout()->currentScreenName(), screen);
        QCOMPARE(layout()->currentPage()->objectName(), screen);
        QCOMPARE(layout()->currentPage()->subpage(), subpage);
        // onRouteSelected() shows the title it is given and does not look one up in the table.
        // Titles from the table belong to openRoute() and to changes made inside a screen.
        QCOMPARE(layout()->topBar()->title(), QStringLiteral("Caller's Title"));
        // A module shown as a placeholder names its page in words.
        if (auto* page = layout()->currentPage()->findChild<QLabel*>(QStringLiteral("placeholderPage")))
            QCOMPARE(page->text(), PlaceholderPanel::readable(subpage));
    }

    // Covers a very narrow window, one that is still below the 850 limit, and a wide one where the
    // permanent sidebar takes room from the page.
    void pageLinksFitNarrowWindows_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("400") << 400;
        QTest::newRow("700") << 700;
        QTest::newRow("1280") << 1280;
    }
    // Checks two things for each button shown on the results page: it is wide enough for its own
    // text, and it ends inside the window.
    void pageLinksFitNarrowWindows() {
        QFETCH(int, width);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp(width, 700);
        layout()->onRouteSelected(QStringLiteral("exams_results"), QStringLiteral("Results & Ranking"));
        QList<QPushButton*> links = layout()->currentPage()->findChildren<QPushButton*>();
        // The pills scroll sideways in their strip; hidden buttons take no room.
        QWidget* subnav = layout()->currentPage()->findChild<QWidget*>(QStringLiteral("examsSubnav"));
        QVERIFY(subnav);
        // Drops the buttons that are hidden as seen from the app and those inside the pill strip,
        // which may reach past the window edge because the strip scrolls.
        links.removeIf([&](QPushButton* b) { return !b->isVisibleTo(app) || subnav->isAncestorOf(b); });
        // Guards against an empty pass: with no buttons left the loop below would check nothing.
        QVERIFY(!links.isEmpty());
        for (QPushButton* link : links) {
            // A button narrower than its size hint would cut off its text. The wait lets pending
            // layout events finish first, and the object name is reported so that a failure tells
            // which button it was.
            QTRY_VERIFY2(link->width() >= link->sizeHint().width(), qPrintable(link->objectName()));
            // The button's right edge is mapped into the app's coordinates. At width 400, a button
            // starting at 300 and 90 wide ends at 390 and fits, while one 110 wide ends at 410 and
            // fails.
            QVERIFY2(link->mapTo(app, QPoint(link->width(), 0)).x() <= width, qPrintable(link->objectName()));
        }
    }

    // Follows one exams screen through a change of page, a visit to another module and the way
    // back. The same object has to serve all three, so what a user left on it survives.
    void sameScreenKeptAcrossSubpages() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("exams_marks"), QStringLiteral("Offline Marks Entry"));
        // The guarded pointer goes null if the screen is deleted, which a plain pointer could not
        // show.
        QPointer<ModuleScreen> exams = layout()->currentPage();
        layout()->onRouteSelected(QStringLiteral("exams_results"), QStringLiteral("Results & Ranking"));
        // Delivers a deletion that may have been posted, so that the check below proves the screen
        // was kept and not merely that it had not been deleted yet.
        flushDeletes();
        QVERIFY(exams);
        QCOMPARE(layout()->currentPage(), exams.data());
        QCOMPARE(exams->subpage(), QStringLiteral("results"));
        layout()->onRouteSelected(QStringLiteral("library_books"), QStringLiteral("Books Catalog"));
        flushDeletes();
        QVERIFY(exams);
        // Leaving for another module hides the screen without deleting it; coming back must find
        // the same object and show it on the page now asked for.
        QVERIFY(exams->isHidden());
        layout()->onRouteSelected(QStringLiteral("exams_marks"), QStringLiteral("Offline Marks Entry"));
        QCOMPARE(layout()->currentPage(), exams.data());
        QVERIFY(exams->isVisible());
        QCOMPARE(layout()->currentScreenName(), QStringLiteral("ExamsScreen"));
        QCOMPARE(layout()->currentPage()->subpage(), QStringLiteral("marks"));
    }

    // A screen left for another is kept, hidden: a sync meanwhile reloads nothing there, and opening
    // it again shows the synced list on the same screen and asks for its module once more.
    void keptScreenShowsFreshData() {
        // The answer is scripted before sign-in so that whichever sync asks first already gets the
        // two books.
        shell.server().on("GET", QStringLiteral("/library/books"), books(2));
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("library_books"), QStringLiteral("Books Catalog"));
        QPointer<ModuleScreen> library = layout()->currentPage();
        auto* table = library->findChild<AppErpTable*>(QStringLiteral("booksTable"));
        QVERIFY(table);
        QTRY_COMPARE(table->rowCount(), 2);

        layout()->onRouteSelected(QStringLiteral("dashboard"), QStringLiteral("Dashboard"));
        flushDeletes();
        QVERIFY(library);
        QVERIFY(library->isHidden());
        // From now on the server has three books. The table still shows two, so the numbers 2 and
        // 3 tell old and new data apart for the rest of the case.
        shell.server().on("GET", QStringLiteral("/library/books"), books(3));
        // Remembers how many times the list was asked for before the test's own fetch, as the base
        // for the count at the end.
        const qsizetype asked = shell.server().requests("GET", QStringLiteral("/library/books")).size();
        QCoro::waitFor(shell.store().fetchLibrary());
        // Gives queued notifications the chance to reach the hidden screen. Only then does an
        // unchanged table show that the screen ignores them while hidden.
        QCoreApplication::processEvents();
        // The store has the new list although the table has not, which is the state a kept screen
        // has to catch up from when it is shown again.
        QCOMPARE(shell.store().library().books()->size(), std::size_t(3));
        QCOMPARE(table->rowCount(), 2);

        layout()->onRouteSelected(QStringLiteral("library_books"), QStringLiteral("Books Catalog"));
        QCOMPARE(layout()->currentPage(), library.data());
        QTRY_COMPARE(table->rowCount(), 3);
        // Two more requests are expected: the test's own fetch above and the one the reopened
        // screen sends for its module. A lower bound is used because a running sync may ask for
        // the list as well.
        QTRY_VERIFY(shell.server().requests("GET", QStringLiteral("/library/books")).size() >= asked + 2);
    }

    // Only the screens shown last stay built (the dashboard counts like any other): going back to
    // one of them finds it as it was left, while the one shown longest ago goes, its memory handed
    // back, and opens afresh on the page asked for with the store's list of then.
    void onlyTheLastScreensShownAreKept() {
        // The bound is read from the layout, and the loops below are written in terms of it. If it
        // were 3, the dashboard and two routes would fill it, the third route would push one out,
        // and the remaining three would each push out another.
        constexpr int kept = MainLayoutScreen::keptScreens;
        // Each key belongs to a different module and therefore to a different screen, so opening
        // one adds a screen and does not just change the page of one already built.
        const QStringList routes{"library_books", "fees_types",        "staff_directory",
                                 "exams_list",    "academics_classes", "students_list"};
        // Needed for the indexing below: routes[kept - 1] has to exist, and at least one route has
        // to be left over for the last loop.
        QVERIFY(routes.size() > kept);
        shell.server().on("GET", QStringLiteral("/library/books"), books(2));
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        QPointer<ModuleScreen> dashboard = layout()->currentPage();
        // Delivers pending deletions before counting, so that a screen already let go is not
        // counted. Only direct children of the layout are taken, which is where it holds its
        // screens.
        const auto screensBuilt = [this] {
            flushDeletes();
            return layout()->findChildren<ModuleScreen*>(Qt::FindDirectChildrenOnly).size();
        };

        // The dashboard and the screens opened after it fill the bound; the dashboard shown again is
        // the last shown, so the next screen lets the one opened first after it go.
        QList<QPointer<ModuleScreen>> opened;
        // One place of the bound is already taken by the dashboard, so only kept - 1 screens are
        // opened here and none has to go yet.
        for (int i = 0; i < kept - 1; ++i) {
            layout()->openRoute(routes[i]);
            opened << layout()->currentPage();
            // Only the first screen, the library, has a table to wait for. Its two rows are the
            // old state that the fresh screen at the end is compared with.
            if (i > 0)
                continue;
            auto* table = layout()->currentPage()->findChild<AppErpTable*>(QStringLiteral("booksTable"));
            QVERIFY(table);
            QTRY_COMPARE(table->rowCount(), 2);
        }
        QTRY_COMPARE(screensBuilt(), kept);
        QPointer<ModuleScreen> library = opened.first();
        // Showing the dashboard again moves it from the longest ago to the last shown. The library
        // now takes its place as the next to go, which separates order of showing from order of
        // building.
        layout()->openRoute(QStringLiteral("dashboard"));
        QCOMPARE(layout()->currentPage(), dashboard.data());
        // The counter is read just before the screen is dropped, so that a later increase belongs
        // to what follows and not to start-up.
        const int handBacks = freedMemoryHandBacks();
        // The first route not opened so far. It needs a place while the bound is full, so the
        // library has to leave.
        layout()->openRoute(routes[kept - 1]);
        QTRY_COMPARE(screensBuilt(), kept);
        QTRY_VERIFY(!library);
        QVERIFY(dashboard && dashboard->isHidden());
        // Starts at 1 because entry 0 is the library. The other screens must still exist and be
        // hidden, so that exactly one was let go.
        for (int i = 1; i < opened.size(); ++i)
            QVERIFY(opened[i] && opened[i]->isHidden());
        // The memory is handed back some time after the deletion, so this waits up to ten seconds
        // instead of the usual time.
        QTRY_VERIFY_WITH_TIMEOUT(freedMemoryHandBacks() > handBacks, 10000);

        // Every other screen in turn: never more than the bound built, the shown one among them.
        for (const QString& route : routes.mid(kept)) {
            layout()->openRoute(route);
            QTRY_COMPARE(screensBuilt(), kept);
            QVERIFY(layout()->currentPage()->isVisible());
        }
        // The routes after it have pushed the dashboard out in its turn. With a bound of 3, the
        // first leftover route removes the fees screen and the second removes the dashboard.
        QVERIFY(!dashboard);

        // The library, dropped, opens afresh with the list the store holds now.
        shell.server().on("GET", QStringLiteral("/library/books"), books(3));
        // Fills the store while no library screen exists, so the three rows seen later can only
        // come from building the screen anew.
        QCoro::waitFor(shell.store().fetchLibrary());
        // Opens the library on another page than the one it was left on, to show that a rebuilt
        // screen starts on the page asked for.
        layout()->openRoute(QStringLiteral("library_issue_book"));
        QCOMPARE(layout()->currentScreenName(), QStringLiteral("LibraryScreen"));
        QCOMPARE(layout()->currentPage()->subpage(), QStringLiteral("issues"));
        layout()->openRoute(QStringLiteral("library_books"));
        auto* table = layout()->currentPage()->findChild<AppErpTable*>(QStringLiteral("booksTable"));
        QVERIFY(table);
        QTRY_COMPARE(table->rowCount(), 3);
        // Going from the issues page to the books page stays within one screen, so the number of
        // built screens does not change.
        QTRY_COMPARE(screensBuilt(), kept);
    }

    // A screen let go while a request of its own is out (its register's save, its module's fetch):
    // nothing touches the deleted screen when the answer comes, the save still reaches the server
    // and leaves nothing queued, and the fetch still fills the store.
    void screenDroppedWhileItsRequestIsOut_data() {
        // One row holds back a write made by the user and the other a read made by the screen. The
        // method and path name the one request the server keeps unanswered.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("the register's save")
            << "attendance_daily" << QByteArray("POST") << "/students/attendance";
        QTest::newRow("the module's fetch") << "library_books" << QByteArray("GET") << "/library/books";
    }
    // Brings the chosen request into flight, opens other screens until its sender is deleted, and
    // only then lets the answer through. Work started by a screen has to finish without it.
    void screenDroppedWhileItsRequestIsOut() {
        QFETCH(QString, route);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        const bool save = method == "POST";
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        // The class and its section are cached before the app opens, and class_id 3 ties the
        // section to the class, so the register can be shown without asking the server for either.
        QVERIFY(LocalStorage::setCachedData(CacheKeys::academicsClasses,
                                            Json::parse(R"([{"id":3,"class_name":"Class 5"}])")));
        QVERIFY(LocalStorage::setCachedData(CacheKeys::academicsSections,
                                            Json::parse(R"([{"id":8,"class_id":3,"section_name":"A"}])")));
        // Two students and no marks yet, with is_already_marked false, so the absence pressed
        // below is the first mark in the register.
        shell.server().on("GET", QStringLiteral("/students/attendance"),
                          ScriptedResponse::json(200, Json::parse(R"({"data":{
                              "students":[{"id":11,"name":"Eskil Torvan","roll_number":1},
                                          {"id":13,"name":"Ola Venn","roll_number":2}],
                              "attendance":{},"is_already_marked":false}})")));
        makeApp();
        // The sync after the first frame is over: the request held is the screen's own.
        QTRY_VERIFY(!shell.server().requests("GET", QStringLiteral("/dashboard/stats")).isEmpty());
        // The start-up sync asks for module data too. Holding the path while it still runs could
        // catch its request instead of the screen's, and the count of one held request would prove
        // nothing.
        QTRY_VERIFY(shell.sync().status() != SyncStatus::syncing);
        const ScriptedResponse answer =
            save ? ScriptedResponse::json(200, Json{{"message", "Saved"}}) : books(3);
        // Registered after the sync is over and before the screen opens, so the first request to
        // this path is kept waiting with its answer ready.
        shell.server().on(method, path, ScriptedResponse::heldUntilReleased(answer));

        layout()->openRoute(route);
        QPointer<ModuleScreen> screen = layout()->currentPage();
        QVERIFY(screen);
        if (save) {
            AppErpTable* table = nullptr;
            // The register is built only after its data has arrived, so the lookup is repeated
            // until the table exists; the pointer is assigned inside the waited condition.
            QTRY_VERIFY((table = screen->findChild<AppErpTable*>(QStringLiteral("attendanceDailyTable"))));
            QTRY_COMPARE(table->rowCount(), 2);
            // Rows count from 0, so row 1 is the second student, id 13. The same id is looked for
            // in the request body at the end.
            ScreenDrivers::clickNamed(table, 1, 3, QStringLiteral("status_Absent"));
            QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("attendanceDailySave")),
                              Qt::LeftButton);
        }
        // Exactly one request waits at the server: the screen's own has been sent and has no
        // answer yet.
        QTRY_COMPARE(shell.server().heldCount(), 1);
        // Four screens of other modules are opened one after another, enough to push the first one
        // past the number the layout keeps.
        for (const char* other : {"fees_types", "staff_directory", "exams_list", "academics_classes"})
            layout()->openRoute(other);
        QTRY_VERIFY(!screen);

        // The change waits in the queue on disk meanwhile.
        if (save)
            QCOMPARE(LocalStorage::syncQueueCount(), 1);

        // The answer arrives only now, after the sending screen is gone. Anything that still
        // referred to the screen when the reply is handled would fail at this point.
        shell.server().releaseHeld();
        if (save) {
            QTRY_COMPARE(LocalStorage::syncQueueCount(), 0);
            const QList<RecordedRequest> posts = shell.server().requests("POST", path);
            // One request in all: dropping the screen must not make the queue send the same change
            // a second time.
            QCOMPARE(posts.size(), 1);
            QVERIFY2(posts.first().body.contains(R"({"student_id":13,"status":"Absent")"),
                     posts.first().body.constData());
        } else {
            QTRY_COMPARE(shell.store().library().books()->size(), std::size_t(3));
        }
        // The screen chosen last stays shown.
        QCoreApplication::processEvents();
        // Handling the answer may itself post deletions; they are delivered before checking that
        // the screen opened last is still the one shown.
        flushDeletes();
        QCOMPARE(layout()->currentScreenName(), QStringLiteral("AcademicsScreen"));
        QVERIFY(layout()->currentPage()->isVisible());
    }

    // Right after start-up a screen is not built over a big list still being read from the cache
    // file: a busy ring shows at once, and the screen with the list once the list is ready.
    void screenWaitsForListsBeingRead() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        // The list is made long on purpose, 8000 records with 120 characters of filler each, so
        // that reading it back from the file is still going on when the screen is asked for.
        Json list = Json::array();
        for (int i = 1; i <= 8000; ++i)
            list.push_back(
                Json{{"id", i}, {"title", "Book " + std::to_string(i)}, {"author", std::string(120, 'a')}});
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("library_books"), std::move(list)));
        // Closing and opening the storage again drops what is held in memory and starts a new read
        // of the cache file, as at a program start. Right after setCachedData() alone the list
        // would not be pending.
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        // Precondition of the whole case: if the list were ready already, the screen would be
        // built at once and no waiting would be seen.
        QVERIFY(LocalStorage::isCachedDataPending(QStringLiteral("library_books")));

        // Built directly on the shared context instead of through the app, so that few events run
        // between the reopened cache and the request for the screen. The local name hides the
        // helper function layout().
        MainLayoutScreen layout(shell.context());
        layout.resize(1280, 800);
        layout.show();
        // The route is accepted and openRoute() gives true although no page exists yet; success
        // means that the route is known, not that its screen is built.
        QVERIFY(layout.openRoute(QStringLiteral("library_books")));
        QVERIFY(!layout.currentPage());
        auto* loading = layout.findChild<QWidget*>(QStringLiteral("cacheLoading"));
        QVERIFY(loading && loading->isVisible());
        // Running events lets the read finish, after which the layout builds the waiting screen
        // without being asked a second time.
        QTRY_VERIFY(layout.currentPage());
        QCOMPARE(layout.currentScreenName(), QStringLiteral("LibraryScreen"));
        QVERIFY(loading->isHidden());
        auto* table = layout.currentPage()->findChild<AppErpTable*>(QStringLiteral("booksTable"));
        QVERIFY(table);
        QTRY_COMPARE(table->rowCount(), 8000);
    }

    // A page waits only for the big lists it reads: one whose lists are ready is built at once while
    // another list is still being read, and the list is not read on the UI thread for it. Another
    // page of the shown screen that reads a list still being read waits for it like a screen.
    void pageWaitsOnlyForItsOwnLists_data() {
        // bigKey is the list still being read and routes are the pages opened one after another.
        // lastWaits tells whether the last of them reads that list. fees_types does not, even when
        // the list is from its own module.
        QTest::addColumn<QString>("bigKey");
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<bool>("lastWaits");
        QTest::newRow("small page, another module's list")
            << QStringLiteral("library_books") << QStringList{QStringLiteral("fees_types")} << false;
        QTest::newRow("small page, its own module's list")
            << QStringLiteral("fees_collections") << QStringList{QStringLiteral("fees_types")} << false;
        QTest::newRow("another page of the shown screen")
            << QStringLiteral("fees_collections")
            << QStringList{QStringLiteral("fees_types"), QStringLiteral("fees_collections")} << true;
    }
    // Fills the row's big list, reopens the cache and opens the pages in order. A page that does
    // not need the list must appear at once; one that does must show the busy ring first.
    void pageWaitsOnlyForItsOwnLists() {
        QFETCH(QString, bigKey);
        QFETCH(QStringList, routes);
        QFETCH(bool, lastWaits);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        Json list = Json::array();
        for (int i = 1; i <= 8000; ++i)
            list.push_back(Json{
                {"id", i}, {"title", "Record " + std::to_string(i)}, {"remarks", std::string(120, 'a')}});
        QVERIFY(LocalStorage::setCachedData(bigKey, std::move(list)));
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        QVERIFY(LocalStorage::isCachedDataPending(bigKey));
        // The big list has to be the only one still being read; another one could make a page wait
        // for a reason this case does not test.
        QCOMPARE(SyncService::cachedListsBeingRead(), QStringList{bigKey});

        MainLayoutScreen layout(shell.context());
        layout.resize(1280, 800);
        layout.show();
        // The result is ignored: the call is made to empty the record, so that later calls report
        // only the keys read too early by the pages opened below.
        LocalStorage::takeCachedKeysReadBeforeReady();
        for (const QString& route : routes) {
            QVERIFY(layout.openRoute(route));
            // Holds for each route except a last one that has to wait. In the third row fees_types
            // is checked here and fees_collections is left to the checks after the loop.
            if (route != routes.back() || !lastWaits) {
                QVERIFY(layout.currentPage());
                QCOMPARE(layout.currentRoute(), route);
                // Also proves that no part of the page touched the big list: reading it before it
                // was ready would have put its key in the record.
                QVERIFY(!LocalStorage::takeCachedKeysReadBeforeReady().contains(bigKey));
            }
        }
        auto* loading = layout.findChild<QWidget*>(QStringLiteral("cacheLoading"));
        if (!lastWaits) {
            // The ring may not have been created when nothing ever waited, so both a null pointer
            // and a hidden ring are accepted.
            QVERIFY(!loading || loading->isHidden());
            QCOMPARE(layout.currentScreenName(), QStringLiteral("FeesScreen"));
            return;
        }
        // The fees screen was already shown on another page, yet there is no current page while
        // the new one waits; the ring stands in for it.
        QVERIFY(!layout.currentPage());
        QVERIFY(loading && loading->isVisible());
        QTRY_VERIFY(layout.currentPage());
        QVERIFY(loading->isHidden());
        // The wait ended because the background read was done, not because the page decoded the
        // list itself.
        QVERIFY(!LocalStorage::takeCachedKeysReadBeforeReady().contains(bigKey));
        auto* screen = qobject_cast<PillModuleScreen*>(layout.currentPage());
        QVERIFY(screen && screen->isVisible());
        QCOMPARE(screen->currentSubpage(), QStringLiteral("collections"));
    }

    // A page built while a list it reads below the big size is still being read from the cache
    // file waits for that list instead of decoding it on the UI thread, then shows it.
    void pageWaitsForItsSmallListBeingRead() {
        // Covers a list that is still pending but not counted among the big ones. Here the page is
        // built at once and its table fills later, whereas a big list holds back the page itself.
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        // The date takes its year from the application's clock, so the leaves always lie in the
        // current year: in 2030 it would read 2030-03-02.
        const std::string from = QDate(Clock::today().year(), 3, 2).toString(Qt::ISODate).toStdString();
        Json list = Json::array();
        for (int i = 1; i <= 2000; ++i)
            list.push_back(Json{{"id", i},
                                {"staff_id", 1},
                                {"leave_type", "Casual Leave"},
                                {"from_date", from},
                                {"to_date", from},
                                {"status", "Pending"},
                                {"reason", "Leave " + std::to_string(i)}});
        const QString key = QStringLiteral("staff_leaves");
        QVERIFY(LocalStorage::setCachedData(key, std::move(list)));
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        QVERIFY(LocalStorage::isCachedDataPending(key));
        // Pending but not named among the big lists being read: this is the difference from the
        // two cases before, and the reason no busy ring is expected.
        QVERIFY(!SyncService::cachedListsBeingRead().contains(key));

        MainLayoutScreen layout(shell.context());
        layout.resize(1280, 800);
        layout.show();
        LocalStorage::takeCachedKeysReadBeforeReady();
        QVERIFY(layout.openRoute(QStringLiteral("staff_leaves")));
        // The page exists straight after openRoute(), without a wait. Only its rows are still to
        // come.
        QVERIFY(layout.currentPage());
        auto* table = layout.currentPage()->findChild<AppErpTable*>(QStringLiteral("leaveTable"));
        QVERIFY(table);
        QTRY_COMPARE(table->rowCount(), 2000);
        QVERIFY(!LocalStorage::takeCachedKeysReadBeforeReady().contains(key));
    }

    // The main layout makes the small lists ready behind its first frame: the page first opened
    // after it reads them without decoding any on the UI thread; a big list stays for the rest of
    // the cache's read.
    void firstPageReadsItsSmallListsReady() {
        // Opens a page only after the layout has had time to prepare the small lists, and then
        // expects no early read of any key. The big list is there to show that the small ones come
        // first.
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        const QStringList small{QStringLiteral("academics_sessions"), QStringLiteral("academics_classes"),
                                QStringLiteral("staff_list")};
        QVERIFY(LocalStorage::setCachedData(small[0], Json::array({Json{{"id", 1}, {"name", "2026-27"}}})));
        Json classes = Json::array();
        for (int i = 1; i <= 12; ++i)
            classes.push_back(Json{{"id", i}, {"name", "Class " + std::to_string(i)}, {"session_id", 1}});
        QVERIFY(LocalStorage::setCachedData(small[1], classes));
        QVERIFY(LocalStorage::setCachedData(small[2], Json::array({Json{{"id", 1}, {"name", "Asha"}}})));
        const QString bigKey = QStringLiteral("library_books");
        Json list = Json::array();
        for (int i = 1; i <= 8000; ++i)
            list.push_back(
                Json{{"id", i}, {"title", "Book " + std::to_string(i)}, {"author", std::string(120, 'a')}});
        QVERIFY(LocalStorage::setCachedData(bigKey, std::move(list)));
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        for (const QString& key : small)
            QVERIFY(LocalStorage::isCachedDataPending(key));

        MainLayoutScreen layout(shell.context());
        layout.resize(1280, 800);
        layout.show();
        // Nothing here asks for the lists; showing the layout and running events has to be enough
        // to make all three ready.
        QTRY_VERIFY(std::ranges::all_of(small, LocalStorage::isCachedDataReady));
        // The big list is still pending when the small ones are ready, so they did not have to
        // wait for it.
        QVERIFY(LocalStorage::isCachedDataPending(bigKey));
        LocalStorage::takeCachedKeysReadBeforeReady();
        QVERIFY(layout.openRoute(QStringLiteral("academics_classes")));
        QVERIFY(layout.currentPage());
        auto* table = layout.currentPage()->findChild<AppErpTable*>();
        QVERIFY(table);
        QTRY_COMPARE(table->rowCount(), 12);
        // Compared with an empty list and not just searched for one key: no list at all may have
        // been read before it was ready.
        QCOMPARE(LocalStorage::takeCachedKeysReadBeforeReady(), QStringList());
    }

    // Every text on the page follows the font scale at once and returns to its size after a reset,
    // while the font size buttons stay under the pointer.
    void textFollowsTheFontScale_data() {
        QTest::addColumn<QString>("route");
        QTest::newRow("dashboard") << "dashboard";
        QTest::newRow("academics") << "academics_classes";
    }
    // Measures the visible labels, raises the scale by four clicks, resets it and measures again.
    // In between it watches the control itself, because a button that moved would slip from under
    // the pointer between two clicks.
    void textFollowsTheFontScale() {
        QFETCH(QString, route);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}}));
        makeApp(1280, 800);
        layout()->onRouteSelected(route, QStringLiteral("Page"));
        QApplication::processEvents();
        // Guarded: a label that a refresh replaced is not compared with another one made at its address.
        const auto sizes = [this] {
            // Stores each visible label with text together with its pixel size. QFontInfo gives
            // the size of the font really in use, whatever unit the label's font was set in.
            QList<QPair<QPointer<QLabel>, int>> px;
            for (QLabel* label : app->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    px.append({QPointer<QLabel>(label), QFontInfo(label->font()).pixelSize()});
            return px;
        };
        // The sync after the first frame has ended (the badge's label no longer changes).
        QTRY_VERIFY(shell.sync().status() != SyncStatus::syncing);
        QApplication::processEvents();
        const auto before = sizes();
        // Makes sure there is enough text on the page for the comparisons below to mean something.
        QVERIFY(before.size() > 5);
        // The font size control and the sync badge beside it keep their size: the buttons stay put.
        auto* control = layout()->topBar()->findChild<QWidget*>(QStringLiteral("fontControl"));
        auto* increase = control->findChild<QToolButton*>(QStringLiteral("fontIncrease"));
        SyncStatusBadge* badge = layout()->topBar()->badge();
        const QRect button = increase->geometry();
        const QSize controlSize = control->size();
        // The badge shows the sync status, so its size may rightly differ after a change of
        // status. Its size is therefore compared only while the status is the one noted here.
        const SyncStatus status = shell.sync().status();
        const QSize badgeSize = badge->sizeHint();
        for (int i = 0; i < 4; ++i) {
            QTest::mouseClick(increase, Qt::LeftButton);
            QApplication::processEvents();
            QCOMPARE(increase->geometry(), button);
            QCOMPARE(control->size(), controlSize);
            if (shell.sync().status() == status)
                QCOMPARE(badge->sizeHint(), badgeSize);
        }
        // Labels replaced or hidden meanwhile are skipped. The others have to be strictly larger
        // than before, so a label with a fixed size is reported by name and text.
        for (const auto& [label, px] : before)
            if (label && label->isVisible())
                QVERIFY2(QFontInfo(label->font()).pixelSize() > px,
                         qPrintable(label->objectName() + ": " + label->text()));
        // Pressing the percentage sets the scale back to its start value.
        QTest::mouseClick(layout()->topBar()->findChild<QToolButton*>(QStringLiteral("fontPercent")),
                          Qt::LeftButton);
        QApplication::processEvents();
        // Equality, not just a smaller size: each size has to come from the base size and the
        // scale. Scaling the current size up and down again could leave a rounding difference.
        for (const auto& [label, px] : before)
            if (label && label->isVisible())
                QVERIFY2(QFontInfo(label->font()).pixelSize() == px,
                         qPrintable(label->objectName() + ": " + label->text()));
    }

    // Server texts in tooltips never render as rich text.
    void tooltipsArePlainText() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        auto* label = new QLabel(QStringLiteral("Name"), app);
        // Holds a tag, an ampersand and a line break, the three things that rich text would treat
        // differently from plain text.
        const QString text = QStringLiteral("<b>Rahul</b> & Sons\nline two");
        label->setToolTip(text);
        label->show();
        // A tooltip normally needs a resting pointer. Sending the help event by hand, with the
        // same point in local and global coordinates, shows it without one.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &help);
        QTRY_COMPARE(QToolTip::text(), AppTheme::plainToolTip(text));
        // Checks the escaped characters literally. The comparison above uses the theme's own
        // helper and would also pass if that helper escaped nothing.
        QVERIFY(QToolTip::text().contains(QStringLiteral("&lt;b&gt;Rahul&lt;/b&gt; &amp; Sons")));
        // The tooltip is shared by the whole application, so it is hidden before the next case
        // runs.
        QToolTip::hideText();
    }

    // A page chosen inside a screen becomes the route: the top bar names it and the sidebar marks
    // its link; the sidebar link of the page left leads back to it.
    void pillChangesTheRoute_data() {
        // Each row goes from one page to another through a pill of the same screen. The third
        // crosses from a fees key to a finance key although both pages belong to one screen.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("fromTitle");
        QTest::addColumn<QString>("pill");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subpage");
        QTest::newRow("academics") << "academics_classes"
                                   << "Classes"
                                   << "academicsPill_subjects"
                                   << "academics_subjects"
                                   << "Subjects"
                                   << "subjects";
        QTest::newRow("academics, label differs from key") << "academics_sessions"
                                                           << "Sessions"
                                                           << "academicsPill_schedules"
                                                           << "academics_schedules"
                                                           << "Class Schedule"
                                                           << "schedules";
        QTest::newRow("fees to finance") << "fees_types"
                                         << "Fee Types"
                                         << "feesPill_income"
                                         << "finance_income"
                                         << "Income"
                                         << "income";
    }
    // Goes to a page by its pill and back by its sidebar link, and checks after both steps that
    // screen, route, title and marked link agree.
    void pillChangesTheRoute() {
        QFETCH(QString, from);
        QFETCH(QString, fromTitle);
        QFETCH(QString, pill);
        QFETCH(QString, route);
        QFETCH(QString, title);
        QFETCH(QString, subpage);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(from, fromTitle);
        QPointer<ModuleScreen> screen = layout()->currentPage();
        const QString fromSubpage = screen->subpage();
        QTest::mouseClick(screen->findChild<QPushButton*>(pill), Qt::LeftButton);
        flushDeletes();
        // A pill changes the page inside the screen, so the layout must still hold the same
        // object; only the route around it has changed.
        QCOMPARE(layout()->currentPage(), screen.data());
        QCOMPARE(screen->subpage(), subpage);
        QCOMPARE(layout()->currentRoute(), route);
        // The title comes from the navigation table here, since a pill hands over no title: the
        // page with the key schedules is titled "Class Schedule".
        QCOMPARE(layout()->currentTitle(), title);
        QCOMPARE(layout()->topBar()->title(), title);
        QVERIFY(layout()->sidebar()->item(QStringLiteral("link_") + route)->isMarked());
        QVERIFY(!layout()->sidebar()->item(QStringLiteral("link_") + from)->isMarked());

        // The link of the page left leads back, in the same screen (its group opened first).
        AppSidebar* sidebar = layout()->sidebar();
        const QString group = AppSidebar::groupOf(from);
        // Pressing the header of an open group would close it, so it is pressed only when the
        // group is closed. That happens in the fees row, where moving to finance opened another
        // group; in the academics rows the group is still open.
        if (!sidebar->isGroupExpanded(group))
            QTest::mouseClick(sidebar->item(QStringLiteral("group_") + group), Qt::LeftButton);
        QTest::mouseClick(sidebar->item(QStringLiteral("link_") + from), Qt::LeftButton);
        flushDeletes();
        QCOMPARE(layout()->currentPage(), screen.data());
        QCOMPARE(screen->subpage(), fromSubpage);
        QCOMPARE(layout()->currentRoute(), from);
        QCOMPARE(layout()->topBar()->title(), fromTitle);
    }

    // A pill of the page shown keeps the route that named it (an alias keeps its key).
    void pillOfThePageShownKeepsTheRoute() {
        // students_admission is another key for the list page of the students screen. Pressing the
        // pill of that page changes nothing shown, so route and title must not turn into those of
        // students_list.
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("students_admission"), QStringLiteral("Admission"));
        QTest::mouseClick(
            layout()->currentPage()->findChild<QPushButton*>(QStringLiteral("studentsPill_list")),
            Qt::LeftButton);
        QCOMPARE(layout()->currentRoute(), QStringLiteral("students_admission"));
        QCOMPARE(layout()->topBar()->title(), QStringLiteral("Admission"));
    }

    // A page reached by a link inside its screen becomes the route, with the table's title; the
    // communication pages are one screen, kept while its links move between them.
    void linksInsideScreensChangeTheRoute() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("exams_list"), QStringLiteral("Exams & Timetable"));
        // The timetable is reached from inside the screen (a row's action of the list).
        auto* exams = qobject_cast<PillModuleScreen*>(layout()->currentPage());
        QVERIFY(exams);
        // Calls the page change directly in place of pressing a row's action, so no exam has to
        // exist for the route change to be checked.
        exams->showSubpage(QStringLiteral("schedule"));
        QCOMPARE(layout()->currentRoute(), QStringLiteral("exams_schedule"));
        QCOMPARE(layout()->currentTitle(), QStringLiteral("Timetable & Max Marks"));
        // The timetable has no link of its own in the sidebar, so the link of the exam list stays
        // marked for it.
        QVERIFY(layout()->sidebar()->item(QStringLiteral("link_exams_list"))->isMarked());
        // The ledger, reached from the finance dashboard, is titled as itself.
        layout()->onRouteSelected(QStringLiteral("finance_dashboard"), QStringLiteral("Finance Dashboard"));
        auto* fees = qobject_cast<PillModuleScreen*>(layout()->currentPage());
        QVERIFY(fees);
        fees->showSubpage(QStringLiteral("history"));
        // The fees screen serves both fees and finance keys; its history page is named by the
        // finance key, whichever page it was reached from.
        QCOMPARE(layout()->currentRoute(), QStringLiteral("finance_history"));
        QCOMPARE(layout()->topBar()->title(), QStringLiteral("Transaction History"));
        layout()->onRouteSelected(QStringLiteral("comm_send"), QStringLiteral("Send Messages"));
        QPointer<ModuleScreen> communication = layout()->currentPage();
        QTest::mouseClick(
            layout()->currentPage()->findChild<QPushButton*>(QStringLiteral("commSendViewLogs")),
            Qt::LeftButton);
        QCOMPARE(layout()->currentRoute(), QStringLiteral("comm_logs"));
        QCOMPARE(layout()->currentTitle(), QStringLiteral("Message Logs"));
        // The same object after moving from the send page to the logs: the links change the page
        // inside one screen, just as pills do.
        QCOMPARE(layout()->currentPage(), communication.data());
        QCOMPARE(communication->subpage(), QStringLiteral("logs"));
        QVERIFY(layout()->sidebar()->item(QStringLiteral("link_comm_logs"))->isMarked());
        QTest::mouseClick(layout()->currentPage()->findChild<QPushButton*>(QStringLiteral("commLogsSend")),
                          Qt::LeftButton);
        QCOMPARE(layout()->currentRoute(), QStringLiteral("comm_send"));
        QTest::mouseClick(
            layout()->currentPage()->findChild<QPushButton*>(QStringLiteral("commSendTemplates")),
            Qt::LeftButton);
        QCOMPARE(layout()->currentRoute(), QStringLiteral("comm_templates"));
        QCOMPARE(layout()->topBar()->title(), QStringLiteral("Templates"));
        layout()->onRouteSelected(QStringLiteral("comm_credits"), QStringLiteral("SMS/WhatsApp Credits"));
        QTest::mouseClick(layout()->currentPage()->findChild<QPushButton*>(QStringLiteral("commCreditsBack")),
                          Qt::LeftButton);
        // The back link names the send page as its target. The credits page was opened by a route,
        // so there is no earlier page inside the screen for it to return to.
        QCOMPARE(layout()->currentRoute(), QStringLiteral("comm_send"));
        QCOMPARE(layout()->currentTitle(), QStringLiteral("Send Messages"));
        QCOMPARE(layout()->currentPage(), communication.data());
    }

    // A screen goes to another screen by asking for a route key (a button of its own, or a key
    // handed on): the main layout shows that route of the navigation table with the table's title.
    void routeRequestOpensTheRoute_data() {
        // A row either presses a control on the page or hands on a key directly, and names the
        // route, title and screen that must follow. The dashboard's admission button leads to the
        // students list.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("control"); // pressed; "" asks for `key` directly
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("screen");
        QTest::newRow("dashboard's New Admission") << "dashboard"
                                                   << "primaryButton" << QString() << "students_list"
                                                   << "Students List"
                                                   << "StudentsScreen";
        QTest::newRow("dashboard's quick action")
            << "dashboard"
            << "quickAction_finance_income" << QString() << "finance_income"
            << "Income"
            << "FeesScreen";
        QTest::newRow("attendance to staff") << "attendance_daily"
                                             << "attendanceStaff" << QString() << "staff_attendance"
                                             << "Staff Attendance"
                                             << "StaffScreen";
        QTest::newRow("attendance breadcrumb")
            << "attendance_report"
            << "attendanceReportCrumbs_Dashboard" << QString() << "dashboard"
            << "Dashboard"
            << "DashboardScreen";
        QTest::newRow("a key handed on") << "library_books" << QString() << "comm_templates"
                                         << "comm_templates"
                                         << "Templates"
                                         << "CommunicationScreen";
        // An alias is kept as the route, but its title is still the one the navigation table gives
        // for the page it stands for.
        QTest::newRow("an alias") << "library_books" << QString() << "examinations"
                                  << "examinations"
                                  << "Exams & Timetable"
                                  << "ExamsScreen";
    }
    // Follows a request from the page to the layout: the page only emits a key, and the layout
    // chooses screen, title and sidebar state from it.
    void routeRequestOpensTheRoute() {
        QFETCH(QString, from);
        QFETCH(QString, control);
        QFETCH(QString, key);
        QFETCH(QString, route);
        QFETCH(QString, title);
        QFETCH(QString, screen);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(from, QStringLiteral("From"));
        ModuleScreen* page = layout()->currentPage();
        // Watches the page that is being left, to show that one press makes one request.
        QSignalSpy requests(page, &ModuleScreen::routeRequested);
        if (control.isEmpty()) {
            page->requestRoute(key);
        } else {
            auto* pressed = page->findChild<QWidget*>(control);
            // A control that is absent or hidden is reported by name here, before a press that
            // could not reach it.
            QVERIFY2(pressed && pressed->isVisible(), qPrintable(control));
            // The middle of the control is pressed, so the press does not depend on how the page's
            // layout sized it.
            QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
        }
        QCOMPARE(requests.size(), 1);
        QCOMPARE(layout()->currentRoute(), route);
        QCOMPARE(layout()->currentScreenName(), screen);
        QCOMPARE(layout()->currentTitle(), title);
        QCOMPARE(layout()->topBar()->title(), title);
        QCOMPARE(layout()->sidebar()->currentRoute(), route);
    }

    // A key the navigation table does not name is refused: the page, route and title stay.
    void unknownRouteRequestIsRefused_data() {
        // Covers an unknown key, a known key in the wrong case and an empty one; the last shows
        // that an empty key does not lead to the dashboard either.
        QTest::addColumn<QString>("key");
        QTest::newRow("unknown") << "hrms_payroll";
        QTest::newRow("case matters") << "Exams_List";
        QTest::newRow("empty") << "";
    }
    // Tries the refused key twice, first as a request from the shown page and then by openRoute().
    // Both have to warn and leave the layout as it was.
    void unknownRouteRequestIsRefused() {
        QFETCH(QString, key);
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("library_books"), QStringLiteral("Books Catalog"));
        QPointer<ModuleScreen> library = layout()->currentPage();
        // The key is escaped and the pattern tied to both ends, so only the warning for exactly
        // this key matches; for the empty key that is No route "" and the rest of the text.
        const QRegularExpression refused(QStringLiteral("^No route \"") + QRegularExpression::escape(key) +
                                         QStringLiteral("\" in the navigation table$"));
        // Announces the warning before it comes. Qt Test fails the case if an announced message
        // never arrives, so this also checks that the refusal is reported.
        QTest::ignoreMessage(QtWarningMsg, refused);
        library->requestRoute(key);
        flushDeletes();
        QVERIFY(library);
        QCOMPARE(layout()->currentPage(), library.data());
        QVERIFY(library->isVisible());
        QCOMPARE(layout()->currentRoute(), QStringLiteral("library_books"));
        QCOMPARE(layout()->topBar()->title(), QStringLiteral("Books Catalog"));
        // An announcement covers one message only, so it is repeated for the second attempt.
        QTest::ignoreMessage(QtWarningMsg, refused);
        // Here the refusal is also given back to the caller as false, which a page asking through
        // its signal never sees.
        QVERIFY(!layout()->openRoute(key));
        QCOMPARE(layout()->currentRoute(), QStringLiteral("library_books"));
    }

    // Only the screen shown moves the route: a kept, hidden screen's request is dropped.
    void hiddenScreenCannotMoveTheRoute() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("library_books"), QStringLiteral("Books Catalog"));
        QPointer<ModuleScreen> library = layout()->currentPage();
        layout()->onRouteSelected(QStringLiteral("fees_types"), QStringLiteral("Fee Types"));
        QVERIFY(library && library->isHidden());
        // The kept screen is still alive and can emit, for instance when a late answer reaches it.
        // The layout must act only on the page it currently shows, or users would be moved without
        // having pressed anything.
        library->requestRoute(QStringLiteral("staff_directory"));
        QCOMPARE(layout()->currentRoute(), QStringLiteral("fees_types"));
        QCOMPARE(layout()->currentScreenName(), QStringLiteral("FeesScreen"));
    }

    // Leaving the system screen through the sidebar while the settings form holds unsaved edits
    // asks first: kept, the screen and its edits stay; discarded, the chosen page opens.
    void leavingUnsavedSettingsAsks_data() {
        // Without edits no question is asked, so that row has no answer; the other two name the
        // button pressed in the question.
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("answer"); // the button pressed
        QTest::newRow("no edits") << false << QString();
        QTest::newRow("keep") << true << "systemKeepEdits";
        QTest::newRow("discard") << true << "systemDiscardEdits";
    }
    // Loads the settings, edits one field if the row says so, and presses the dashboard link. What
    // follows depends on the answer: the same screen with its edits, a dropped screen, or an
    // untouched one kept for later.
    void leavingUnsavedSettingsAsks() {
        QFETCH(bool, edited);
        QFETCH(QString, answer);
        // Gives each field that has a group the same text, stored by group and name as the answer
        // expects it. Fields without a group are left out.
        Json settings = Json::object();
        for (const SchoolSettingsForm::Field& field : SchoolSettingsForm::fields())
            if (field.group)
                settings[field.group][field.name] = "Morvesk";
        shell.server().on("GET", "/system/settings", ScriptedResponse::json(200, Json{{"data", settings}}));
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("system_settings"), QStringLiteral("School Settings"));
        auto* settingsScreen = qobject_cast<SystemScreen*>(layout()->currentPage());
        QVERIFY(settingsScreen);
        // Waits for the load to finish; text typed before it could be overwritten by the values
        // from the server.
        QTRY_VERIFY(settingsScreen->state().settingsReady);
        if (edited) {
            QLineEdit* city = settingsScreen->findChild<QLineEdit*>(QStringLiteral("setting_city"));
            QVERIFY(city);
            QTRY_COMPARE(city->text(), QStringLiteral("Morvesk")); // the form shows the load
            QTest::keyClicks(city, QStringLiteral(" North"));
            // Confirms that the typing reached the form's state and not just the input, since the
            // question depends on that state.
            QVERIFY(settingsScreen->state().hasUnsavedEdits());
        }
        // Searches all top-level widgets, because the dialog need not be a child of the layout.
        // Null means that no question is open, which is what the wait below relies on.
        const auto question = [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* found = top->findChild<AlertDialog*>(QStringLiteral("systemUnsavedSettings")))
                    return found;
            return static_cast<AlertDialog*>(nullptr);
        };

        // Tells later whether the screen was deleted or kept; the plain pointer is compared only
        // where the screen must still exist.
        const QPointer<SystemScreen> held(settingsScreen);
        AppSidebar* sidebar = layout()->sidebar();
        QVERIFY(sidebar);
        SidebarItem* dashboard = sidebar->item(QStringLiteral("link_dashboard"));
        QVERIFY(dashboard);
        QTest::mouseClick(dashboard, Qt::LeftButton);
        if (edited) {
            QTRY_VERIFY(question());
            // While the question is open nothing has moved yet: page and route are still those of
            // the settings.
            QVERIFY(layout()->currentPage() == settingsScreen);
            QCOMPARE(layout()->currentRoute(), QStringLiteral("system_settings"));
            QPushButton* button = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (!button)
                    button = top->findChild<QPushButton*>(answer);
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        // True for the discard row and also for the row without edits, whose empty answer differs
        // from the keep button's name.
        const bool left = answer != QLatin1String("systemKeepEdits");
        QTRY_COMPARE(layout()->currentRoute(),
                     left ? QStringLiteral("dashboard") : QStringLiteral("system_settings"));
        QVERIFY(layout()->currentScreen() == (left ? ScreenId::dashboard : ScreenId::system));
        if (!left) {
            QVERIFY(layout()->currentPage() == settingsScreen);
            // The typed text was added after the loaded one, and both parts are still in the form
            // after choosing to keep them.
            QCOMPARE(settingsScreen->state().form.text(QStringLiteral("city")),
                     QStringLiteral("Morvesk North"));
            QCOMPARE(layout()->topBar()->title(), QStringLiteral("School Settings"));
        } else if (edited) {
            // The dropped edits go with the screen: it opens afresh.
            QTRY_VERIFY(!held);
        } else {
            // Left with nothing unsaved: the screen is kept and shown again.
            layout()->onRouteSelected(QStringLiteral("system_settings"), QStringLiteral("School Settings"));
            // Unlike the discard row, the screen was only hidden, so the same object comes back
            // when its route is selected again.
            QVERIFY(held);
            QVERIFY(layout()->currentPage() == held.data());
        }
    }

    // No page is opened and nothing is pressed: showing the layout alone has to start the sync.
    // The request counts even though the server answers it with the default 503.
    void fullSyncAfterFirstFrame() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        QTRY_VERIFY(!shell.server().requests("GET", QStringLiteral("/dashboard/stats")).isEmpty());
    }

    // Each row names the group that must be open, the header marked and the link marked for one
    // route. Empty text means none, as for reports_fees, which leaves the whole sidebar unmarked.
    void sidebarMarking_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("openGroup");
        QTest::addColumn<QString>("markedHeader");
        QTest::addColumn<QString>("markedLink");
        QTest::newRow("staff_salary") << "staff_salary"
                                      << "hrms"
                                      << "hrms"
                                      << "staff_salary";
        QTest::newRow("exams_schedule") << "exams_schedule"
                                        << "exams"
                                        << "exams"
                                        << "exams_list";
        QTest::newRow("exams alias") << "exams"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("dashboard") << "dashboard"
                                   << ""
                                   << ""
                                   << "dashboard";
        QTest::newRow("finance_accounts") << "finance_accounts"
                                          << "finance"
                                          << "finance"
                                          << "finance_accounts";
        QTest::newRow("reports_fees") << "reports_fees"
                                      << ""
                                      << ""
                                      << "";
    }
    // Builds a sidebar alone for the row's route and gathers what it shows as open and marked, so
    // that a wrong extra mark is found as well as one not set.
    void sidebarMarking() {
        QFETCH(QString, route);
        QFETCH(QString, openGroup);
        QFETCH(QString, markedHeader);
        QFETCH(QString, markedLink);
        // The sidebar is built without signing in through the store, so the user is put into the
        // local storage directly.
        QVERIFY(LocalStorage::setUser(Json{{"id", 1}, {"role", "admin"}}));
        AppSidebar sidebar(shell.context(), route);
        QStringList open;
        QStringList headers;
        QStringList links;
        for (SidebarItem* item : sidebar.items()) {
            if (item->kind() == SidebarItem::Kind::Header) {
                if (item->isExpanded())
                    open << item->key();
                if (item->isMarked())
                    headers << item->key();
            } else if (item->isMarked() && item->isVisibleTo(&sidebar)) {
                // A link inside a closed group is not shown, so it is not seen marked.
                links << item->key();
            }
        }
        // Joined lists also show more than one entry: two open groups would read like "exams,hrms"
        // and differ from the expected single key.
        QCOMPARE(open.join(','), openGroup);
        QCOMPARE(headers.join(','), markedHeader);
        QCOMPARE(links.join(','), markedLink);
        // For the alias the link of the exam list is marked but lies in a closed group. Opening
        // the group by hand shows it, and the header still stays unmarked because the route did
        // not open it.
        if (route == QLatin1String("exams")) {
            sidebar.toggleGroup(QStringLiteral("exams"));
            QVERIFY(sidebar.item(QStringLiteral("link_exams_list"))->isMarked());
            QVERIFY(sidebar.item(QStringLiteral("link_exams_list"))->isVisibleTo(&sidebar));
            QVERIFY(!sidebar.item(QStringLiteral("group_exams"))->isMarked());
        }
    }

    // Walks through the rules for open groups: at most one is open, a route opens its own group,
    // and a route without a group leaves the open one alone.
    void sidebarAccordion() {
        // A role that is neither admin nor student still gets the staff menu.
        QVERIFY(LocalStorage::setUser(Json{{"id", 1}, {"role", "Guest"}}));
        QStringList chosen;
        AppSidebar sidebar(shell.context(), QStringLiteral("fees_types"));
        connect(&sidebar, &AppSidebar::routeChosen, this, [&chosen](const QString& key) { chosen << key; });
        QVERIFY(!sidebar.isStudentMenu());
        QVERIFY(sidebar.isGroupExpanded(QStringLiteral("fees")));
        // The dashboard is in no group, so setting it as the route gives no reason to close the
        // fees group.
        sidebar.setCurrentRoute(QStringLiteral("dashboard"));
        QVERIFY(sidebar.isGroupExpanded(QStringLiteral("fees")));
        sidebar.setCurrentRoute(QStringLiteral("library_books"));
        QVERIFY(!sidebar.isGroupExpanded(QStringLiteral("fees")));
        QVERIFY(sidebar.isGroupExpanded(QStringLiteral("library")));
        // Pressing the header of the open group closes it and opens no other, so all groups are
        // closed afterwards.
        QTest::mouseClick(sidebar.item(QStringLiteral("group_library")), Qt::LeftButton);
        for (const QString& key : AppSidebar::groupKeys)
            QVERIFY2(!sidebar.isGroupExpanded(key), qPrintable(key));
        sidebar.toggleGroup(QStringLiteral("fees"));
        QTest::mouseClick(sidebar.item(QStringLiteral("group_library")), Qt::LeftButton);
        QVERIFY(sidebar.isGroupExpanded(QStringLiteral("library")));
        QVERIFY(!sidebar.isGroupExpanded(QStringLiteral("fees")));
        // Nothing so far was a choice of page: setting the route and opening or closing groups
        // must not emit routeChosen, or the layout would open pages by itself.
        QVERIFY(chosen.isEmpty());
        QTest::mouseClick(sidebar.item(QStringLiteral("link_library_issues")), Qt::LeftButton);
        // The brand at the top acts as a link to the dashboard, so its key follows the one of the
        // link pressed before it.
        QTest::mouseClick(sidebar.findChild<QWidget*>(QStringLiteral("sidebarBrand")), Qt::LeftButton);
        QCOMPARE(chosen, QStringList({"library_issues", "dashboard"}));
    }

    // Underscores separate words and each word gets a capital. Leading, trailing and doubled ones
    // give no empty words, so "_cert__logs_" reads "Cert Logs", and an empty key gives an empty
    // text.
    void readablePageNames_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("one word") << "results"
                                  << "Results";
        QTest::newRow("two words") << "leave_balances"
                                   << "Leave Balances";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("stray underscores") << "_cert__logs_"
                                           << "Cert Logs";
    }
    void readablePageNames() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(PlaceholderPanel::readable(key), text);
    }

    // Follows one group through opening, closing and being closed by a route. The logical state
    // changes at once, while height and chevron reach their end values only after the slide.
    void groupsSlideOpenAndClosed() {
        QVERIFY(LocalStorage::setUser(Json{{"id", 1}, {"role", "admin"}}));
        AppSidebar sidebar(shell.context(), QStringLiteral("dashboard"));
        // Too low for the whole menu: the menu scrolls and an open group keeps its full height.
        sidebar.resize(AppSidebar::panelWidth, 400);
        sidebar.show();
        auto* body = sidebar.findChild<QWidget*>(QStringLiteral("groupBody_fees"));
        SidebarItem* header = sidebar.item(QStringLiteral("group_fees"));
        QVERIFY(!body->isVisible());
        // The chevron's angle shows how far the slide has come: 0 for closed and 90 for open.
        QCOMPARE(header->chevronAngle(), 0.0);
        QTest::mouseClick(header, Qt::LeftButton);
        // Opening shows the links at once and lets them slide down to their full height.
        QVERIFY(body->isVisible());
        QVERIFY(sidebar.item(QStringLiteral("link_fees_types"))->isVisible());
        QTRY_COMPARE(header->chevronAngle(), 90.0);
        QTRY_COMPARE(body->height(), body->sizeHint().height());
        // The slide limits the body's height while it runs. Afterwards the limit has to be Qt's
        // "no limit" value again, or the group would stay cut at the height it once had.
        QCOMPARE(body->maximumHeight(), QWIDGETSIZE_MAX);
        QTest::mouseClick(header, Qt::LeftButton);
        QVERIFY(!sidebar.isGroupExpanded(QStringLiteral("fees")));
        // The links stay visible while they slide shut, so the body is hidden later than the group
        // reports itself closed.
        QTRY_VERIFY(!body->isVisible());
        QTRY_COMPARE(header->chevronAngle(), 0.0);
        // A route in another group closes this one and opens that one.
        QTest::mouseClick(header, Qt::LeftButton);
        // The route changes directly after the header was pressed, while the group is still
        // sliding open, so the opening slide has to be turned round.
        sidebar.setCurrentRoute(QStringLiteral("library_books"));
        QTRY_VERIFY(!body->isVisible());
        QTRY_VERIFY(sidebar.findChild<QWidget*>(QStringLiteral("groupBody_library"))->isVisible());
        // The height limit must be lifted after an interrupted slide too, not only after one that
        // ran to its end.
        QCOMPARE(body->maximumHeight(), QWIDGETSIZE_MAX);
    }

    // From the keyboard: the focused row shows a ring, the arrows walk the rows shown, Enter and
    // the right arrow open a group, the left arrow closes it, Enter opens a link's page.
    void keyboardWalksAndOpens() {
        QVERIFY(LocalStorage::setUser(Json{{"id", 1}, {"role", "admin"}}));
        QStringList opened;
        AppSidebar sidebar(shell.context(), QStringLiteral("dashboard"));
        connect(&sidebar, &AppSidebar::routeChosen, this,
                [&opened](const QString& route) { opened << route; });
        sidebar.resize(AppSidebar::panelWidth, 700);
        sidebar.show();
        sidebar.activateWindow();
        // Keyboard focus counts only in an active window, so the focus checks below would fail
        // without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&sidebar));
        SidebarItem* dashboard = sidebar.item(QStringLiteral("link_dashboard"));
        QTest::mouseClick(dashboard, Qt::LeftButton);
        QVERIFY(dashboard->hasFocus());
        QVERIFY(!dashboard->showsFocusRing()); // not after a click
        // The click on the dashboard link has emitted its own key; it is removed so that only
        // choices made from the keyboard are counted.
        opened.clear();
        // Reads the focus from the sidebar on each call, and gives null if the focused widget is
        // not a row.
        const auto focused = [&sidebar] { return qobject_cast<SidebarItem*>(sidebar.focusWidget()); };

        QTest::keyClick(dashboard, Qt::Key_Down);
        SidebarItem* first = focused();
        QVERIFY(first);
        QCOMPARE(first->kind(), SidebarItem::Kind::Header);
        QVERIFY(first->showsFocusRing());
        QVERIFY(!dashboard->showsFocusRing());
        // Up returns to the dashboard link, which shows that the two directions are each other's
        // reverse and puts the focus back for the next steps.
        QTest::keyClick(first, Qt::Key_Up);
        QCOMPARE(focused(), dashboard);
        QTest::keyClick(dashboard, Qt::Key_Down);

        // Down passes over the links of a closed group.
        QTest::keyClick(first, Qt::Key_Down);
        // Landing on another header proves that the closed group's links were passed over.
        SidebarItem* second = focused();
        QCOMPARE(second->kind(), SidebarItem::Kind::Header);
        const QString group = first->key();
        QVERIFY(!sidebar.isGroupExpanded(group));

        // Enter opens the group; Down then reaches its first link; Left goes back to the header.
        QTest::keyClick(second, Qt::Key_Up);
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(sidebar.isGroupExpanded(group));
        QTest::keyClick(first, Qt::Key_Down);
        SidebarItem* link = focused();
        QCOMPARE(link->kind(), SidebarItem::Kind::GroupLink);
        QVERIFY(link->showsFocusRing());
        QTest::keyClick(link, Qt::Key_Left);
        QCOMPARE(focused(), first);
        // Left closes it, Right opens it again.
        QTest::keyClick(first, Qt::Key_Left);
        QVERIFY(!sidebar.isGroupExpanded(group));
        QTest::keyClick(first, Qt::Key_Right);
        QVERIFY(sidebar.isGroupExpanded(group));
        QTest::keyClick(first, Qt::Key_Down);
        link = focused();
        QTest::keyClick(link, Qt::Key_Enter);
        // The single entry is the link's key. Enter on the header opened the group above without
        // adding a route.
        QCOMPARE(opened, QStringList{link->key()});
        // Closed again, Down from the header skips the links even while they slide shut.
        QTest::keyClick(link, Qt::Key_Left);
        // The first Left goes from the link to its header, and this second one closes the group.
        // Down follows at once, while the links are still partly visible, so the choice must
        // depend on the group's state and not on what is drawn.
        QTest::keyClick(first, Qt::Key_Left);
        QTest::keyClick(first, Qt::Key_Down);
        QCOMPARE(focused(), second);
        QTest::keyClick(second, Qt::Key_End);
        SidebarItem* lastHeader = nullptr;
        // Keeps the last header in the order of the rows. All groups are closed here, so End has
        // to land on a header and not on a link behind it.
        for (SidebarItem* item : sidebar.items())
            if (item->kind() == SidebarItem::Kind::Header)
                lastHeader = item;
        QCOMPARE(focused(), lastHeader);
        QTest::keyClick(focused(), Qt::Key_Home);
        QCOMPARE(focused(), dashboard);
    }

    // Blank and empty names fall back to "U". A single word gives up to its first two letters, so
    // "asha" becomes "AS" and "a" becomes "A"; several words give one letter each from two of
    // them.
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("blank") << "   "
                               << "U";
        QTest::newRow("empty") << ""
                               << "U";
        QTest::newRow("one letter") << "a"
                                    << "A";
        QTest::newRow("one word") << "asha"
                                  << "AS";
        QTest::newRow("three words") << "asha rani rao"
                                     << "AR";
        QTest::newRow("several spaces") << "  asha    rao "
                                        << "AR";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(AppSidebar::getInitials(name), initials);
    }

    // The role is stored but empty, so the footer has to use its own word "Staff", just as for a
    // user without a known role name.
    void footerShowsUser() {
        QVERIFY(LocalStorage::setUser(
            Json{{"id", 1}, {"name", "Asha Rao"}, {"role", ""}, {"email", "asha@gv.in"}}));
        AppSidebar sidebar(shell.context(), QStringLiteral("dashboard"));
        QCOMPARE(sidebar.findChild<QLabel*>(QStringLiteral("avatarInitials"))->text(), QStringLiteral("AR"));
        QCOMPARE(sidebar.findChild<QLabel*>(QStringLiteral("userName"))->text(), QStringLiteral("Asha Rao"));
        QCOMPARE(sidebar.findChild<QLabel*>(QStringLiteral("userRole"))->text(), QStringLiteral("Staff"));
    }

    // Opens both dialogs of the sidebar's footer in turn; the first has to be closed before the
    // second button is pressed.
    void profileAndPasswordDialogs() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}}));
        makeApp();
        AppSidebar* sidebar = layout()->sidebar();
        QTest::mouseClick(sidebar->findChild<QPushButton*>(QStringLiteral("profileButton")), Qt::LeftButton);
        auto* profile = app->findChild<AppModalDialog*>(QStringLiteral("profileDialog"));
        QVERIFY(profile);
        QCOMPARE(profile->titleLabel()->text(), QStringLiteral("My Profile"));
        QStringList values;
        for (int i = 0; i < 4; ++i)
            values << profile->findChild<QLabel*>(QStringLiteral("profileValue%1").arg(i))->text();
        // The role is shown in capitals, and the third value reads "N/A" because the signed-in
        // user has no email.
        QCOMPARE(values, QStringList({"Asha Rao", "ADMIN", "N/A", "School MorveskERP"}));
        // The dialog may be deleted once it closes, so it is watched through a guarded pointer;
        // gone and merely hidden both count as closed.
        QPointer<AppModalDialog> guard(profile);
        QTest::mouseClick(profile->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(!guard || !guard->isVisible());

        QTest::mouseClick(sidebar->findChild<QPushButton*>(QStringLiteral("passwordButton")), Qt::LeftButton);
        auto* password = app->findChild<AppModalDialog*>(QStringLiteral("passwordDialog"));
        QVERIFY(password);
        QCOMPARE(password->confirmButton()->text(), QStringLiteral("Save Changes"));
        QTest::mouseClick(password->confirmButton(), Qt::LeftButton);
        // The toast appears on the app and tells the user that confirming changed nothing.
        QTRY_VERIFY(AppToast::current(app));
        QCOMPARE(AppToast::current(app)->text(),
                 QStringLiteral("Changing the password is not available here."));
    }

    // An empty answer stands for a press outside the card, which must count as a cancel and not as
    // a confirmation.
    void logoutKeepsCacheAndQueue_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "logoutCancel";
        QTest::newRow("click beside the card") << "";
        QTest::newRow("logout") << "logoutConfirm";
    }
    // Puts one cached list and one queued change in place, answers the question and checks what is
    // left. Unsent work must survive a sign-out, since the queue is its only copy.
    void logoutKeepsCacheAndQueue() {
        QFETCH(QString, answer);
        const bool confirm = answer == QLatin1String("logoutConfirm");
        QVERIFY(shell.signIn(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}}));
        const Json students = Json::array({Json{{"id", 5}, {"name", "Ravi"}}});
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), students));
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Add student"), QStringLiteral("/students"),
                                                QStringLiteral("POST"), Json{{"name", "Ravi"}}));
        shell.server().on("POST", "/auth/logout", ScriptedResponse::json(200, Json{{"message", "bye"}}));
        makeApp();
        QTest::mouseClick(layout()->sidebar()->findChild<QToolButton*>(QStringLiteral("logoutButton")),
                          Qt::LeftButton);
        auto* dialog = app->findChild<QDialog*>(QStringLiteral("logoutDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("alertText"))->text(),
                 QStringLiteral("Are you sure you want to log out from the dirido ZEZ?"));
        // The dialog covers more than its card, so a press at 2,2 in its corner lands beside the
        // card.
        if (answer.isEmpty())
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        else
            QTest::mouseClick(dialog->findChild<QPushButton*>(answer), Qt::LeftButton);
        if (!confirm) {
            QPointer<QDialog> guard(dialog);
            // The cancelled dialog is deleted later and not at once; delivering the deletion shows
            // that it does not stay behind as a hidden child of the app.
            flushDeletes();
            QVERIFY(!guard);
            QVERIFY(layout());
            QVERIFY(shell.auth().isAuthenticated());
            return;
        }
        QTRY_VERIFY(qobject_cast<LoginScreen*>(app->currentScreen()));
        QCOMPARE(shell.server().requests("POST", QStringLiteral("/auth/logout")).size(), 1);
        QVERIFY(!shell.auth().isAuthenticated());
        // Both sides are compared as written-out JSON, so any change to the cached list, down to a
        // single value, is found.
        QCOMPARE(QString::fromStdString(LocalStorage::getCachedData(QStringLiteral("students_list"))->dump()),
                 QString::fromStdString(students.dump()));
        // The change is still queued: its request gets the default 503, and signing out must not
        // empty the queue.
        QCOMPARE(LocalStorage::syncQueueCount(), 1);
    }

    // Leaves the layout on another route, signs out and in again, and expects the dashboard. The
    // route belongs to the layout of one session and must not carry over to the next.
    void signInAgainStartsOnInitialRoute() {
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        makeApp();
        layout()->onRouteSelected(QStringLiteral("fees_types"), QStringLiteral("Fee Types"));
        // Offline, so this also shows that signing out does not depend on reaching the server.
        shell.setOnline(false);
        QCoro::waitFor(shell.auth().logout());
        QVERIFY(qobject_cast<LoginScreen*>(app->currentScreen()));
        QVERIFY(shell.signIn(Json{{"id", 1}, {"role", "admin"}}));
        // The app is already open this time, so the change of sign-in state is announced by hand
        // to make it replace the login screen.
        Q_EMIT shell.auth().changed();
        QVERIFY(layout());
        QCOMPARE(layout()->currentRoute(), QStringLiteral("dashboard"));
        QCOMPARE(layout()->currentTitle(), QStringLiteral("Dashboard"));
    }
};

// Creates the QApplication that widgets need and runs the cases in order of declaration. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_MAIN(ShellLayoutTest)
#include "tst_shell_layout.moc"
