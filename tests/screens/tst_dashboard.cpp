/*
 * Drives the dashboard page through its own widgets and checks the figures, layout, queue card,
 * refresh and export it shows. Every test starts signed in, with a fake server that answers 503
 * until the test scripts something else, so most figures come from values put in the cache. A
 * changed value reaches the page through a notification and a later rebuild, which is why checks
 * after a change keep trying while the event loop runs. The page has to go before the store and
 * server it works on, and deferred deletions are flushed before widgets are compared by identity.
 */
#include "core/dashboard/DashboardSummary.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/PreparedList.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/dashboard/DashboardAspectGrid.h"
#include "screens/dashboard/DashboardChartCanvas.h"
#include "screens/dashboard/DashboardChip.h"
#include "screens/dashboard/DashboardRules.h"
#include "screens/dashboard/DashboardScreen.h"
#include "screens/dashboard/DashboardSplitRow.h"
#include "screens/dashboard/DashboardTile.h"
#include "screens/dashboard/IncomeExpenseBarPainter.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"
#include "support/Waits.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/SignedInStore.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/frame/AppContext.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <QCoroTask>

#include <algorithm>
#include <memory>

// The dashboard page driven through its widgets, over a real cache and the fake school server.
class DashboardScreenTest : public QObject {
    Q_OBJECT

private:
    // Declared before the page: members are destroyed in reverse order, so the page goes first
    // even if cleanup did not reset it.
    SignedInStore signedIn;
    std::unique_ptr<DashboardScreen> screen;
    // The route keys the screen asked the main layout for.
    QStringList routes;

    AppContext context() { return signedIn.context(); }
    // Borrowed from signedIn and set again by init for each test. They own nothing and are meant
    // for use between setUp and tearDown only.
    TestEnvironment* env = nullptr;
    SyncService* sync = nullptr;

    // Opens the page as a window of its own and returns it, still owned by the screen member. The
    // result is null if the window never became exposed, so callers wrap the call in QVERIFY to
    // stop before they touch widgets that have no real geometry.
    DashboardScreen* makeScreen(int width = 1280, int height = 800, bool rebuildWhenShown = true) {
        screen = std::make_unique<DashboardScreen>(context());
        connect(screen.get(), &ModuleScreen::routeRequested, this,
                [this](const QString& route) { routes.append(route); });
        screen->resize(width, height);
        screen->show();
        if (!QTest::qWaitForWindowExposed(screen.get()))
            return nullptr;
        // Rebuilding at once puts the cached values on the page before the caller reads them, so
        // the tests can compare right after this call instead of waiting for a notification.
        if (rebuildWhenShown)
            screen->rebuild();
        return screen.get();
    }

    // Searches the whole widget tree for the object name and the type together and returns the
    // first match, or null. A page must exist. Names repeated per row, such as rowName, have to be
    // looked up from their own row instead.
    template <typename T = QWidget> T* find(const QString& name) const { return screen->findChild<T*>(name); }

    // Reads a label inside one card, since names such as statValue occur in several cards. A
    // missing card or label comes back as a text, for example "<no queueCard>", so a comparison
    // fails with a readable message, and a retrying one can wait for a card that is not there yet.
    QString text(const QString& cardName, const QString& labelName) const {
        QWidget* card = find(cardName);
        if (!card)
            return QStringLiteral("<no %1>").arg(cardName);
        auto* label = card->findChild<QLabel*>(labelName);
        return label ? label->text() : QStringLiteral("<no %1>").arg(labelName);
    }

    // Every pixel of the widget's picture has one colour.
    static bool isBlank(QWidget* widget) {
        // The first pixel is the reference and the search stops at the first one that differs. A
        // picture without pixels counts as blank too, because the loops never run.
        const QImage image = widget->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != image.pixel(0, 0))
                    return false;
        return true;
    }

    // Destroys at once what was passed to deleteLater. Until then a replaced widget is still found
    // by name and still keeps its QPointer set, so a test for "kept" or "gone" would judge the old
    // tree.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Null when there is no page or no dialog is open, so it serves both to fetch a dialog and to
    // wait until it has closed.
    AppModalDialog* openDialog() const { return screen ? ScreenDrivers::anyDialog(screen.get()) : nullptr; }

    // Queues a change of the signed-in user (id 1), or of another user.
    static bool enqueue(int i, const char* user = "1") {
        // Writes to the queue in storage directly, without going through the sync service, so
        // nothing is sent by this call. The number only makes the label distinct; the user id is
        // stored as text although the signed-in user has the number 1.
        return LocalStorage::enqueueSyncAction(QStringLiteral("Change %1").arg(i),
                                               QStringLiteral("/students"), QStringLiteral("POST"),
                                               Json::object(), Json{{"user_id", user}});
    }

private Q_SLOTS:
    // Runs before every test and every data row, so each one begins with a new sign-in and no
    // recorded routes.
    void init() {
        QVERIFY(signedIn.setUp(Json{{"id", 1}, {"name", "Asha Rao"}, {"role", "admin"}},
                               QStringLiteral("tok-1")));
        env = &signedIn.env();
        sync = &signedIn.sync();
        // With this default the page's own fetch brings no figures, so it cannot overwrite what a
        // test put in the cache. Tests that need an answer script it per path.
        env->server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
        routes.clear();
    }
    // Runs after a failed test as well. The order matters: the page first, then its widgets still
    // waiting for deletion, and last the store and server they refer to.
    void cleanup() {
        screen.reset();
        flushDeletes();
        signedIn.tearDown();
    }

    // With nothing cached, counts and sums fall back to zero, while values that have to be sent,
    // such as the session name, show a dash. The two are kept apart so that a missing figure is
    // not read as a real zero.
    void emptySchool() {
        QVERIFY(makeScreen());
        QCOMPARE(screen->pageHeader()->title(), QStringLiteral("School Dashboard"));
        QCOMPARE(screen->pageHeader()->subtitle(),
                 QStringLiteral("Academic Session: \u2014 • Welcome back, Asha Rao!"));
        QCOMPARE(text("statCard_session", "statValue"), QStringLiteral("\u2014"));
        QCOMPARE(text("statCard_session", "statLabel"), QStringLiteral("ACADEMIC SESSION"));
        QCOMPARE(find<DashboardChip>("statBadge")->text(), QStringLiteral("Active"));
        QCOMPARE(text("statCard_students", "statValue"), QStringLiteral("0"));
        QCOMPARE(text("statCard_staff", "statValue"), QStringLiteral("0"));
        QCOMPARE(text("statCard_fees", "statValue"), QStringLiteral("₹0.00"));
        QCOMPARE(text("statCard_fees", "statSubText"), QStringLiteral("Total Collected: "));
        QCOMPARE(text("statCard_fees", "statHighlight"), QStringLiteral("₹0.00"));
        // No session totals were sent: the legend shows them as missing.
        QCOMPARE(text("legend_Income", "legendValue"), QStringLiteral("—"));
        QCOMPARE(text("legend_Expense", "legendValue"), QStringLiteral("—"));
        auto* chart = find<DashboardChartCanvas>("incomeExpenseChart");
        QVERIFY(chart);
        const auto* bars = dynamic_cast<const IncomeExpenseBarPainter*>(chart->painter());
        QVERIFY(bars);
        // No month list was sent at all, so the painter falls back to sample months. A list that
        // was sent but is empty is another case, checked in emptyMonthList.
        QCOMPARE(bars->monthLabels(), (QStringList{"Apr", "May", "Jun", "Jul", "Aug", "Sep"}));
        QCOMPARE(bars->axisLabels(), (QStringList{"₹0", "₹3k", "₹6k", "₹9k", "₹12k"}));
        QCOMPARE(text("recentAdmissionsCard", "admissionsEmpty"),
                 QStringLiteral("No student admissions recorded yet."));
        QCOMPARE(text("recentFeesCard", "feesEmpty"), QStringLiteral("No fee collections recorded yet."));
        // Online with nothing queued, the card is left out of the page altogether, not just
        // emptied.
        QVERIFY(!find("queueCard"));
        QVERIFY(chart->grab().size() == chart->size());
        // The sample months and the axes are drawn even without any series.
        QVERIFY(!isBlank(chart));
        QVERIFY(!isBlank(find("bankChart")));
    }

    // Mixes figures from the cached statistics with figures worked out from the cached lists, and
    // feeds incomplete records to both kinds of row to pin down their fallback texts.
    void figuresFromStatisticsAndStore() {
        QVERIFY(sync->setCached(QStringLiteral("dashboard_stats"), Json::parse(R"({
            "metrics": {"total_students": 40, "today_collected_fees": 1500},
            "charts": {"months": ["Jul 2026", "Aug 2026"], "income_data": [48000, 0], "expense_data": [20000, 0],
                       "total_income": "12345.67"},
            "recent_admissions": [{"name": "Asha Rao", "mobile_number": "98450", "admission_no": "A-1",
                                   "class_name": "Class 4", "section_name": "", "admission_date": "2026-04-02"}, 5]
        })")));
        // The statistics above carry no staff total, so the staff card has to count this list:
        // three empty records still make 3.
        QVERIFY(sync->setCached(QStringLiteral("staff_list"), Json::parse("[{}, {}, {}]")));
        Json fees = Json::array();
        // This first record has no amount and no payment mode, which tests the row's fallbacks and
        // shows that the sum passes over it.
        fees.push_back(Json{{"receipt_number", "R-1"}, {"student_name", "Ravi"}});
        for (int i = 0; i < 7; ++i)
            fees.push_back(Json{{"paid_amount", 100}, {"payment_mode", "UPI"}});
        QVERIFY(sync->setCached(QStringLiteral("fees_collections"), fees));
        QVERIFY(makeScreen());

        QCOMPARE(text("statCard_students", "statValue"), QStringLiteral("40"));
        QCOMPARE(text("statCard_staff", "statValue"), QStringLiteral("3"));
        QCOMPARE(text("statCard_fees", "statValue"), QStringLiteral("₹1,500.00"));
        // Seven payments of 100 make 700; the record without an amount adds nothing. Today's 1,500
        // on the same card comes from the statistics and is not mixed into this sum.
        QCOMPARE(text("statCard_fees", "statHighlight"), QStringLiteral("₹700.00"));
        // The total was sent as the text "12345.67": it is read as a number and rounded to whole
        // rupees, giving 12,346. The expense total was not sent, so its legend keeps the dash even
        // though monthly expenses are there.
        QCOMPARE(text("legend_Income", "legendValue"), QStringLiteral("₹12,346"));
        QCOMPARE(text("legend_Expense", "legendValue"), QStringLiteral("—"));
        const auto* bars = dynamic_cast<const IncomeExpenseBarPainter*>(
            find<DashboardChartCanvas>("incomeExpenseChart")->painter());
        // The axis reaches above the largest month, 48,000. Each label is rounded by itself from
        // an exact step: three times the shown 14k would be 42k, yet the label reads 41k.
        QCOMPARE(bars->axisLabels(), (QStringList{"₹0", "₹14k", "₹28k", "₹41k", "₹55k"}));

        const QList<QWidget*> admissions =
            find("recentAdmissionsCard")->findChildren<QWidget*>("admissionRow");
        // The second entry is the bare number 5, not an object. It still gets a row, filled with
        // fallback texts, so one bad entry neither breaks the card nor shifts the others.
        QCOMPARE(admissions.size(), 2);
        QCOMPARE(admissions[0]->findChild<QLabel*>("rowName")->text(), QStringLiteral("Asha Rao"));
        QCOMPARE(admissions[0]->findChild<QLabel*>("rowMobile")->text(), QStringLiteral("98450"));
        QCOMPARE(admissions[0]->findChild<DashboardChip*>("rowAdmissionNo")->text(), QStringLiteral("A-1"));
        // The section name was sent empty, so only the class is shown, with no separator left
        // behind it.
        QCOMPARE(admissions[0]->findChild<QLabel*>("rowClass")->text(), QStringLiteral("Class 4"));
        QCOMPARE(admissions[1]->findChild<QLabel*>("rowName")->text(), QStringLiteral("Student"));
        QCOMPARE(admissions[1]->findChild<DashboardChip*>("rowAdmissionNo")->text(), QStringLiteral("—"));
        QCOMPARE(admissions[1]->findChild<QLabel*>("rowClass")->text(), QStringLiteral("Class"));

        const QList<QWidget*> feeRows = find("recentFeesCard")->findChildren<QWidget*>("feeRow");
        // Eight payments are cached but the card stops at five rows, taken from the front of the
        // list.
        QCOMPARE(feeRows.size(), 5);
        QCOMPARE(feeRows[0]->findChild<DashboardChip*>("rowReceipt")->text(), QStringLiteral("R-1"));
        // A missing amount is shown as a dash and not as ₹0.00, while a missing payment mode reads
        // as Cash.
        QCOMPARE(feeRows[0]->findChild<QLabel*>("rowAmount")->text(), QStringLiteral("—"));
        QCOMPARE(feeRows[0]->findChild<DashboardChip*>("rowMode")->text(), QStringLiteral("Cash"));
        QCOMPARE(feeRows[1]->findChild<QLabel*>("rowAmount")->text(), QStringLiteral("₹100.00"));
        QCOMPARE(feeRows[1]->findChild<DashboardChip*>("rowReceipt")->text(), QStringLiteral("—"));
    }

    // Opened on a cache read from disk, the page's first frame decodes none of the cached values
    // (the staff list and the statistics included): it shows the figures once they are ready.
    void wholeSchoolListsFillAfterTheFirstFrame() {
        QVERIFY(sync->setCached(QStringLiteral("dashboard_stats"),
                                Json{{"metrics", Json{{"today_collected_fees", 5}}}}));
        QVERIFY(sync->setCached(QStringLiteral("staff_list"), Json::parse("[{}, {}]")));
        QVERIFY(sync->setCached(
            QStringLiteral("students_list"),
            Json::parse(R"([{"first_name": "Asha", "last_name": "Rao", "admission_no": "A-7"}, {}, {}])")));
        QVERIFY(sync->setCached(QStringLiteral("fees_collections"),
                                Json::parse(R"([{"receipt_number": "R-9", "paid_amount": 250}])")));
        // Closing and opening the storage again drops the values held in memory, so the page meets
        // them as it would after a program start: on disk and not yet decoded.
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        // The result is thrown away on purpose: it empties the record of early reads, so that the
        // check further down sees only what building the page adds.
        LocalStorage::takeCachedKeysReadBeforeReady();

        // Built by hand and not with makeScreen, which would show the page, wait and rebuild, and
        // so let the lists load before the first state could be checked.
        screen = std::make_unique<DashboardScreen>(context());
        QVERIFY(!LocalStorage::isCachedDataReady(QStringLiteral("students_list")));
        QVERIFY(!LocalStorage::isCachedDataReady(QStringLiteral("fees_collections")));
        QCOMPARE(text("statCard_staff", "statValue"), QStringLiteral("0"));
        QCOMPARE(text("statCard_students", "statValue"), QStringLiteral("0"));
        QCOMPARE(text("statCard_fees", "statHighlight"), QStringLiteral("₹0.00"));
        // An empty list means that the constructor asked for no value that still had to be
        // decoded. The zeros above alone would not prove that, as a blocking read could also
        // precede them.
        QCOMPARE(LocalStorage::takeCachedKeysReadBeforeReady(), QStringList());

        screen->resize(1280, 800);
        screen->show();
        // Showing the page and running the event loop lets the values arrive. Each figure is
        // waited for separately because they need not become ready together. With no student total
        // in the statistics, 3 is the length of the list.
        QTRY_COMPARE(text("statCard_students", "statValue"), QStringLiteral("3"));
        QTRY_COMPARE(text("statCard_fees", "statHighlight"), QStringLiteral("₹250.00"));
        QTRY_COMPARE(text("statCard_staff", "statValue"), QStringLiteral("2"));
        QTRY_COMPARE(text("statCard_fees", "statValue"), QStringLiteral("₹5.00"));
        const QList<QWidget*> admissions =
            find("recentAdmissionsCard")->findChildren<QWidget*>("admissionRow");
        QCOMPARE(admissions.size(), 3);
        QCOMPARE(admissions[0]->findChild<QLabel*>("rowName")->text(), QStringLiteral("Asha Rao"));
        // The fee rows are waited for as well, since the lists fill their cards independently of
        // each other.
        QTRY_COMPARE(find("recentFeesCard")->findChildren<QWidget*>("feeRow").size(), 1);
    }

    // Nothing here calls rebuild after the change: the page has to notice the new list by itself,
    // and must do so without moving the reader's scroll position.
    void storeChangeRebuilds() {
        QVERIFY(makeScreen());
        QCOMPARE(text("statCard_students", "statValue"), QStringLiteral("0"));
        const int scrollValue = screen->scrollArea()->verticalScrollBar()->value();
        QVERIFY(sync->setCached(QStringLiteral("students_list"), Json::parse("[{}, {}]")));
        QTRY_COMPARE(text("statCard_students", "statValue"), QStringLiteral("2"));
        QCOMPARE(screen->scrollArea()->verticalScrollBar()->value(), scrollValue);
    }

    // A sync that replaces a list too big to read on the UI thread: the figures shown stay until a
    // worker has read the new list, then the cards show its figures.
    void bigListsAreReadOnAWorker() {
        QVERIFY(makeScreen());
        // Ten records over the limit, so that one can be removed further down and the list still
        // counts as big.
        const int count = int(kPreparedOffThreadFrom) + 10;
        Json students = Json::array();
        Json fees = Json::array();
        for (int i = 0; i < count; ++i) {
            students.push_back(Json{{"id", i + 1}, {"first_name", "S" + std::to_string(i)}});
            fees.push_back(Json{{"receipt_number", "R-" + std::to_string(i)}, {"paid_amount", 2}});
        }
        QVERIFY(sync->setCached(QStringLiteral("students_list"), students));
        // Read straight after the store changed, with no turn of the event loop in between: the
        // worker's result cannot have been delivered yet, so the old figure must still stand.
        QCOMPARE(screen->currentFigures().totalStudents, 0);
        QTRY_COMPARE(text("statCard_students", "statValue"), QString::number(count));
        const QList<QWidget*> admissions =
            find("recentAdmissionsCard")->findChildren<QWidget*>("admissionRow");
        // However long the list is, only the first five records get a row, in list order.
        QCOMPARE(admissions.size(), 5);
        QCOMPARE(admissions[0]->findChild<QLabel*>("rowName")->text(), QStringLiteral("S0"));

        QVERIFY(sync->setCached(QStringLiteral("fees_collections"), fees));
        QCOMPARE(screen->currentFigures().totalCollectedFees, 0.0);
        // Every record pays 2, so 8,212 stands for 4,106 records, which is a limit of 4,096 plus
        // 10. This text is written out, so a change of kPreparedOffThreadFrom needs a new value
        // here.
        QTRY_COMPARE(text("statCard_fees", "statHighlight"), QStringLiteral("₹8,212.00"));
        QTRY_COMPARE(find("recentFeesCard")->findChildren<QWidget*>("feeRow").size(), 5);
        QCOMPARE(text("statCard_students", "statValue"), QString::number(count));

        // Another list replaced by one as big: read again, the new figures shown.
        students.erase(students.begin());
        QVERIFY(sync->setCached(QStringLiteral("students_list"), students));
        // Again the old count until the worker is done: a big list that follows another big one
        // must not fall back to zero in between.
        QCOMPARE(screen->currentFigures().totalStudents, count);
        // One record fewer, and the first is now S1. Both are checked because the count alone
        // would not show that the rows were filled again.
        QTRY_COMPARE(text("statCard_students", "statValue"), QString::number(count - 1));
        QTRY_COMPARE(find("recentAdmissionsCard")
                         ->findChildren<QWidget*>("admissionRow")[0]
                         ->findChild<QLabel*>("rowName")
                         ->text(),
                     QStringLiteral("S1"));
        QCOMPARE(text("statCard_fees", "statHighlight"), QStringLiteral("₹8,212.00"));

        // Hidden behind another page, it keeps no list the store let go.
        screen->hide();
        // Held weakly so that the test itself does not keep the list alive. The list expires only
        // when the page and its worker have let go of it too, even though a hidden page shows no
        // new figures.
        const std::weak_ptr<const Json> old = context().data.students().students();
        QVERIFY(sync->setCached(QStringLiteral("students_list"), Json::parse("[{}]")));
        QTRY_VERIFY(old.expired());
    }

    // A sync notifies once per list it stores; a list the page does not show leaves its widgets be,
    // and a list it shows changes its cards in place.
    void changesUpdateTheCardsInPlace() {
        QVERIFY(makeScreen());
        // A QPointer turns null when its widget is destroyed, so a new widget that happens to get
        // the same address cannot pass for the old one.
        QPointer<QWidget> body = find(QStringLiteral("dashboardBody"));
        QVERIFY(body);
        QVERIFY(
            sync->setCached(QStringLiteral("classes_list"), Json::parse(R"([{"id":1,"name":"Class 1"}])")));
        // Gives the notification a chance to be handled, then removes whatever a rebuild would
        // have replaced. Without both steps the comparison could succeed merely because nothing
        // had happened yet.
        Waits::turn();
        flushDeletes();
        QCOMPARE(find(QStringLiteral("dashboardBody")), body.data());

        // One widget from the changed card, one whole card that gets new rows, and a chart the
        // list has nothing to do with: all three must survive the same change.
        QPointer<QWidget> studentsValue = find("statCard_students")->findChild<QLabel*>("statValue");
        QPointer<QWidget> admissions = find("recentAdmissionsCard");
        QPointer<QWidget> chart = find("incomeExpenseChart");
        QVERIFY(sync->setCached(
            QStringLiteral("students_list"),
            Json::parse(R"([{"first_name":"Asha","last_name":"Rao","admission_no":"A-7"}, {}, {}])")));
        QTRY_COMPARE(text("statCard_students", "statValue"), QStringLiteral("3"));
        flushDeletes();
        // By now the new figure is on the page, so the rebuild has surely run, and identical
        // pointers mean that it filled the existing widgets.
        QCOMPARE(find(QStringLiteral("dashboardBody")), body.data());
        QCOMPARE(find("statCard_students")->findChild<QLabel*>("statValue"), studentsValue.data());
        QCOMPARE(find("recentAdmissionsCard"), admissions.data());
        QCOMPARE(find("incomeExpenseChart"), chart.data());
        const QList<QWidget*> rows = admissions->findChildren<QWidget*>("admissionRow");
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0]->findChild<QLabel*>("rowName")->text(), QStringLiteral("Asha Rao"));
        QCOMPARE(rows[0]->findChild<DashboardChip*>("rowAdmissionNo")->text(), QStringLiteral("A-7"));
    }

    // A sync that changes only its state (the lists and the queue as they were) rebuilds nothing.
    void statusOnlyChangeKeepsEveryWidget() {
        // The same answer is used for both syncs, so the second one brings no new data and only
        // the sync state changes.
        const ScriptedResponse stats =
            ScriptedResponse::json(200, Json{{"data", Json{{"metrics", Json::object()}}}});
        env->server().on("GET", QStringLiteral("/dashboard/stats"), stats);
        QVERIFY(makeScreen());
        // The first sync puts the page in its settled state. The widgets are listed only after its
        // rebuild and the deletions are over, or the list would hold widgets about to go for a
        // good reason.
        QCoro::waitFor(sync->syncAll());
        QVERIFY(Waits::until([this] { return !screen->rebuildPending(); }));
        flushDeletes();
        const QList<QWidget*> before = screen->findChildren<QWidget*>();
        // Kept next to the plain list: these show whether a widget was destroyed, while comparing
        // the two lists later also finds added widgets and a changed order.
        QList<QPointer<QWidget>> watched(before.begin(), before.end());
        const QString students = text("statCard_students", "statValue");

        // The statistics answer only once the page has heard of the sync and rebuilt while it runs.
        env->server().on("GET", QStringLiteral("/dashboard/stats"),
                         ScriptedResponse::heldUntilReleased(stats));
        QSignalSpy changed(sync, &SyncService::changed);
        // The task is kept and not waited for here, because its answer is held back. That leaves
        // the sync in its running state for as long as the checks below need it.
        QCoro::Task<void> running = sync->syncAll();
        QTRY_COMPARE(env->server().heldCount(), 1);
        QVERIFY(changed.count() >= 1); // syncing
        QVERIFY(Waits::until([this] { return !screen->rebuildPending(); }));
        // Has to come before the wait on the next line: the sync cannot finish while the server
        // still holds its answer.
        env->server().releaseHeld();
        QCoro::waitFor(std::move(running));
        QVERIFY(changed.count() >= 2); // syncing, then synced
        QVERIFY(Waits::until([this] { return !screen->rebuildPending(); }));
        flushDeletes();
        for (const QPointer<QWidget>& widget : watched)
            QVERIFY(widget);
        QCOMPARE(screen->findChildren<QWidget*>(), before);
        QCOMPARE(text("statCard_students", "statValue"), students);
    }

    // The queue card follows the queue in place, and goes once nothing waits and the client is online.
    void queueCardChangesInPlace() {
        QVERIFY(enqueue(1));
        // Another user's change lies in the same storage, so the count on the card has to be
        // filtered by user: of three queued changes it shows 2.
        QVERIFY(enqueue(7, "2")); // another user's: never counted here
        QVERIFY(makeScreen());
        QPointer<QWidget> card = find("queueCard");
        QVERIFY(card);
        QVERIFY(enqueue(2));
        // The change was written to storage directly, so the test asks for the rebuild itself and
        // does not rely on a notification.
        screen->rebuild();
        QCOMPARE(find("queueCard"), card.data());
        QCOMPARE(text("queueCard", "queueText"),
                 QStringLiteral("2 offline record(s) queued. Ready to sync."));

        // Empties the queue from the front until the service counts nothing more. A removal that
        // fails ends the test through QVERIFY, so the loop cannot run forever.
        while (sync->queueCount() > 0)
            QVERIFY(LocalStorage::removeSyncActionAt(0));
        screen->rebuild();
        flushDeletes();
        // Both checks are needed: the old card was destroyed, and no new one was put in its place.
        QVERIFY(!card);
        QVERIFY(!find("queueCard"));
    }

    // Each row names a control and the route key it must ask for. Several controls lead to the
    // same route, so the row names and not the routes tell the cases apart.
    void navigation_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("route");
        QTest::newRow("New Admission") << "primaryButton"
                                       << "students_list";
        QTest::newRow("session card") << "statCard_session"
                                      << "academics_sessions";
        QTest::newRow("students card") << "statCard_students"
                                       << "students_list";
        QTest::newRow("staff card") << "statCard_staff"
                                    << "staff_directory";
        QTest::newRow("fees card") << "statCard_fees"
                                   << "fees_collections";
        QTest::newRow("admissions View All") << "admissionsViewAll"
                                             << "students_list";
        QTest::newRow("fees View All") << "feesViewAll"
                                       << "fees_collections";
        QTest::newRow("View Accounts") << "viewAccountsButton"
                                       << "finance_accounts";
        QTest::newRow("Admission") << "quickAction_students_list"
                                   << "students_list";
        QTest::newRow("Collect Fee") << "quickAction_fees_collections"
                                     << "fees_collections";
        QTest::newRow("Add Income") << "quickAction_finance_income"
                                    << "finance_income";
        QTest::newRow("Add Expense") << "quickAction_finance_expense"
                                     << "finance_expense";
        QTest::newRow("Class Schedule") << "quickAction_academics_schedules"
                                        << "academics_schedules";
        QTest::newRow("Exams") << "quickAction_exams_list"
                               << "exams_list";
        QTest::newRow("Marks Entry") << "quickAction_exams_marks"
                                     << "exams_marks";
        QTest::newRow("Settings") << "quickAction_system_settings"
                                  << "system_settings";
    }
    void navigation() {
        QFETCH(QString, control);
        QFETCH(QString, route);
        // Tall enough to lay the lower sections out inside the window too, so the quick actions
        // can be clicked without scrolling.
        QVERIFY(makeScreen(1280, 2400));
        QWidget* w = find(control);
        QVERIFY2(w, qPrintable(control));
        QVERIFY(w->isVisible());
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        // Exactly one request: a click handled both by a card and by something inside it would
        // open the route twice.
        QCOMPARE(routes.size(), 1);
        QCOMPARE(routes[0], route);
    }

    void layoutFollowsAvailableWidth_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::newRow("1400") << 1400;
        QTest::newRow("1280") << 1280;
        QTest::newRow("800") << 800;
        QTest::newRow("500") << 500;
        QTest::newRow("340") << 340;
    }
    // Compares the real geometry with what DashboardRules gives for the same width, so a
    // breakpoint moved there needs no change here. The exact limits are written out in
    // breakpointsAtExactWidths.
    void layoutFollowsAvailableWidth() {
        QFETCH(int, windowWidth);
        QVERIFY(makeScreen(windowWidth, 700));
        // The rules work on the width left for the content, not on the window width, so every
        // expectation below starts from this value.
        const int available = screen->availableWidth();
        // A store or sync notification may rebuild the page meanwhile: look the grid up afresh.
        QTRY_COMPARE(find<DashboardAspectGrid>("statGrid")->width(), available);
        auto* grid = find<DashboardAspectGrid>("statGrid");
        QCOMPARE(grid->columnCount(), DashboardRules::statColumns(available));
        QCOMPARE(find<DashboardSplitRow>("chartRow")->isSideBySide(), DashboardRules::sideBySide(available));
        // The ratio's height, unless that cuts the tallest card's content or leaves more than the
        // spare height over it.
        const QWidget* card = find("statCard_students");
        const double ratio = DashboardRules::statAspectRatio(available);
        int content = 0;
        // The tallest tile decides for all, since every cell has the same height. One card's width
        // can serve for each of them, and only direct children count, so nothing nested inside a
        // tile is measured.
        for (const QWidget* tile : grid->findChildren<DashboardTile*>(QString(), Qt::FindDirectChildrenOnly))
            content = qMax(content, tile->heightForWidth(card->width()));
        // Suppose the ratio asks for 140 and the content needs 100 with 20 to spare: the card
        // becomes 120 high. If the ratio asked for only 90, it would be 100, so that no text is
        // cut.
        const double expected = std::clamp(card->width() / ratio, double(content),
                                           double(content + DashboardRules::statCardMostSpare));
        // The ratio gives a fraction while widgets have whole pixels, hence the tolerance of one
        // pixel.
        QVERIFY2(qAbs(expected - card->height()) <= 1.0,
                 qPrintable(QStringLiteral("%1 high, expected %2 (content %3)")
                                .arg(card->height())
                                .arg(expected)
                                .arg(content)));
        const QWidget* chart = find("incomeExpenseCard");
        const QWidget* actions = find("quickActionsCard");
        if (DashboardRules::sideBySide(available)) {
            QCOMPARE(chart->y(), actions->y());
            // The chart gets two parts of the row and the actions one. Rounding can move a pixel
            // between them: 1,000 splits into 667 and 333, which differs from an exact double by
            // 1.
            QVERIFY(qAbs(chart->width() - 2 * actions->width()) <= 2);
        } else {
            // Stacked, the actions follow the chart after a gap of 16 and take the same full
            // width.
            QCOMPARE(actions->y(), chart->y() + chart->height() + 16);
            QCOMPARE(actions->width(), chart->width());
        }
    }

    void sectionsAreWholeAndEvenlySpaced_data() {
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("width");
        QTest::newRow("640 to 1280") << 640 << 1280;
        QTest::newRow("1400 to 800") << 1400 << 800;
        QTest::newRow("800 to 1400") << 800 << 1400;
        QTest::newRow("1280 to 500") << 1280 << 500;
    }
    // Covers narrowing and widening across the breakpoints, where a height worked out for the old
    // width would cut a section or leave a hole below it.
    void sectionsAreWholeAndEvenlySpaced() {
        // As the main layout does it: the page is made, put into a shown window and shown; the
        // window is then resized without any rebuild. Every section still gets its full height.
        QFETCH(int, firstWidth);
        QFETCH(int, width);
        QWidget host;
        auto* hostLayout = new QVBoxLayout(&host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        host.resize(firstWidth, 700);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        screen = std::make_unique<DashboardScreen>(context());
        // This makes the host the page's parent while the unique_ptr still owns it, which is why
        // the page has to be reset before the function ends.
        hostLayout->addWidget(screen.get());
        screen->show();
        QTRY_COMPARE(screen->width(), firstWidth);
        // Sent only after the page had settled at its first width, so that a true change of width
        // is tested and not just a late first layout.
        host.resize(width, 700);
        const auto sections = [this] {
            QList<QWidget*> list;
            QLayout* layout = find("dashboardBody")->layout();
            // Layout items without a widget, such as spacers, are skipped, leaving the visible
            // sections in their order from top to bottom.
            for (int i = 0; i < layout->count(); ++i)
                if (QWidget* w = layout->itemAt(i)->widget())
                    list.append(w);
            return list;
        };
        const auto whole = [](const QWidget* w) {
            // Whole means that the height is just what the widget asks for at its present width.
            // The width must be above zero, since a widget that was never laid out proves nothing.
            return w->width() > 0 && w->height() == w->heightForWidth(w->width());
        };
        // Put together in one condition because the parts settle over several events: all of them
        // have to be right at the same moment before positions are compared.
        QTRY_VERIFY(find("statGrid")->width() == screen->availableWidth() && whole(find("statGrid")) &&
                    whole(find("chartRow")) && whole(find("recentRow")) && whole(find("quickActionsGrid")));
        const QList<QWidget*> list = sections();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list.first()->y(), 0);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. A
        // section at 0 with a height of 100 has its bottom at 99, and the next starts at 100 plus
        // the gap.
        for (qsizetype i = 1; i < list.size(); ++i)
            QCOMPARE(list[i]->y(), list[i - 1]->geometry().bottom() + 1 + DashboardRules::sectionGap);
        // The body ends with its last section: no gap is added after it and no spare height is
        // left over.
        QCOMPARE(find("dashboardBody")->height(), list.last()->geometry().bottom() + 1);
        // The host would delete the page as its child, and the unique_ptr would then delete it a
        // second time. Reset here, the page takes itself out of the host first.
        screen.reset();
    }

    // The padding changes at a window width of 600: 599 gives 14 and 600 gives 18. Two rows cross
    // that limit by resizing, one in each direction, and the first stays at one width.
    void statCardPaddingFollowsWindow_data() {
        QTest::addColumn<int>("firstWidth");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("padding");
        QTest::newRow("800") << 800 << 800 << 18;
        QTest::newRow("800 to 599") << 800 << 599 << 14;
        QTest::newRow("500 to 600") << 500 << 600 << 18;
    }
    void statCardPaddingFollowsWindow() {
        QFETCH(int, firstWidth);
        QFETCH(int, width);
        QFETCH(int, padding);
        QVERIFY(makeScreen(firstWidth, 700));
        // Only resized, with no rebuild by the test: the cards that exist already must take the
        // new padding.
        screen->resize(width, 700);
        for (const char* card : {"statCard_session", "statCard_students", "statCard_staff", "statCard_fees"})
            QTRY_COMPARE(find(QString::fromLatin1(card))->layout()->contentsMargins(),
                         QMargins(padding, padding, padding, padding));
    }

    // The two limits are one pixel apart. Four columns need more than 992, while side by side
    // needs at least 992, so at exactly 992 there are two columns and still one row for chart and
    // actions.
    void breakpointsAtExactWidths_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("993") << 993 << 4 << true;
        QTest::newRow("992") << 992 << 2 << true;
        QTest::newRow("991") << 991 << 2 << false;
        QTest::newRow("600") << 600 << 1 << false;
    }
    // Uses bare layout widgets without a page, so the width under test is exact and not what
    // margins or a scroll bar leave of it.
    void breakpointsAtExactWidths() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(bool, sideBySide);
        DashboardAspectGrid grid(&DashboardRules::statColumns, &DashboardRules::statAspectRatio, 16);
        for (int i = 0; i < 4; ++i)
            grid.addWidget(new QWidget);
        grid.resize(width, grid.heightForWidth(width));
        QCOMPARE(grid.columnCount(), columns);
        // Rounds up to whole rows: with 4 columns 7 / 4 is 1, with 2 columns 5 / 2 is 2, and with
        // 1 column 4 / 1 is 4.
        const int rows = (4 + columns - 1) / columns;
        // Gaps lie only between rows, so two rows need two cell heights plus 16, and a single row
        // needs no gap at all.
        QCOMPARE(grid.heightForWidth(width), rows * grid.cellSize(width).height() + (rows - 1) * 16);
        DashboardSplitRow row(new QWidget, new QWidget, 2, 1);
        row.resize(width, 100);
        QCOMPARE(row.isSideBySide(), sideBySide);
    }

    // The card has two separate reasons to show: something is queued, or the client is offline.
    // The second row therefore expects a card although the queue is empty.
    void queueCard_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("queued");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::newRow("online, three queued") << true << 3 << "3 offline record(s) queued. Ready to sync."
                                              << "pending_actions";
        QTest::newRow("offline, empty")
            << false << 0 << "Offline mode active. All records cached securely on device."
            << "cloud_done";
    }
    void queueCard() {
        QFETCH(bool, online);
        QFETCH(int, queued);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        for (int i = 0; i < queued; ++i)
            QVERIFY(enqueue(i));
        if (!online) {
            env->connectivity().setOnline(false);
            // The sync attempt makes the service notice the lost connection. The status is checked
            // before the page is made, because the card's text depends on it.
            QCoro::waitFor(sync->syncAll());
            QCOMPARE(sync->status(), SyncStatus::offlineMode);
        }
        QVERIFY(makeScreen());
        // The local variable text, fetched from the data row, hides the member function of that
        // name, so the call needs "this->".
        QCOMPARE(this->text("queueCard", "queueText"), text);
        QCOMPARE(find<QLabel>("queueIcon")->property("iconName").toString(), icon);

        // "Sync Now" starts a full sync.
        env->server().clear();
        // The connection comes back before the click, as the offline row could otherwise send no
        // request for the check below to find.
        env->connectivity().setOnline(true);
        QTest::mouseClick(find<QPushButton>("syncNowButton"), Qt::LeftButton);
        QVERIFY(env->server().waitForRequests(1));
    }

    // A change the server turned away keeps the queue card up with a button that lists it: what,
    // when, and why; marking it read takes it off the list, the button and, with nothing queued
    // online, the card.
    void unsentChangesAreListedUntilRead() {
        QVERIFY(enqueue(1));
        env->server().on("POST", "/students",
                         ScriptedResponse::json(422, Json{{"message", "Roll number taken"}}));
        // The flush succeeds although the server refused the change: the refusal is a final
        // answer, so the change leaves the queue and moves to the unsent list instead of being
        // tried again.
        QVERIFY(QCoro::waitFor(sync->flushPushQueue()));
        QCOMPARE(sync->queueCount(), 0);
        QVERIFY(makeScreen());
        QPointer<QWidget> card = find("queueCard");
        QVERIFY(card);
        auto* button = find<QPushButton>("unsentButton");
        // Nothing is queued and the client is online, so this button is the only reason for the
        // card to be there.
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("1 change was not sent"));
        QTest::mouseClick(button, Qt::LeftButton);
        AppModalDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->property(AppModalDialog::nameProperty).toString(), QStringLiteral("unsentChanges"));
        QCOMPARE(dialog->subtitleLabel()->text(), QStringLiteral("1 change was not sent"));
        auto* table = dialog->findChild<AppErpTable*>(QStringLiteral("unsentTable"));
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 1);
        // The first cell holds the label and the time. The time is formatted from the record
        // itself with the same helper, so the test does not depend on when it runs.
        QCOMPARE(ScreenDrivers::cellText(table, 0, 0),
                 QStringLiteral("Change 1 Made ") +
                     AppDateUtils::formatDateTime(table->record(0)["created_at"]));
        // The status code and the server's own message are both kept, and the sentence gets a full
        // stop that the message did not have.
        QCOMPARE(ScreenDrivers::cellText(table, 0, 2),
                 QStringLiteral("Refused by the server (422): Roll number taken."));

        // Marked read in the row: gone from the list, the button and the card.
        QPointer<AppModalDialog> open(dialog);
        ScreenDrivers::clickNamed(table, 0, 3, QStringLiteral("dismiss"));
        // The dialog stays open with an empty table, so its subtitle has to change in place along
        // with the row.
        QTRY_COMPARE(table->rowCount(), 0);
        QCOMPARE(dialog->subtitleLabel()->text(), QStringLiteral("Every change has been read"));
        QVERIFY(sync->unsentChanges().empty());
        dialog->closeWith();
        // The dialog is waited for until it is destroyed, not merely hidden, so it can play no
        // part in the rebuild that follows.
        QTRY_VERIFY(!open);
        // Lets a rebuild already under way finish, then forces one more, so the check on the card
        // does not depend on the timing of notifications.
        QTRY_VERIFY(!screen->rebuildPending());
        screen->rebuild();
        flushDeletes();
        QVERIFY(!card);
    }

    // The server goes away mid-session while the network stays up: a change made then waits in
    // the queue and the card says that the sync failed, not that it is ready.
    void queueCardWhileServerIsDown() {
        // The server has to answer well at first, so the failure checked below can only come from
        // stopping it.
        env->server().setDefault(ScriptedResponse::json(200, Json::object()));
        QVERIFY(makeScreen());
        QVERIFY(!find("queueCard"));
        env->server().stop();
        // True although nothing could be sent: the change is kept in the queue, and for the caller
        // that counts as recorded.
        QVERIFY(QCoro::waitFor(sync->recordMutation(QStringLiteral("Add"), QStringLiteral("/students"),
                                                    QStringLiteral("POST"), Json{{"name", "A"}})));
        // Not offlineMode, because the network is still reported as up. This difference is what
        // selects the card's "Sync failed" text over the offline one.
        QCOMPARE(sync->status(), SyncStatus::syncError);
        // No card existed before, so the helper first returns "<no queueCard>" and the comparison
        // is tried again until the rebuild has added it.
        QTRY_COMPARE(text("queueCard", "queueText"),
                     QStringLiteral("1 offline record(s) queued. Sync failed; will retry."));
    }

    void fetchAfterFirstFrameAndPullToRefresh() {
        // The statistics arrive wrapped in "data" the first time and bare the second time, so both
        // forms have to be understood.
        env->server().on("GET", QStringLiteral("/dashboard/stats"),
                         ScriptedResponse::json(200, Json{{"data", {{"metrics", {{"total_staff", 9}}}}}}));
        QVERIFY(makeScreen());
        QTRY_COMPARE(text("statCard_staff", "statValue"), QStringLiteral("9"));
        // Opening, showing and rebuilding the page must lead to a single fetch between them.
        QCOMPARE(env->server().requests("GET", QStringLiteral("/dashboard/stats")).size(), 1);

        // Held back so that the refreshing state lasts long enough to be seen; an immediate answer
        // could end it before the checks.
        env->server().on("GET", QStringLiteral("/dashboard/stats"),
                         ScriptedResponse::heldUntilReleased(
                             ScriptedResponse::json(200, Json{{"metrics", {{"total_staff", 11}}}})));
        // Two wheel notches upwards at the top of the page pull to refresh.
        QWidget* viewport = screen->scrollArea()->viewport();
        for (int i = 0; i < 2; ++i) {
            QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        // sendEvent delivers the wheel events before it returns, so the refresh must have begun by
        // now, without any turn of the event loop.
        QVERIFY(screen->isRefreshing());
        QVERIFY(find("refreshIndicator")->isVisible());
        QTRY_COMPARE(env->server().heldCount(), 1);
        // Checked again with the request known to be waiting at the server: the indicator has to
        // stay until the answer comes, not just until the request is sent.
        QVERIFY(screen->isRefreshing());
        QVERIFY(find("refreshIndicator")->isVisible());
        env->server().releaseHeld();
        QTRY_VERIFY(!screen->isRefreshing());
        QVERIFY(!find("refreshIndicator")->isVisible());
        QTRY_COMPARE(text("statCard_staff", "statValue"), QStringLiteral("11"));
    }

    // The two headers wrap at different widths, 500 and 560. At a window width of 610 only the
    // bank header is below its limit, so that row would fail if both shared one.
    void chartHeadersWrap_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("incomeWrapped");
        QTest::addColumn<bool>("bankWrapped");
        QTest::newRow("1400") << 1400 << false << false;
        QTest::newRow("610") << 610 << false << true;
        QTest::newRow("420") << 420 << true << true;
    }
    void chartHeadersWrap() {
        QFETCH(int, windowWidth);
        QFETCH(bool, incomeWrapped);
        QFETCH(bool, bankWrapped);
        QVERIFY(makeScreen(windowWidth, 700));
        // A failed check inside this lambda returns from the lambda only, so the second header is
        // still checked after the first has failed.
        const auto check = [this](const QString& card, const QString& legendItem, int wrapBelow,
                                  bool wrapped) {
            // Looked up afresh each time: a store or sync notification may rebuild the page.
            const auto header = [&] { return find(card)->findChild<QWidget*>("chartHeader"); };
            QTRY_COMPARE(header()->width(), find(card)->contentsRect().width() - 32);
            // First confirms that the data row really puts the header on the expected side of the
            // limit, then that the header acted on it.
            QCOMPARE(header()->width() < wrapBelow, wrapped);
            QCOMPARE(header()->property("wrapped").toBool(), wrapped);
            // The legend stands under the title block, or at its right.
            const auto placed = [&] {
                // The parents are compared and not the labels themselves, because the header moves
                // the title block and the legend as a whole.
                const QWidget* title = header()->findChild<QLabel*>("cardTitle")->parentWidget();
                const QWidget* legend = header()->findChild<QWidget*>(legendItem)->parentWidget();
                return wrapped ? legend->y() >= title->geometry().bottom() + 10 : legend->x() > title->x();
            };
            QTRY_VERIFY(placed());
        };
        check(QStringLiteral("incomeExpenseCard"), QStringLiteral("legend_Income"), 500, incomeWrapped);
        check(QStringLiteral("bankCard"), QStringLiteral("legend_Deposits"), 560, bankWrapped);
    }

    // Here the month list is present but empty, unlike in emptySchool where it is absent, so the
    // sample months must not be drawn.
    void emptyMonthList() {
        // No months: both chart areas stay blank, the legends still show the totals that were sent.
        QVERIFY(sync->setCached(QStringLiteral("dashboard_stats"),
                                Json{{"charts", {{"months", Json::array()}, {"total_income", 5000}}}}));
        QVERIFY(makeScreen());
        QCOMPARE(text("legend_Income", "legendValue"), QStringLiteral("₹5,000"));
        QCOMPARE(text("legend_Expense", "legendValue"), QStringLiteral("—"));
        for (const char* name : {"incomeExpenseChart", "bankChart"}) {
            auto* chart = find<DashboardChartCanvas>(QString::fromLatin1(name));
            // Checked before the picture, so that a chart that was simply hidden does not pass as
            // one that is drawn blank.
            QVERIFY(chart->isVisible());
            QVERIFY2(isBlank(chart), name);
        }
    }

    void exportPreviewAndCopy() {
        QVERIFY(LocalStorage::setSchool(Json{{"name", "Morvesk Public School"}}));
        Json students = Json::array();
        for (int i = 0; i < 5; ++i)
            students.push_back(
                Json{{"first_name", "S" + std::to_string(i)}, {"admission_no", "A-" + std::to_string(i)}});
        QVERIFY(sync->setCached(QStringLiteral("students_list"), students));
        QVERIFY(sync->setCached(QStringLiteral("fees_collections"),
                                Json::parse(R"([{"paid_amount": 10}, {"paid_amount": 20}, {}])")));
        QVERIFY(makeScreen());
        // Worked out before the dialog opens, from the same figures the page shows, so the preview
        // and the clipboard can both be held against one text.
        const QString expected =
            DashboardSummary::csv(QStringLiteral("Morvesk Public School"), screen->currentFigures());
        QVERIFY(expected.contains(QStringLiteral("\"Morvesk Public School\"")));
        // Emptied first, so that text left from before cannot make the later comparison succeed.
        QApplication::clipboard()->clear();

        QTest::mouseClick(screen->pageHeader()->exportButton(), Qt::LeftButton);
        AppModalDialog* dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Export School Dashboard Summary to CSV"));
        QCOMPARE(dialog->subtitleLabel()->text(),
                 QStringLiteral("Executive KPIs, recent admissions, and collections exported"));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Copy CSV to Clipboard"));
        QCOMPARE(dialog->cancelButton()->text(), QStringLiteral("Close"));
        QCOMPARE(dialog->findChild<QLabel*>("previewNotice")->text(),
                 QStringLiteral("16 Dashboard Summary items ready for spreadsheet import."));
        auto* preview = dialog->findChild<QPlainTextEdit*>("previewText");
        QCOMPARE(preview->height(), 140);
        // This summary is short enough to be shown in full; longExportPreviewIsCut covers the
        // longer case.
        QCOMPARE(preview->toPlainText(), expected);

        // The open dialog keeps its text when the dashboard changes behind it.
        QVERIFY(sync->setCached(QStringLiteral("students_list"), Json::array()));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // Still the text with the five students, although their list was emptied just before: the
        // dialog copies what it was opened with.
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QVERIFY(dialog->isVisible());
        // Looked up on the dialog and not on the page, since the dialog stays open after copying
        // and the message has to appear there.
        AppToast* toast = AppToast::current(dialog);
        QVERIFY(toast);
        QCOMPARE(toast->text(), QStringLiteral("Dashboard Summary CSV copied to clipboard!"));
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!openDialog());
    }

    // The limit applies to the preview alone: the copied text has to stay complete, or a pasted
    // export would silently lose its last records.
    void longExportPreviewIsCut() {
        Json admissions = Json::array();
        // The 40 names alone come to 1,150 characters, ten of 28 and thirty of 29, so the other
        // columns and lines easily take the text past 1,500.
        for (int i = 0; i < 40; ++i)
            admissions.push_back(Json{{"name", "A long student name number " + std::to_string(i)}});
        QVERIFY(sync->setCached(QStringLiteral("dashboard_stats"), Json{{"recent_admissions", admissions}}));
        QVERIFY(makeScreen());
        QTest::mouseClick(screen->pageHeader()->exportButton(), Qt::LeftButton);
        AppModalDialog* dialog = openDialog();
        QVERIFY(dialog);
        const QString preview = dialog->findChild<QPlainTextEdit*>("previewText")->toPlainText();
        // Exactly 1,500 characters, with no mark added to show the cut, which is why the full text
        // can be compared with it as a plain beginning.
        QCOMPARE(preview.size(), 1500);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(QApplication::clipboard()->text().size() > 1500);
        QVERIFY(QApplication::clipboard()->text().startsWith(preview));
    }
};

// Creates a QApplication, which widgets and the clipboard need. The moc file has to be included
// after the class, because a Q_OBJECT class declared in a source file gets its generated code that
// way.
QTEST_MAIN(DashboardScreenTest)
#include "tst_dashboard.moc"
