// The module screens built on the pill screen's page table: each pill shows its page and reports
// it to the main layout once, by one path.
#include "core/navigation/Navigation.h"
#include "screens/academics/AcademicsScreen.h"
#include "screens/attendance/AttendanceScreen.h"
#include "screens/fees/FeesScreen.h"
#include "screens/students/StudentsScreen.h"
#include "screens/system/SystemScreen.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/frame/PlaceholderPage.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

namespace {

struct Fixture : ScreenWindowFixture {
    PillModuleScreen* screen = nullptr;
    // The routes of other screens the screen asked the main layout for.
    QStringList requestedRoutes;

    void tearDown() override {
        screen = nullptr;
        requestedRoutes.clear();
        ScreenWindowFixture::tearDown();
    }

    bool open(const QString& module, const QString& subpage) {
        if (!setUpLists(QStringLiteral("academics"), QStringList{"sessions", "classes", "sections"}))
            return false;
        const AppContext& context = signedIn.context();
        QWidget* parent = newWindow();
        if (module == QLatin1String("academics"))
            screen = new AcademicsScreen(context, subpage, parent);
        else if (module == QLatin1String("students"))
            screen = new StudentsScreen(context, subpage, parent);
        else if (module == QLatin1String("fees"))
            screen = new FeesScreen(context, subpage, parent);
        else if (module == QLatin1String("system"))
            screen = new SystemScreen(context, subpage, parent);
        else
            screen = new AttendanceScreen(context, subpage, parent);
        QObject::connect(screen, &ModuleScreen::routeRequested, screen,
                         [this](const QString& route) { requestedRoutes << route; });
        return showInWindow(screen, 1280, 860);
    }
};

ScreenId screenOf(const QString& module) {
    if (module == QLatin1String("academics"))
        return ScreenId::academics;
    if (module == QLatin1String("students"))
        return ScreenId::students;
    if (module == QLatin1String("fees"))
        return ScreenId::fees;
    if (module == QLatin1String("system"))
        return ScreenId::system;
    return ScreenId::attendance;
}

} // namespace

class ModulePagesTest : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void cleanup() { f.tearDown(); }

    void pillReportsItsPageOnce_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("first");
        QTest::newRow("academics") << "academics"
                                   << "sessions";
        QTest::newRow("students") << "students"
                                  << "list";
        QTest::newRow("fees") << "fees"
                              << "collections";
        QTest::newRow("attendance") << "attendance"
                                    << "daily_attendance";
        QTest::newRow("system") << "system"
                                << "settings"; // the reports centre is a pill beside the others
    }
    // Every pill, clicked in turn and then the first again: its page is shown (a built page, not
    // the placeholder), `pageChosen` carries its key once, the key has a route in the navigation
    // table (the ledger's pill aside, which is reached only inside the screen) and the route
    // callback stays silent.
    void pillReportsItsPageOnce() {
        QFETCH(QString, module);
        QFETCH(QString, first);
        QVERIFY(f.open(module, first));
        QSignalSpy chosen(f.screen, &ModuleScreen::pageChosen);
        QStringList keys = f.screen->pillKeys();
        QVERIFY(keys.size() >= 2);
        QCOMPARE(keys.first(), first);
        keys.removeFirst();
        keys << first;
        for (const QString& key : keys) {
            chosen.clear();
            QTest::mouseClick(f.screen->pill(key), Qt::LeftButton);
            QCOMPARE(f.screen->currentPage()->key(), key);
            QVERIFY2(!qobject_cast<PlaceholderPage*>(f.screen->currentPage()), qPrintable(key));
            QCOMPARE(chosen.size(), 1);
            QCOMPARE(chosen.first().at(0).toString(), key);
            QVERIFY2(Navigation::pageRoute(screenOf(module), key), qPrintable(key));
            QVERIFY2(f.requestedRoutes.isEmpty(), qPrintable(f.requestedRoutes.join(u',')));
        }
    }

    // The attendance screen's header buttons and breadcrumb switch its pages with one report
    // each; the report is fetched the first time its page is chosen.
    void attendanceLinksReportOnce() {
        QVERIFY(f.open(QStringLiteral("attendance"), QStringLiteral("daily_attendance")));
        QSignalSpy chosen(f.screen, &ModuleScreen::pageChosen);
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("attendanceOpenReport")), Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.takeFirst().at(0).toString(), QStringLiteral("attendance_report"));
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("attendanceReportCrumbs_StudentAttendance")),
                          Qt::LeftButton);
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.takeFirst().at(0).toString(), QStringLiteral("daily_attendance"));
        QVERIFY(f.requestedRoutes.isEmpty());
        // Links to other screens are route requests.
        QTest::mouseClick(f.find<QAbstractButton>(QStringLiteral("attendanceStaff")), Qt::LeftButton);
        QCOMPARE(f.requestedRoutes, QStringList{QStringLiteral("staff_attendance")});
        QCOMPARE(chosen.size(), 0);
    }
};

QTEST_MAIN(ModulePagesTest)
#include "tst_module_pages.moc"
