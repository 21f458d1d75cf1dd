// The students screen's daily register saved and refreshed over and over while its fetches run:
// the save (200) keeps the day, the refresh at the right of the pill strip fetches the students,
// the academics lists and the day again, and the lists the sync replaces are let go on worker
// threads. Run under the sanitizer builds, it shows any use of a freed tree on these paths.
#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "screens/students/StudentsScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/table/AppErpTable.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QtCore/qfloat16.h>

using namespace ScreenDrivers;

namespace {

constexpr int kStatusCol = 3;
constexpr int kClassStudents = 40;
// A school's worth of students, so that the sync compares and lets go of the list off this thread.
constexpr int kSchoolStudents = 4000;

// "Student 0001": names sort as their ids do.
std::string nameOf(int number) {
    std::string digits = std::to_string(number);
    return "Student " + std::string(4 - digits.size(), '0') + digits;
}

Json students() {
    Json list = Json::array();
    for (int i = 0; i < kSchoolStudents; ++i)
        list.push_back(Json{{"id", i + 1},
                            {"name", nameOf(i + 1)},
                            {"admission_number", "A-" + std::to_string(i + 1)},
                            {"class_id", i < kClassStudents ? 3 : 4},
                            {"section_id", i < kClassStudents ? 8 : 7},
                            {"status", "Active"}});
    return list;
}

// The day of Class 1 / A as the server sends it: its students and the marks saved so far.
Json dayView(const Json& marks) {
    Json roster = Json::array();
    for (int i = 0; i < kClassStudents; ++i)
        roster.push_back(Json{{"id", i + 1}, {"name", nameOf(i + 1)}, {"roll_number", i + 1}});
    return Json{
        {"data", Json{{"students", roster}, {"attendance", marks}, {"is_already_marked", !marks.empty()}}}};
}

struct Fixture : ScreenWindowFixture {
    StudentsScreen* screen = nullptr;
    Json saved = Json::object();

    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        lists = std::make_unique<ListServer>(
            server(),
            ListServer::Collections{{QStringLiteral("/students"), CacheKeys::studentsList},
                                    {QStringLiteral("/academics/sessions"), CacheKeys::academicsSessions},
                                    {QStringLiteral("/academics/classes"), CacheKeys::academicsClasses},
                                    {QStringLiteral("/academics/sections"), CacheKeys::academicsSections}});
        seed(QStringLiteral("/academics/classes"),
             Json::parse(R"([{"id":3,"class_name":"Class 1"},{"id":4,"class_name":"Class 2"}])"));
        seed(QStringLiteral("/academics/sections"), Json::parse(R"([{"id":8,"class_id":3,"section_name":"A"},
                                                                    {"id":7,"class_id":4,"section_name":"B"}])"));
        seed(QStringLiteral("/students"), students());
        // The server keeps what was saved and answers the day with it.
        lists->setExtra(
            [this](const RecordedRequest& request, const QStringList&) -> std::optional<ScriptedResponse> {
                if (request.path != QLatin1String("/students/attendance"))
                    return std::nullopt;
                if (request.method == "GET")
                    return ScriptedResponse::json(200, dayView(saved));
                const Json body = request.json();
                for (const Json& mark : body["attendances"])
                    saved[toStd(Record::id(mark["student_id"]))] = Json{{"status", mark["status"]}};
                return ScriptedResponse::json(200, Json{{"message", "Attendance saved successfully"}});
            });
        return true;
    }
    void tearDown() override {
        screen = nullptr;
        ScreenWindowFixture::tearDown();
    }

    bool open() {
        screen = new StudentsScreen(signedIn.context(), QStringLiteral("daily_attendance"));
        return showInWindow(screen, 1280, 900);
    }
    AppErpTable* table() const { return find<AppErpTable>(QStringLiteral("studentsDailyTable")); }
    DailyRegisterPanel* daily() const { return window->findChild<DailyRegisterPanel*>(); }
    QToolButton* refresh() const { return find<QToolButton>(QStringLiteral("studentsRefresh")); }
    QPushButton* save() const { return find<QPushButton>(QStringLiteral("studentsDailySave")); }
    int posts() { return static_cast<int>(server().requests("POST", "/students/attendance").size()); }
    // Until nothing is asked any more and the register and the refresh are done.
    bool settled() {
        return Waits::quiet([this] { return server().requestCount(); }) &&
               QTest::qWaitFor([this] { return !daily()->isLoading() && refresh()->isEnabled(); }, 30000);
    }
};

} // namespace

class AttendanceSaveRefreshTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Class 1 / A loads, a mark is changed and saved (200), and the refresh is started while the
    // save's request is out (or the save while the refresh's fetches run), round after round. Each
    // save reaches the server, the day shows every student with the marks saved, and the cached
    // students are the server's.
    void saveAndRefreshWhileFetching_data() {
        QTest::addColumn<bool>("refreshFirst");
        QTest::newRow("save, then refresh") << false;
        QTest::newRow("refresh, then save") << true;
    }
    void saveAndRefreshWhileFetching() {
        QFETCH(bool, refreshFirst);
        QVERIFY(f.open());
        AppErpTable* table = f.table();
        QVERIFY(table);
        QTRY_COMPARE(table->rowCount(), kClassStudents);
        QVERIFY(f.settled());
        const QStringList statuses = {"Absent", "Late", "Present"};
        constexpr int kRounds = 6;
        for (int round = 0; round < kRounds; ++round) {
            const QString status = statuses.at(round % statuses.size());
            clickNamed(table, round, kStatusCol, QStringLiteral("status_") + status);
            if (refreshFirst)
                QTest::mouseClick(f.refresh(), Qt::LeftButton);
            QTRY_VERIFY(f.save()->isEnabled());
            QTest::mouseClick(f.save(), Qt::LeftButton);
            if (!refreshFirst)
                QTest::mouseClick(f.refresh(), Qt::LeftButton);
            QVERIFY2(f.settled(), qPrintable(QString::number(round)));
            QTRY_COMPARE(f.posts(), round + 1);
            QTRY_COMPARE(table->rowCount(), kClassStudents);
            // The server holds the mark, and the register shows it.
            QCOMPARE(f.saved[std::to_string(round + 1)]["status"], Json(toStd(status)));
            const int chosen = itemIndex(table, round, kStatusCol, QStringLiteral("status_") + status);
            QVERIFY(chosen >= 0);
            QTRY_VERIFY(items(table, round, kStatusCol)[static_cast<std::size_t>(chosen)].checked);
        }
        QCOMPARE(f.saved.size(), std::size_t(kClassStudents));
        const JsonPtr cached = LocalStorage::getCachedData(CacheKeys::studentsList);
        QVERIFY(cached);
        QCOMPARE(cached->size(), std::size_t(kSchoolStudents));
    }

    // The screen is closed while a save and a refresh are out: their answers come to nothing shown,
    // and the day the save keeps is still the server's marks.
    void closedWhileSavingAndRefreshing() {
        QVERIFY(f.open());
        AppErpTable* table = f.table();
        QTRY_COMPARE(table->rowCount(), kClassStudents);
        QVERIFY(f.settled());
        clickNamed(table, 0, kStatusCol, QStringLiteral("status_Absent"));
        QTest::mouseClick(f.save(), Qt::LeftButton);
        QTest::mouseClick(f.refresh(), Qt::LeftButton);
        f.window.reset();
        f.screen = nullptr;
        QVERIFY(Waits::quiet([this] { return f.server().requestCount(); }));
        QTRY_COMPARE(f.posts(), 1);
        QCOMPARE(f.saved["1"]["status"], Json("Absent"));
    }
};

QTEST_MAIN(AttendanceSaveRefreshTest)
#include "tst_attendance_save_refresh.moc"
