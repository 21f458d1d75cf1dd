/*
 * Checks the dashboard's rules and chart geometry by calling them directly with hand-worked
 * numbers, so no widget or painter is ever drawn. Tests with a matching _data slot run once per
 * named row; Qt Test fills the columns first and the test body fetches them by name. Chart tests
 * build a painter from month labels and two value lists, then ask it for scale, labels, bar
 * rectangles or line points at a given area size. No state is shared between tests, so they can
 * run singly or in any order.
 */
#include "core/dashboard/DashboardFigures.h"
#include "core/dashboard/DashboardSummary.h"
#include "core/navigation/Navigation.h"
#include "screens/dashboard/BankLineChartPainter.h"
#include "screens/dashboard/DashboardRules.h"
#include "screens/dashboard/IncomeExpenseBarPainter.h"

#include <QTest>

// The dashboard's figures, money texts, layout rules, chart scales and CSV summary, without a window.
class DashboardLogicTest : public QObject {
    Q_OBJECT

private:
    // Wraps DashboardFigures::read so that a test names only the inputs it cares about. A null
    // stats pointer stands for statistics that are not there, while the four lists default to
    // empty arrays instead of null Json values.
    static DashboardFigures read(const Json* stats, const Json& sessions = Json::array(),
                                 const Json& students = Json::array(), const Json& staff = Json::array(),
                                 const Json& fees = Json::array()) {
        return DashboardFigures::read(stats, {sessions, students, staff, fees});
    }

private Q_SLOTS:

    // Rows sit on both sides of every breakpoint, because an off-by-one in a comparison shows only
    // there. Four columns start above 992, one column applies up to and including 600, and the
    // single-column ratio drops from 2.0 to 1.85 below 360. Side-by-side placement has its own
    // limit: it still holds at 992, where the columns have already gone down to two.
    void statGrid_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("1200") << 1200.0 << 4 << 1.55 << true;
        QTest::newRow("993") << 993.0 << 4 << 1.55 << true;
        QTest::newRow("992") << 992.0 << 2 << 1.75 << true;
        QTest::newRow("991") << 991.0 << 2 << 1.75 << false;
        QTest::newRow("601") << 601.0 << 2 << 1.75 << false;
        QTest::newRow("600") << 600.0 << 1 << 2.0 << false;
        QTest::newRow("360") << 360.0 << 1 << 2.0 << false;
        QTest::newRow("359") << 359.0 << 1 << 1.85 << false;
    }
    void statGrid() {
        QFETCH(double, width);
        QFETCH(int, columns);
        QFETCH(double, ratio);
        QFETCH(bool, sideBySide);
        QCOMPARE(DashboardRules::statColumns(width), columns);
        QCOMPARE(DashboardRules::statAspectRatio(width), ratio);
        QCOMPARE(DashboardRules::sideBySide(width), sideBySide);
    }

    // The card shows when something is queued or the app is offline, so only the online, empty row
    // hides it. Status travels as an int and is cast back in the test. Values in a row must follow
    // the order and types of the addColumn calls.
    void queueCard_data() {
        QTest::addColumn<int>("queued");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signInNeeded");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QColor>("color");
        QTest::newRow("online, empty")
            << 0 << int(SyncStatus::onlineSynced) << false << false << QString() << QString() << QColor();
        QTest::newRow("online, three queued") << 3 << int(SyncStatus::onlineSynced) << false << true
                                              << "3 offline record(s) queued. Ready to sync."
                                              << "pending_actions" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("offline, empty") << 0 << int(SyncStatus::offlineMode) << false << true
                                        << "Offline mode active. All records cached securely on device."
                                        << "cloud_done" << QColor(0x10, 0xB9, 0x81);
        QTest::newRow("sync error, one queued") << 1 << int(SyncStatus::syncError) << false << true
                                                << "1 offline record(s) queued. Sync failed; will retry."
                                                << "pending_actions" << QColor(0xF5, 0x9E, 0x0B);
        // Same status as the sync error row, yet the text asks for a sign-in: the flag takes
        // precedence over the retry message.
        QTest::newRow("sign-in needed, two queued") << 2 << int(SyncStatus::syncError) << true << true
                                                    << "2 offline record(s) queued. Sign in again to sync."
                                                    << "pending_actions" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("offline, four queued") << 4 << int(SyncStatus::offlineMode) << false << true
                                              << "4 offline record(s) queued. They will sync when online."
                                              << "pending_actions" << QColor(0xF5, 0x9E, 0x0B);
        QTest::newRow("syncing, one queued")
            << 1 << int(SyncStatus::syncing) << false << true << "1 offline record(s) queued. Ready to sync."
            << "pending_actions" << QColor(0xF5, 0x9E, 0x0B);
    }
    void queueCard() {
        QFETCH(int, queued);
        QFETCH(int, status);
        QFETCH(bool, signInNeeded);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(QColor, color);
        QCOMPARE(DashboardRules::showQueueCard(queued, SyncStatus(status)), shown);
        // A hidden card has no defined text, icon or colour here; its row holds only empty
        // placeholders, which must not be compared.
        if (!shown)
            return;
        QCOMPARE(DashboardRules::queueText(queued, SyncStatus(status), signInNeeded), text);
        // Icon and colour depend on the queue count alone, so offline with four queued still gets
        // the pending look, not the offline one.
        QCOMPARE(DashboardRules::queueIcon(queued), icon);
        QCOMPARE(DashboardRules::queueColor(queued), color);
    }

    // Each quick action leads to a route the navigation table names (which gives its title).
    void quickActionTargets() {
        const QList<QStringList> expected{
            {"Admission", "students_list"},
            {"Collect Fee", "fees_collections"},
            {"Add Income", "finance_income"},
            {"Add Expense", "finance_expense"},
            {"Class Schedule", "academics_schedules"},
            {"Exams", "exams_list"},
            {"Marks Entry", "exams_marks"},
            {"Settings", "system_settings"},
        };
        const auto& actions = DashboardRules::quickActions();
        // The sizes are compared first because a failed QCOMPARE leaves the function, which keeps
        // the loop from indexing past the end of expected. The order of the actions is part of the
        // check.
        QCOMPARE(actions.size(), expected.size());
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QCOMPARE(actions[i].caption, expected[i][0]);
            QCOMPARE(actions[i].target.route, expected[i][1]);
            QVERIFY2(Navigation::find(actions[i].target.route), qPrintable(actions[i].target.route));
        }
    }

    void emptyChartsAxes() {
        // No statistics: sample months along the axis, no series, a scale topped at 11500.
        const DashboardFigures f = read(nullptr);
        const IncomeExpenseBarPainter bars(f.months, f.incomeData, f.expenseData);
        QCOMPARE(bars.scale().top(), 11500.0);
        // Four equal steps of 2875 rounded to whole thousands: 2875 gives 3k, 5750 gives 6k, 8625
        // gives 9k and 11500 gives 12k. The line chart below divides the same top into three
        // steps, so 3833 gives 4k and 7667 gives 8k.
        QCOMPARE(bars.axisLabels(), (QStringList{"₹0", "₹3k", "₹6k", "₹9k", "₹12k"}));
        QCOMPARE(bars.monthLabels(), (QStringList{"Apr", "May", "Jun", "Jul", "Aug", "Sep"}));
        const QSizeF area(600, 200);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(bars.incomeBar(i, area).isNull());
            QVERIFY(bars.expenseBar(i, area).isNull());
        }
        const BankLineChartPainter lines(f.months, f.depositData, f.withdrawalData);
        QCOMPARE(lines.axisLabels(), (QStringList{"₹0", "₹4k", "₹8k", "₹12k"}));
        QCOMPARE(lines.monthLabels(), bars.monthLabels());
        QVERIFY(lines.depositPoints(area).isEmpty());
        QVERIFY(lines.withdrawalPoints(area).isEmpty());
    }

    void barScale() {
        const QSizeF area(660, 200);
        // The lists are uneven on purpose: income has one value more than there are months and a
        // negative one, and expense has one too few.
        const IncomeExpenseBarPainter bars({"Jan 2026", "Feb", "Mar 2026"}, {0, 48000, -5, 90000},
                                           {0, 20000});
        QCOMPARE(bars.scale().top(), 48000 * 1.15); // the fourth value lies beyond the months
        QCOMPARE(bars.axisLabels(), (QStringList{"₹0", "₹14k", "₹28k", "₹41k", "₹55k"}));
        QCOMPARE(bars.monthLabels(), (QStringList{"Jan", "Feb", "Mar"}));
        // 60 of the width is kept for margins, so (660 - 60) / 3 = 200 per month. The bar width
        // formula would give (200 - 12) / 2 = 94, which is capped at 14.
        QCOMPARE(bars.slotWidth(area), 200.0);
        QCOMPARE(bars.barWidth(area), 14.0);
        // The plot height leaves out 10 above and 26 below, which puts the baseline at 200 - 26 =
        // 174.
        const double h = 200 - 36;
        const QRectF income = bars.incomeBar(1, area);
        QCOMPARE(income.bottom(), 174.0);
        QCOMPARE(income.height(), 48000 / (48000 * 1.15) * h);
        // Slot 1 runs from 248 to 448 with its centre at 348. Income ends 2 before the centre and
        // expense starts 2 after it, leaving a gap of 4 between the pair.
        QCOMPARE(income.right(), 48 + 200 + 100 - 2.0);
        QCOMPARE(income.width(), 14.0);
        QCOMPARE(bars.expenseBar(1, area).left(), 48 + 300 + 2.0);
        // isNull needs both width and height to be 0, so a flat rectangle that kept its width of
        // 14 would fail here.
        QVERIFY(bars.incomeBar(0, area).isNull());
        QVERIFY(bars.incomeBar(2, area).isNull());  // negative: no bar
        QVERIFY(bars.expenseBar(2, area).isNull()); // missing: counts as 0
    }

    void barWidths_data() {
        QTest::addColumn<int>("months");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("barWidth");
        QTest::newRow("one month") << 1 << 400.0 << 14.0;
        // The slot is (300 - 60) / 12 = 20, so each bar is (20 - 12) / 2 = 4 wide, below the cap
        // of 14 that the one-month row reaches.
        QTest::newRow("twelve, narrow") << 12 << 300.0 << (240.0 / 12 - 12) / 2;
    }
    void barWidths() {
        QFETCH(int, months);
        QFETCH(double, width);
        QFETCH(double, barWidth);
        QStringList labels;
        for (int i = 0; i < months; ++i)
            labels << QStringLiteral("M%1 2026").arg(i);
        const IncomeExpenseBarPainter bars(labels, {1000}, {});
        QCOMPARE(bars.barWidth(QSizeF(width, 200)), barWidth);
        QCOMPARE(bars.slotWidth(QSizeF(width, 200)), (width - 60) / months);
    }

    void linePoints() {
        // The points span x from 48 to 464 - 16 = 448, so three months lie 200 apart, with the
        // first and last on the edges. The baseline is at 180 - 26 = 154 and the plot is 180 - 36
        // = 144 high.
        const QSizeF area(464, 180);
        const BankLineChartPainter lines({"Jan", "Feb", "Mar"}, {1000, -500}, {});
        // The withdrawal series was not sent: no points; the deposit series is padded with 0.
        QVERIFY(lines.withdrawalPoints(area).isEmpty());
        const QList<QPointF> points = lines.depositPoints(area);
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0].x(), 48.0);
        QCOMPARE(points[1].x(), 48 + 200.0);
        QCOMPARE(points[2].x(), 448.0);
        QCOMPARE(points[2].y(), 154.0); // 0 on the baseline
        QVERIFY(points[1].y() > 154.0); // negative below it
        // The top of the scale is 1000 * 1.15 = 1150, so the largest value lands at about y =
        // 28.8, short of the upper edge at 10.
        QCOMPARE(points[0].y(), 154 - 1000 / 1150.0 * 144);

        // With one month there is no interval to divide the width by; the point must sit on the
        // left edge with a finite x.
        const BankLineChartPainter single({"Jan 2026"}, {10}, {20});
        QCOMPARE(single.depositPoints(area).size(), 1);
        QCOMPARE(single.depositPoints(area)[0].x(), 48.0);

        // Without months the values have nothing to belong to: the scale counts no entries and no
        // points come out, although both series hold a value.
        const BankLineChartPainter none(QStringList{}, {10}, {20});
        QCOMPARE(none.scale().count(), 0);
        QVERIFY(none.depositPoints(area).isEmpty());
    }

    void repaintFollowsListIdentity() {
        const QStringList months{"Jan"};
        // Copies of a QList share their data until one is changed, so both painters below hold the
        // very same lists and no repaint is due.
        const QList<double> a{1}, b{2};
        const IncomeExpenseBarPainter first(months, a, b);
        const IncomeExpenseBarPainter same(months, a, b);
        QVERIFY(!same.shouldRepaint(first));
        // A rebuild reads fresh lists with equal contents: it still repaints.
        const DashboardFigures f1 = read(nullptr);
        const DashboardFigures f2 = read(nullptr);
        // Each painter gets its own month list from a separate read and its own value lists, so a
        // comparison by content would wrongly find nothing to repaint.
        const BankLineChartPainter l1(f1.months, {1}, {2});
        const BankLineChartPainter l2(f2.months, {1}, {2});
        QVERIFY(l2.shouldRepaint(l1));
    }
};

// Generates main, which sets up the application object and runs the private slots as tests. The
// moc include after it is needed because a Q_OBJECT class declared in a .cpp file has its
// meta-object code compiled along with that file.
QTEST_MAIN(DashboardLogicTest)
#include "tst_dashboard_logic.moc"
