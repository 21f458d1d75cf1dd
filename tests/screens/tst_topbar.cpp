/*
 * Runs Qt Test cases against a real top bar and real sync badges, with a scripted server standing
 * behind the sync service. A test seeds LocalStorage or scripts server answers, builds the widget,
 * then drives it by clicks, sign-in, syncs or a lost connection, and reads the result back from
 * labels, tooltips and recorded requests. The fixture member is shared by the tests but is set up
 * and torn down around each one, so what a test seeds has to come after init(). Where a widget is
 * built before the data changes, the test proves that it follows notifications; where it is built
 * after, that it reads the stored state on construction.
 */
#include "core/storage/LocalStorage.h"
#include "providers/school_data/AcademicsStore.h"
#include "support/ListServer.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/SignedInStore.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/shell/AppToast.h"
#include "widgets/shell/AppTopBar.h"
#include "widgets/shell/SyncStatusBadge.h"
#include "widgets/table/AppErpTable.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <QCoroTask>

#include <memory>

// Test data is stored by meta-type, so this lets SyncStatus be a column in badgeLabels_data() and
// be fetched again in badgeLabels().
Q_DECLARE_METATYPE(SyncStatus)

// The top bar and the sync status badge, driven through their widgets.
class TopBarTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, while bars and badges are locals of the test functions.
    // They are therefore gone before cleanup() tears down the context and services they were
    // given.
    SignedInStore shell;

    // Builds a bar with an empty menu callback and no menu button; menuButton() constructs its own
    // because it needs both. Qt holds back the resize event of a hidden widget until it is shown,
    // so show() ensures that the bar has handled its width before a test looks at it.
    std::unique_ptr<AppTopBar> makeBar(int width) {
        auto bar =
            std::make_unique<AppTopBar>(shell.context(), QStringLiteral("Dashboard"), VoidCallback{}, false);
        bar->resize(width, AppTopBar::barHeight);
        bar->show();
        return bar;
    }
    // Finds the label by object name at any depth below the bar. A QLabel of that name must exist,
    // because findChild gives null otherwise.
    static QString textOf(QWidget& bar, const QString& name) { return bar.findChild<QLabel*>(name)->text(); }
    // isVisibleTo() asks whether the child would show if the bar did, so the answer reflects the
    // child's own hidden state and that of the parents between them, not the state of the bar's
    // window.
    static bool shows(QWidget& bar, const QString& name) {
        return bar.findChild<QWidget*>(name)->isVisibleTo(&bar);
    }

private Q_SLOTS:
    // Runs before each test function and before each data row, so no row sees the storage or
    // server script of another. The 503 default answers any request a test has not scripted, which
    // keeps an unexpected sync from looking like a success.
    void init() {
        QVERIFY(shell.setUpSignedOut());
        shell.server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
    }
    void cleanup() { shell.tearDown(); }

    // Rows come in pairs on either side of a width where something changes: 400 for the margin and
    // title size, 480 for the font control, 520 for the school chip, 600 for the larger title, 720
    // for the session chip and 951 for the wider school name. Moving a breakpoint means changing
    // both rows of its pair.
    void breakpoints_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("margin");
        QTest::addColumn<double>("titleSize");
        QTest::addColumn<bool>("fontControl");
        QTest::addColumn<bool>("schoolChip");
        QTest::addColumn<bool>("sessionChip");
        QTest::addColumn<int>("nameMax");
        QTest::newRow("399") << 399 << 8 << 15.0 << false << false << false << 75;
        QTest::newRow("400") << 400 << 14 << 16.0 << false << false << false << 75;
        QTest::newRow("479") << 479 << 14 << 16.0 << false << false << false << 75;
        QTest::newRow("480") << 480 << 14 << 16.0 << true << false << false << 75;
        QTest::newRow("519") << 519 << 14 << 16.0 << true << false << false << 75;
        QTest::newRow("520") << 520 << 14 << 16.0 << true << true << false << 75;
        // Lies inside the 520 to 599 band rather than on an edge, so it expects the same values as
        // its neighbours.
        QTest::newRow("590 (window 850)") << 590 << 14 << 16.0 << true << true << false << 75;
        QTest::newRow("599") << 599 << 14 << 16.0 << true << true << false << 75;
        QTest::newRow("600") << 600 << 14 << 17.5 << true << true << false << 75;
        QTest::newRow("719") << 719 << 14 << 17.5 << true << true << false << 75;
        QTest::newRow("720") << 720 << 14 << 17.5 << true << true << true << 75;
        QTest::newRow("950") << 950 << 14 << 17.5 << true << true << true << 75;
        QTest::newRow("951") << 951 << 14 << 17.5 << true << true << true << 120;
    }
    void breakpoints() {
        QFETCH(int, width);
        QFETCH(int, margin);
        QFETCH(double, titleSize);
        QFETCH(bool, fontControl);
        QFETCH(bool, schoolChip);
        QFETCH(bool, sessionChip);
        QFETCH(int, nameMax);
        auto bar = makeBar(width);
        // A minimum size could keep the bar wider than asked. Checking the width first ensures
        // that the values below are measured at the width the row names.
        QCOMPARE(bar->width(), width);
        QCOMPARE(bar->metrics().sideMargin, margin);
        QCOMPARE(bar->metrics().titleSize, titleSize);
        QCOMPARE(shows(*bar, QStringLiteral("fontControl")), fontControl);
        QCOMPARE(shows(*bar, QStringLiteral("schoolChip")), schoolChip);
        QCOMPARE(shows(*bar, QStringLiteral("sessionChip")), sessionChip);
        // The badge has no column of its own because it switches at the same width as the school
        // chip: compact at 519, full at 520.
        QCOMPARE(bar->badge()->isCompact(), !schoolChip);
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("schoolName"))->maximumWidth(), nameMax);
        // QFont::pixelSize() is a whole number, so a title size such as 17.5 cannot be compared
        // directly. The expected value goes through AppTheme::font() to be converted in the
        // theme's own way.
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("topBarTitle"))->font().pixelSize(),
                 AppTheme::font(titleSize).pixelSize());
    }

    // The rows fix the order in which the code is chosen: school_code, then code, then SCH-01. A
    // null counts as absent at each step, and a number is shown as text, so a null school_code
    // with code 12 gives "Code: 12".
    void schoolChip_data() {
        QTest::addColumn<QVariant>("school");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        // An invalid QVariant marks the row that stores no school, which leaves the bar on its
        // fallback name and code.
        QTest::newRow("nothing stored") << QVariant() << "School MorveskERP"
                                        << "Code: SCH-01";
        QTest::newRow("code only") << QVariant(R"({"name":"Green Valley","code":"GV"})") << "Green Valley"
                                   << "Code: GV";
        QTest::newRow("school_code wins")
            << QVariant(R"({"name":"Green Valley","code":"GV","school_code":"GV-01"})") << "Green Valley"
            << "Code: GV-01";
        QTest::newRow("null school_code")
            << QVariant(R"({"name":"Green Valley","school_code":null,"code":12})") << "Green Valley"
            << "Code: 12";
        QTest::newRow("neither") << QVariant(R"({"name":"Green Valley","code":null})") << "Green Valley"
                                 << "Code: SCH-01";
    }
    void schoolChip() {
        QFETCH(QVariant, school);
        QFETCH(QString, name);
        QFETCH(QString, code);
        // The school is stored before the bar is built, so these rows test what the bar reads at
        // construction. Later changes are covered by schoolChipFollowsSignIn().
        if (school.isValid())
            QVERIFY(LocalStorage::setSchool(Json::parse(school.toString().toStdString())));
        auto bar = makeBar(1000);
        QCOMPARE(textOf(*bar, QStringLiteral("schoolName")), name);
        QCOMPARE(textOf(*bar, QStringLiteral("schoolCode")), code);
        // Chips and controls keep their own height, centred in the bar.
        for (const char* item : {"schoolChip", "sessionChip", "fontControl", "SyncStatusBadge"}) {
            auto* widget = bar->findChild<QWidget*>(QString::fromLatin1(item));
            // A layout that stretched the item to the height of the bar would make it taller than
            // its size hint.
            QVERIFY2(widget->height() <= widget->sizeHint().height(), item);
            // QRect::center() works in whole pixels: an item 35 pixels tall at y 10 covers 10 to
            // 44 and reports 27. The one pixel of slack absorbs that rounding.
            QVERIFY2(qAbs(widget->geometry().center().y() - AppTopBar::barHeight / 2) <= 1, item);
        }
    }

    // The school chip follows the provider's sign-in: name and code change on the shown bar.
    void schoolChipFollowsSignIn() {
        // The bar has to exist before the login, otherwise the new name could come from
        // construction instead of the sign-in.
        auto bar = makeBar(1000);
        QCOMPARE(textOf(*bar, QStringLiteral("schoolName")), QStringLiteral("School MorveskERP"));
        QCOMPARE(textOf(*bar, QStringLiteral("schoolCode")), QStringLiteral("Code: SCH-01"));
        shell.server().on(
            "POST", "/auth/login",
            ScriptedResponse::json(
                200, Json{{"token", "tok-1"},
                          {"user", Json{{"id", 1}, {"name", "Asha"}}},
                          {"school", Json{{"id", 7}, {"name", "Green Valley"}, {"school_code", "GV-01"}}}}));
        // waitFor() runs the event loop until the login finishes. The labels are compared straight
        // afterwards without a retry, so the bar must have been updated by the time login()
        // completes.
        QVERIFY(QCoro::waitFor(shell.auth().login(QStringLiteral("a@b.in"), QStringLiteral("pw"))));
        QCOMPARE(textOf(*bar, QStringLiteral("schoolName")), QStringLiteral("Green Valley"));
        QCOMPARE(textOf(*bar, QStringLiteral("schoolCode")), QStringLiteral("Code: GV-01"));
    }

    // A session counts as current when is_current_session is the boolean true or status is exactly
    // "active"; the number 1 and "Active" do not match. With no match the first session is named,
    // and a dash stands in when there is no session or its name is null. The list may also arrive
    // wrapped in an object under "data".
    void sessionChip_data() {
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<QString>("text");
        QTest::newRow("none cached") << ""
                                     << "Session: \u2014";
        QTest::newRow("empty list") << "[]"
                                    << "Session: \u2014";
        QTest::newRow("1 and Active do not match")
            << R"([{"name":"A","is_current_session":1,"status":"Active"},{"name":"B","is_current_session":true}])"
            << "Session: B";
        QTest::newRow("status active") << R"([{"name":"A"},{"name":"B","status":"active"}])"
                                       << "Session: B";
        QTest::newRow("no match takes first") << R"([{"name":"A"},{"name":"B"}])"
                                              << "Session: A";
        QTest::newRow("no name") << R"([{"is_current_session":true,"name":null}])"
                                 << "Session: \u2014";
        QTest::newRow("data wrapper") << R"({"data":[{"name":"2024-25","is_current_session":true}]})"
                                      << "Session: 2024-25";
    }

    void sessionChip() {
        QFETCH(QString, sessions);
        QFETCH(QString, text);
        if (!sessions.isEmpty())
            QVERIFY(LocalStorage::setCachedData(QStringLiteral("academics_sessions"),
                                                Json::parse(sessions.toStdString())));
        auto bar = makeBar(1000);
        QCOMPARE(textOf(*bar, QStringLiteral("sessionText")), text);
    }

    void chipsFollowTheStore() {
        auto bar = makeBar(1000);
        QCOMPARE(textOf(*bar, QStringLiteral("sessionText")), QStringLiteral("Session: \u2014"));
        // Writing through the service rather than straight to LocalStorage is what lets the shown
        // bar hear of the change. The one session carries no current flag or status, so it is
        // picked as the first in the list.
        QVERIFY(shell.sync().setCached(QStringLiteral("academics_sessions"),
                                       Json::array({Json{{"name", "2026-27"}}})));
        QCOMPARE(textOf(*bar, QStringLiteral("sessionText")), QStringLiteral("Session: 2026-27"));
    }

    // The chip names the school's current session: making a session current shows at once, from the
    // store's notification; switching this installation's working session leaves the chip as it is.
    void chipFollowsTheCurrentSession() {
        QVERIFY(shell.signIn());
        shell.server().on("POST", QStringLiteral("/academics/sessions/switch"),
                          ScriptedResponse::json(200, Json{{"success", true}}));
        shell.server().on("POST", QStringLiteral("/academics/sessions/3/set-current"),
                          ScriptedResponse::json(200, Json{{"success", true}}));
        // Only session 2 is flagged, and it is not first, so the chip's "2025-26" can come from
        // the flag but not from the fallback to the first entry.
        QVERIFY(shell.sync().setCached(
            QStringLiteral("academics_sessions"),
            Json::array({Json{{"id", 1}, {"name", "2024-25"}},
                         Json{{"id", 2}, {"name", "2025-26"}, {"is_current_session", true}},
                         Json{{"id", 3}, {"name", "2026-27"}}})));
        auto bar = makeBar(1000);
        QCOMPARE(textOf(*bar, QStringLiteral("sessionText")), QStringLiteral("Session: 2025-26"));

        // The spy shows that the store did announce a change. Without that check, an unchanged
        // chip could simply mean that nothing had prompted it to look again.
        QSignalSpy changed(&shell.store(), &SchoolDataProvider::changed);
        QVERIFY(QCoro::waitFor(shell.store().academics().switchWorkingSession(Json(1))).ok());
        QVERIFY(!changed.isEmpty());
        QCOMPARE(textOf(*bar, QStringLiteral("sessionText")), QStringLiteral("Session: 2025-26"));

        // The scripted answer holds a success flag and no session data, so the name has to be
        // found through id 3 in the list cached above.
        QVERIFY(QCoro::waitFor(shell.store().academics().setCurrentSession(Json(3))).ok());
        QCOMPARE(textOf(*bar, QStringLiteral("sessionText")), QStringLiteral("Session: 2026-27"));

        // Offline the working session changes locally only; the chip still names the current one.
        shell.setOnline(false);
        // Picks session 2 because it was the current one earlier: if the chip followed the working
        // session, it would fall back to "2025-26" here.
        QVERIFY(QCoro::waitFor(shell.store().academics().switchWorkingSession(Json(2))).ok());
        QCOMPARE(textOf(*bar, QStringLiteral("sessionText")), QStringLiteral("Session: 2026-27"));
    }

    // Clicks through the font buttons and checks the shared font scale together with the texts
    // that show it. One click moves the scale by 5 points, and the ends of the range are 80% and
    // 130%.
    void fontControl() {
        auto bar = makeBar(1000);
        auto* decrease = bar->findChild<QToolButton*>(QStringLiteral("fontDecrease"));
        auto* percent = bar->findChild<QToolButton*>(QStringLiteral("fontPercent"));
        auto* increase = bar->findChild<QToolButton*>(QStringLiteral("fontIncrease"));
        QCOMPARE(percent->text(), QStringLiteral("100%"));
        QTest::mouseClick(increase, Qt::LeftButton);
        QCOMPARE(shell.fontScale().percentage(), 105);
        QCOMPARE(percent->text(), QStringLiteral("105%"));
        QCOMPARE(increase->toolTip(), QStringLiteral("Increase Font Size across all pages (Current: 105%)"));
        // Ten clicks are more than needed: five take 105% to 130%, and the others must leave it
        // there, since the button is disabled at the limit.
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(increase, Qt::LeftButton);
        QCOMPARE(percent->text(), QStringLiteral("130%"));
        QVERIFY(!increase->isEnabled());
        // The percentage is itself a button that resets the scale, so the downward run starts from
        // 100% and needs four clicks to reach 80%.
        QTest::mouseClick(percent, Qt::LeftButton);
        QCOMPARE(percent->text(), QStringLiteral("100%"));
        for (int i = 0; i < 10; ++i)
            QTest::mouseClick(decrease, Qt::LeftButton);
        QCOMPARE(percent->text(), QStringLiteral("80%"));
        QVERIFY(!decrease->isEnabled());
        // Leaving the upper limit has to enable the increase button again after it was disabled at
        // 130%.
        QVERIFY(increase->isEnabled());
        QCOMPARE(decrease->toolTip(), QStringLiteral("Decrease Font Size across all pages (Current: 80%)"));
        QCOMPARE(percent->toolTip(), QStringLiteral("Click to Reset Font Size (100%)"));
    }

    void refreshRunsFullSync() {
        // Modules are fetched only for a signed-in user.
        QVERIFY(LocalStorage::setToken(QStringLiteral("tok-1")));
        auto bar = makeBar(1000);
        auto* refresh = bar->findChild<QToolButton*>(QStringLiteral("refreshButton"));
        QCOMPARE(refresh->toolTip(), QStringLiteral("Sync & Refresh Data"));
        QTest::mouseClick(refresh, Qt::LeftButton);
        // The click only starts the sync, so the request reaches the server later, while the event
        // loop runs. The test is satisfied by its arrival; the 503 it gets in reply does not
        // matter.
        QTRY_VERIFY(!shell.server().requests("GET", QStringLiteral("/dashboard/stats")).isEmpty());
    }

    void menuButton() {
        // Declared before the bar because the callback holds a reference to it, so it outlives the
        // bar.
        int pressed = 0;
        AppTopBar bar(
            shell.context(), QStringLiteral("Fee Types"), [&pressed] { ++pressed; }, true);
        bar.resize(800, AppTopBar::barHeight);
        bar.show();
        auto* menu = bar.findChild<QToolButton*>(QStringLiteral("menuButton"));
        QVERIFY(menu->isVisible());
        QTest::mouseClick(menu, Qt::LeftButton);
        QCOMPARE(pressed, 1);
        // The button must disappear from the bar already on screen, without the bar being rebuilt.
        bar.setShowMenuButton(false);
        QVERIFY(!menu->isVisible());
        QCOMPARE(bar.findChild<QLabel*>(QStringLiteral("topBarTitle"))->text(), QStringLiteral("Fee Types"));
    }

    // The queue count alters the label in the syncing, offline and error states but not when
    // online: four queued changes still read "Online (Synced)". The icon depends on the status
    // alone, so both rows of a status share it.
    void badgeLabels_data() {
        QTest::addColumn<SyncStatus>("status");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::newRow("online") << SyncStatus::onlineSynced << 0 << "Online (Synced)"
                                << "cloud_done";
        QTest::newRow("online queued") << SyncStatus::onlineSynced << 4 << "Online (Synced)"
                                       << "cloud_done";
        QTest::newRow("syncing") << SyncStatus::syncing << 0 << "Syncing..."
                                 << "";
        QTest::newRow("syncing queued") << SyncStatus::syncing << 2 << "Syncing (2)..."
                                        << "";
        QTest::newRow("offline") << SyncStatus::offlineMode << 0 << "Offline Mode"
                                 << "cloud_off";
        QTest::newRow("offline queued") << SyncStatus::offlineMode << 3 << "Offline (3 queued)"
                                        << "cloud_off";
        QTest::newRow("error") << SyncStatus::syncError << 0 << "Sync Error"
                               << "error_outline";
        QTest::newRow("error queued") << SyncStatus::syncError << 5 << "Sync Error (5 queued)"
                                      << "error_outline";
    }
    void badgeLabels() {
        QFETCH(SyncStatus, status);
        QFETCH(int, queued);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        // Both functions are static, so the wording is tested without a service or a widget.
        QCOMPARE(SyncStatusBadge::labelFor(status, queued), label);
        QCOMPARE(SyncStatusBadge::iconFor(status), icon);
    }

    void badgeFollowsServiceAndTapOffline() {
        // These go straight into storage before the badges exist, so the compact badge's "3" is
        // what it read at construction. The full badge still says "Online (Synced)" because its
        // online label leaves the count out.
        for (int i = 0; i < 3; ++i)
            QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Add"), QStringLiteral("/students"),
                                                    QStringLiteral("POST"), Json::object()));
        SyncStatusBadge full(shell.sync(), false);
        SyncStatusBadge compact(shell.sync(), true);
        full.show();
        compact.show();
        QCOMPARE(full.label(), QStringLiteral("Online (Synced)"));
        QCOMPARE(full.toolTip(), QStringLiteral("Online (Synced)"));
        QCOMPARE(compact.compactText(), QStringLiteral("3"));
        // The service finds the connection gone at its next sync; both badges follow it.
        shell.setOnline(false);
        // Changing the connection does not by itself update the badges here; the sync that fails
        // to get through does.
        QCoro::waitFor(shell.sync().syncAll());
        QCOMPARE(full.status(), SyncStatus::offlineMode);
        QCOMPARE(full.label(), QStringLiteral("Offline (3 queued)"));
        // A tap while offline shows the offline notice and still runs a sync.
        QSignalSpy serviceChanged(&shell.sync(), &SyncService::changed);
        QTest::mouseClick(&full, Qt::LeftButton);
        QVERIFY(!serviceChanged.isEmpty());
        QCOMPARE(full.status(), SyncStatus::offlineMode);
        QCOMPARE(compact.iconName(), QStringLiteral("cloud_off"));
        // Being offline, the tap's sync could not push anything, so the count stays at 3.
        QCOMPARE(compact.compactText(), QStringLiteral("3"));
        QCOMPARE(compact.toolTip(), QStringLiteral("Offline (3 queued)"));
        QVERIFY(compact.width() < full.width());
        AppToast* toast = AppToast::current(&full);
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("Offline: Changes will be pushed when internet is restored."));
        QCOMPARE(toast->durationMs(), 2000);
    }

    // Changes queued and pushed through the service show on the badge already shown: its count
    // and label follow the service's notifications.
    void badgeFollowsQueuedChanges() {
        QVERIFY(shell.signIn());
        SyncStatusBadge full(shell.sync(), false);
        SyncStatusBadge compact(shell.sync(), true);
        full.show();
        compact.show();
        // With nothing queued the compact badge shows no number at all, not a zero.
        QCOMPARE(compact.compactText(), QString());
        shell.setOnline(false);
        // This sync lets the service learn that it is offline before any change is recorded, so
        // the label is first seen without a count.
        QCoro::waitFor(shell.sync().syncAll());
        QCOMPARE(full.label(), QStringLiteral("Offline Mode"));
        for (int queued = 1; queued <= 2; ++queued) {
            QVERIFY(
                QCoro::waitFor(shell.sync().recordMutation(QStringLiteral("Add"), QStringLiteral("/students"),
                                                           QStringLiteral("POST"), Json{{"name", "A"}})));
            // Each recorded change has to reach both badges by the time recordMutation()
            // completes, as the comparisons do not retry.
            QCOMPARE(full.queueCount(), queued);
            QCOMPARE(full.label(), QStringLiteral("Offline (%1 queued)").arg(queued));
            QCOMPARE(compact.compactText(), QString::number(queued));
        }
        // Kept to compare with the width once the queue is empty, when the compact badge must give
        // back the room its number took.
        const int compactWithCount = compact.sizeHint().width();

        shell.server().on("POST", "/students", ScriptedResponse::json(201, Json{{"id", 40}}));
        // A server that answers the sync (one answering 503 everywhere ends it in Sync Error).
        shell.server().setDefault(ScriptedResponse::json(404, Json{{"message", "Not found"}}));
        shell.setOnline(true);
        QCoro::waitFor(shell.sync().syncAll());
        QTRY_COMPARE(full.queueCount(), 0);
        // Each queued change is sent as its own POST, and exactly once: two changes, two requests.
        QCOMPARE(shell.server().requests("POST", QStringLiteral("/students")).size(), 2);
        QCOMPARE(full.status(), SyncStatus::onlineSynced);
        QCOMPARE(full.label(), QStringLiteral("Online (Synced)"));
        QCOMPARE(compact.compactText(), QString());
        QVERIFY(compact.sizeHint().width() < compactWithCount);
    }

    // The badge counts the signed-in user's queued changes only; a change the server refused marks
    // the badge, and a tap opens the list of changes not sent (and still syncs).
    void badgeTellsTheUsersQueueAndUnsentChanges() {
        QVERIFY(shell.signIn());
        // The last argument records who queued the change. Two entries belong to user 5, the
        // signed-in user, and one to user 9, so the badge must show 2 although storage holds
        // three.
        for (const char* user : {"5", "9", "5"})
            QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Add"), QStringLiteral("/students"),
                                                    QStringLiteral("POST"), Json{{"name", "A"}},
                                                    Json{{"user_id", user}, {"school_id", "7"}}));
        QWidget window;
        window.resize(900, 600);
        // The window owns the badge through the parent pointer and deletes it, so the badge must
        // not be deleted here. It also gives the list of unsent changes a window to open in.
        auto& badge = *new SyncStatusBadge(shell.sync(), true, &window);
        // No layout manages the badge, so it has to be given its size by hand.
        badge.resize(badge.sizeHint());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(badge.compactText(), QStringLiteral("2"));
        QCOMPARE(badge.unsentCount(), 0);
        const QImage plain = badge.grab().toImage();

        shell.server().on("POST", "/students", ScriptedResponse::json(422, Json{{"message", "Name taken"}}));
        // Pushes the queue without a full sync. A 422 is final for a change: it leaves the queue
        // and is kept as unsent, which moves user 5's two entries from one count to the other.
        QCoro::waitFor(shell.sync().flushPushQueue());
        // The other user's change waits for its owner, uncounted here.
        QCOMPARE(LocalStorage::syncQueueCount(), 1);
        QCOMPARE(badge.compactText(), QString());
        QCOMPARE(badge.unsentCount(), 2);
        QCOMPARE(badge.toolTip(),
                 badge.label() + QStringLiteral("\n2 changes were not sent: click to read."));
        QVERIFY(badge.grab().toImage() != plain);

        QSignalSpy serviceChanged(&shell.sync(), &SyncService::changed);
        QTest::mouseClick(&badge, Qt::LeftButton);
        AppModalDialog* list = ScreenDrivers::dialog(badge.window(), QStringLiteral("unsentChanges"));
        QVERIFY(list);
        QCOMPARE(list->findChild<AppErpTable*>(QStringLiteral("unsentTable"))->rowCount(), 2);
        QVERIFY(!serviceChanged.isEmpty());
        // Confirming the list clears the unsent changes. The badge's count is awaited with a retry
        // because the clearing may finish after the click has returned.
        ScreenDrivers::confirm(list);
        QTRY_COMPARE(badge.unsentCount(), 0);
        QVERIFY(shell.sync().unsentChanges().empty());
    }

    void badgeTapOnlineSyncs() {
        QVERIFY(LocalStorage::setToken(QStringLiteral("tok-1")));
        SyncStatusBadge badge(shell.sync(), false);
        badge.show();
        // Only this request gets a good answer; the others meet the 503 default. The test
        // therefore asks that the sync ends, not that it ends in success.
        shell.server().on("GET", "/dashboard/stats",
                          ScriptedResponse::json(200, Json{{"metrics", Json::object()}}));
        QTest::mouseClick(&badge, Qt::LeftButton);
        QCOMPARE(AppToast::current(&badge)->text(), QStringLiteral("Syncing with Laravel ERP server..."));
        // The sync waits for the server's answers; until they come the badge shows it running.
        QCOMPARE(badge.label(), QStringLiteral("Syncing..."));
        QVERIFY(badge.iconName().isEmpty());
        // A full sync sends many requests, so the wait is extended from Qt's default of five
        // seconds to thirty.
        QTRY_VERIFY_WITH_TIMEOUT(badge.status() != SyncStatus::syncing, 30000);
        QVERIFY(!shell.server().requests("GET", QStringLiteral("/dashboard/stats")).isEmpty());
    }

    // A sync the server refuses with 401 leaves the badge saying that signing in again is needed.
    void badgeAfterRefusedSignIn() {
        QVERIFY(LocalStorage::setToken(QStringLiteral("tok-1")));
        shell.server().setDefault(ScriptedResponse::json(401, Json{{"message", "Unauthenticated."}}));
        SyncStatusBadge badge(shell.sync(), false);
        QCoro::waitFor(shell.sync().syncAll());
        QCOMPARE(badge.status(), SyncStatus::syncError);
        QCOMPARE(badge.label(), QStringLiteral("Sync Error: Sign In Again"));
        QVERIFY(QCoro::waitFor(shell.sync().recordMutation(QStringLiteral("Add"), QStringLiteral("/students"),
                                                           QStringLiteral("POST"), Json{{"name", "A"}})));
        // Unlike the 422 in badgeTellsTheUsersQueueAndUnsentChanges(), a 401 does not use up the
        // change: it stays queued, and the label adds its count after the request to sign in.
        QCoro::waitFor(shell.sync().syncAll());
        QCOMPARE(badge.label(), QStringLiteral("Sync Error: Sign In Again (1 queued)"));
    }

    // The server goes away mid-session while the network stays up: the changes made meanwhile
    // wait in the queue, and the badge says how many.
    void badgeWhileServerIsDown() {
        QVERIFY(shell.signIn());
        // Empty lists: an empty object is no list, and a list key refuses it.
        shell.server().setDefault(ScriptedResponse::json(200, Json::array()));
        // Comes after the default so that the views which are not plain lists get answers of their
        // own shape. With these in place the first sync can end in "Online (Synced)".
        ListServer::serveEmptyViews(shell.server());
        SyncStatusBadge full(shell.sync(), false);
        SyncStatusBadge compact(shell.sync(), true);
        QCoro::waitFor(shell.sync().syncAll());
        QCOMPARE(full.label(), QStringLiteral("Online (Synced)"));
        // Stopping the server is not the same as setOnline(false): the network still counts as up,
        // so the failed sync must end in syncError and not in offlineMode.
        shell.server().stop();
        for (int i = 0; i < 2; ++i)
            QVERIFY(
                QCoro::waitFor(shell.sync().recordMutation(QStringLiteral("Add"), QStringLiteral("/students"),
                                                           QStringLiteral("POST"), Json{{"name", "A"}})));
        QCoro::waitFor(shell.sync().syncAll());
        QCOMPARE(full.status(), SyncStatus::syncError);
        QCOMPARE(full.queueCount(), 2);
        QCOMPARE(full.label(), QStringLiteral("Sync Error (2 queued)"));
        // The tooltip gains a second line only when there are unsent changes. Changes still
        // waiting in the queue are not among them, so here it equals the label.
        QCOMPARE(full.toolTip(), full.label());
        QCOMPARE(compact.compactText(), QStringLiteral("2"));
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TopBarTest)
#include "tst_topbar.moc"
