#include "core/navigation/Navigation.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"
#include "support/screen/SignedInStore.h"
#include "widgets/frame/ModuleScreen.h"

#include <QTest>

#include <optional>
#include <string>

namespace {

using namespace CacheKeys;

// Bigger than the size from which the main layout counts a cached list as big once encoded.
constexpr int kRecords = 1500;
constexpr std::size_t kNoteChars = 800;

// A record of every list, with the members pages link by (session, class, section, student,
// staff) and a note that makes the list big.
Json record(int i) {
    return Json{{"id", i + 1},
                {"name", "Name " + std::to_string(i)},
                {"title", "Title " + std::to_string(i)},
                {"first_name", "First"},
                {"last_name", "Last " + std::to_string(i)},
                {"session_id", 1},
                {"class_id", 1 + i % 12},
                {"section_id", 1 + i % 4},
                {"student_id", 1 + i % 50},
                {"staff_id", 1 + i % 20},
                {"status", "Active"},
                {"amount", 100 + i % 90},
                {"date", "2026-04-01"},
                {"remarks", std::string(kNoteChars, char('a' + i % 26))}};
}

Json bigList() {
    Json list = Json::array();
    for (int i = 0; i < kRecords; ++i)
        list.push_back(record(i));
    return list;
}

// A view of one object, as big as a list.
Json bigObject() {
    return Json{{"data", bigList()}, {"padding", std::string(kRecords * kNoteChars, 'p')}};
}

// Every key the full sync keeps, a whole school's size each.
void cacheEveryKeyBig() {
    for (const QString& key : {academicsSessions,  academicsClasses,     academicsSections,
                               academicsSubjects,  academicsSchedules,   studentsList,
                               certificateLogs,    certificateTemplates, staffList,
                               staffRoles,         staffLeaves,          feeStructures,
                               feeTypes,           feeDurations,         feeCollections,
                               feePaymentRequests, financeTransactions,  financeAccounts,
                               financeCategories,  financeExpenses,      financeIncomes,
                               examsList,          libraryBooks,         libraryCategories,
                               libraryIssues,      portalTimetable,      portalAttendance,
                               portalFees,         portalExams,          communicationTemplates,
                               communicationLogs})
        QVERIFY(LocalStorage::setCachedData(key, bigList()));
    for (const QString& key : {dashboardStats, financeDashboard, portalDashboard, communicationCredits,
                               communicationSendData, systemSettings, systemBin, reportsMeta})
        QVERIFY(LocalStorage::setCachedData(key, bigObject()));
}

} // namespace

// Every route opened right after start-up, every cached list still in the file: its page reads
// none of them on the UI thread (the main layout makes ready what the page reads first, and a
// page asks for the rest itself).
class RouteReadinessTest : public QObject {
    Q_OBJECT

    SignedInStore shell;
    // Whom the cache was written for: a student sees the portal's routes only.
    std::optional<bool> _studentCache;

    // A cache written for a staff member or a student, reopened so that every value is in the file.
    void reopenCacheFor(bool student) {
        // What the row before left running (a fetch's answer) reads before the values count again.
        QTest::qWait(300);
        if (_studentCache != student) {
            QVERIFY(shell.signIn(student ? Json{{"id", 9}, {"role", "STUDENT"}, {"school_id", 1}}
                                         : Json{{"id", 1}, {"role", "ADMIN"}, {"school_id", 1}}));
            cacheEveryKeyBig();
            _studentCache = student;
        }
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        QCOMPARE(SyncService::cachedListsBeingRead().size(), LocalStorage::cachedKeys().size());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(shell.setUpSignedOut());
        shell.cutNetwork();
    }
    void cleanupTestCase() { shell.tearDown(); }

    void noPageDecodesACachedList_data() {
        QTest::addColumn<QString>("route");
        for (const NavRoute& route : Navigation::routes())
            QTest::newRow(qPrintable(route.key)) << route.key;
    }
    void noPageDecodesACachedList() {
        QFETCH(QString, route);
        const bool student = Navigation::resolve(route).screen == ScreenId::studentPortal;
        reopenCacheFor(student);
        if (QTest::currentTestFailed())
            return;
        LocalStorage::takeCachedKeysReadBeforeReady();

        MainLayoutScreen layout(shell.context());
        layout.resize(1280, 800);
        layout.show();
        // The home page is built with the layout: its reads count for its own route only.
        const QString home = layout.currentRoute();
        QStringList read = LocalStorage::takeCachedKeysReadBeforeReady();
        if (route != home)
            read.clear();
        QVERIFY(layout.openRoute(route));
        QTRY_VERIFY(layout.currentPage() && layout.currentPage()->isVisible());
        // The parts built after the first frames, and what they ask for.
        QTest::qWait(300);
        read << LocalStorage::takeCachedKeysReadBeforeReady();
        QVERIFY2(read.isEmpty(), qPrintable(QStringLiteral("decoded on the UI thread: ") + read.join(u',')));
    }
};

QTEST_MAIN(RouteReadinessTest)
#include "tst_route_readiness.moc"
