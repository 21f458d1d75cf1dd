// The students screen's daily register saved and refreshed over and over while its fetches run:
// the save (200) keeps the day, the refresh at the right of the pill strip fetches the students,
// the academics lists and the day again, and the lists the sync replaces are let go on worker
// threads. A class of a whole school's size has its day read on a preparation thread and the
// save's marks copied into the kept day on the tree thread. Run under the sanitizer builds, it
// shows any use of a freed tree on these paths.
#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "core/utils/Clock.h"
#include "screens/students/StudentsScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/forms/DateField.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/table/AppErpTable.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QtCore/qfloat16.h>

#include <map>

using namespace ScreenDrivers;

namespace {

constexpr int kStatusCol = 3;
// A school's worth of students, so that the sync compares and lets go of the list off this thread.
constexpr int kSchoolStudents = 4000;
constexpr int kRounds = 6;
const QStringList kStatuses = {"Absent", "Late", "Present"};

// "Student 0001": names sort as their ids do.
std::string nameOf(int number) {
    std::string digits = std::to_string(number);
    return "Student " + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

// The school's students; the first `inClass` are in Class 1 / A. `renamed` students have a new name.
Json students(int inClass, int renamed = 0) {
    Json list = Json::array();
    for (int i = 0; i < std::max(kSchoolStudents, inClass + 100); ++i)
        list.push_back(Json{{"id", i + 1},
                            {"name", i < renamed ? nameOf(i + 1) + " (renamed)" : nameOf(i + 1)},
                            {"admission_number", "A-" + std::to_string(i + 1)},
                            {"class_id", i < inClass ? 3 : 4},
                            {"section_id", i < inClass ? 8 : 7},
                            {"status", "Active"}});
    return list;
}

// A day of Class 1 / A as the server sends it: its students and the marks saved for that day.
Json dayView(int inClass, const Json& marks) {
    Json roster = Json::array();
    for (int i = 0; i < inClass; ++i)
        roster.push_back(Json{{"id", i + 1}, {"name", nameOf(i + 1)}, {"roll_number", i + 1}});
    return Json{
        {"data", Json{{"students", roster}, {"attendance", marks}, {"is_already_marked", !marks.empty()}}}};
}

struct Fixture : ScreenWindowFixture {
    StudentsScreen* screen = nullptr;
    int classStudents = 40;
    // The marks the server holds, by day.
    std::map<std::string, Json> saved;
    // Saves are answered only once the test releases them.
    bool holdSaves = false;

    bool setUp(int inClass) {
        tearDown();
        classStudents = inClass;
        saved.clear();
        holdSaves = false;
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
        seed(QStringLiteral("/students"), students(inClass));
        // The server keeps what was saved for each day and answers the day with it.
        lists->setExtra(
            [this](const RecordedRequest& request, const QStringList&) -> std::optional<ScriptedResponse> {
                if (request.path != QLatin1String("/students/attendance"))
                    return std::nullopt;
                if (request.method == "GET") {
                    const Json& marks = saved[toStd(request.queryValue(QStringLiteral("date")))];
                    return ScriptedResponse::json(
                        200, dayView(classStudents, marks.is_null() ? Json::object() : marks));
                }
                const Json body = request.json();
                Json& day = saved[body["date"].get<std::string>()];
                for (const Json& mark : body["attendances"])
                    day[toStd(Record::id(mark["student_id"]))] = Json{{"status", mark["status"]}};
                const auto answer =
                    ScriptedResponse::json(200, Json{{"message", "Attendance saved successfully"}});
                return holdSaves ? ScriptedResponse::heldUntilReleased(answer) : answer;
            });
        return true;
    }
    void tearDown() override {
        DateTimePicker::setDatePicker({});
        screen = nullptr;
        ScreenWindowFixture::tearDown();
    }

    bool open() {
        screen = new StudentsScreen(signedIn.context(), QStringLiteral("daily_attendance"));
        return showInWindow(screen, 1280, 900);
    }
    // Serves a class of `inClass`, opens the screen and waits until its day is shown and at rest.
    bool openDay(int inClass) {
        return setUp(inClass) && open() && table() &&
               QTest::qWaitFor([this, inClass] { return table()->rowCount() == inClass; }, 30000) &&
               settled();
    }
    AppErpTable* table() const { return find<AppErpTable>(QStringLiteral("studentsDailyTable")); }
    DailyRegisterPanel* daily() const { return window->findChild<DailyRegisterPanel*>(); }
    QToolButton* refresh() const { return find<QToolButton>(QStringLiteral("studentsRefresh")); }
    QPushButton* save() const { return find<QPushButton>(QStringLiteral("studentsDailySave")); }
    int posts() { return static_cast<int>(server().requests("POST", "/students/attendance").size()); }
    // The requests for the day `date` so far.
    int dayFetches(const QDate& date) {
        int count = 0;
        for (const RecordedRequest& request : server().requests("GET", "/students/attendance"))
            count += request.queryValue(QStringLiteral("date")) == date.toString(Qt::ISODate) ? 1 : 0;
        return count;
    }
    // Until nothing is asked any more and the register and the refresh are done.
    bool settled() {
        return Waits::quiet([this] { return server().requestCount(); }) &&
               QTest::qWaitFor([this] { return !daily()->isLoading() && refresh()->isEnabled(); }, 30000);
    }
    // Picks `date` in the register's date field as a user does.
    void pickDate(const QDate& date) {
        DateTimePicker::setDatePicker(
            [date](QWidget*, QDate, std::function<void(QDate)> chosen) { chosen(date); });
        QTest::mouseClick(find<DateField>(QStringLiteral("studentsDailyDate")), Qt::LeftButton);
    }
    // The badge beside the summary: whether the day shown counts as saved.
    QString badge() const {
        auto* label = find<QLabel>(QStringLiteral("studentsDailyBadge"));
        return label ? label->text() : QString();
    }
    // The status the register shows as chosen in `row`; empty when none.
    QString shownStatus(int row) {
        for (const QString& status : {QStringLiteral("Present"), QStringLiteral("Absent"),
                                      QStringLiteral("Late"), QStringLiteral("Half-Day")}) {
            const int at = itemIndex(table(), row, kStatusCol, QStringLiteral("status_") + status);
            if (at >= 0 && items(table(), row, kStatusCol)[static_cast<std::size_t>(at)].checked)
                return status;
        }
        return {};
    }
};

} // namespace

class AttendanceSaveRefreshTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void cleanup() { f.tearDown(); }

    // Class 1 / A loads, a mark is changed and saved (200), and the refresh is started while the
    // save's request is out (or the save while the refresh's fetches run), round after round, while
    // the server's students change (the sync writes the new list and lets the old one go). Each save
    // reaches the server, the day shows every student with the marks saved, and the cached students
    // are the server's.
    void saveAndRefreshWhileFetching_data() {
        QTest::addColumn<int>("classStudents");
        QTest::addColumn<bool>("refreshFirst");
        QTest::newRow("save, then refresh") << 40 << false;
        QTest::newRow("refresh, then save") << 40 << true;
        QTest::newRow("a class of 2000: save, then refresh") << 2000 << false;
        QTest::newRow("a class of 2000: refresh, then save") << 2000 << true;
    }
    void saveAndRefreshWhileFetching() {
        QFETCH(int, classStudents);
        QFETCH(bool, refreshFirst);
        QVERIFY(f.openDay(classStudents));
        AppErpTable* table = f.table();
        const std::string today = toStd(Clock::today().toString(Qt::ISODate));
        for (int round = 0; round < kRounds; ++round) {
            const QString status = kStatuses.at(round % kStatuses.size());
            f.lists->list(QStringLiteral("/students")) = students(classStudents, round + 1);
            clickNamed(table, round, kStatusCol, QStringLiteral("status_") + status);
            if (refreshFirst)
                QTest::mouseClick(f.refresh(), Qt::LeftButton);
            QTRY_VERIFY(f.save()->isEnabled());
            QTest::mouseClick(f.save(), Qt::LeftButton);
            if (!refreshFirst)
                QTest::mouseClick(f.refresh(), Qt::LeftButton);
            QVERIFY2(f.settled(), qPrintable(QString::number(round)));
            QTRY_COMPARE(f.posts(), round + 1);
            QTRY_COMPARE(table->rowCount(), classStudents);
            // The server holds the mark, and the register shows it.
            QCOMPARE(f.saved[today][std::to_string(round + 1)]["status"], Json(toStd(status)));
            QTRY_COMPARE(f.shownStatus(round), status);
        }
        QCOMPARE(f.saved[today].size(), std::size_t(classStudents));
        QTRY_VERIFY(LocalStorage::getCachedData(CacheKeys::studentsList) &&
                    *LocalStorage::getCachedData(CacheKeys::studentsList) ==
                        students(classStudents, kRounds));
    }

    // A saved day is kept: going to another day and back shows it from the cache, with the marks
    // just saved, without asking the server again; the refresh then asks for it again. Round after
    // round, on a class of 40 and on one of a whole school's size.
    void keptDayComesBackWithItsMarks_data() {
        QTest::addColumn<int>("classStudents");
        QTest::newRow("a class of 40") << 40;
        QTest::newRow("a class of 2000") << 2000;
    }
    void keptDayComesBackWithItsMarks() {
        QFETCH(int, classStudents);
        QVERIFY(f.openDay(classStudents));
        AppErpTable* table = f.table();
        const QDate today = Clock::today();
        const QDate yesterday = today.addDays(-1);
        for (int round = 0; round < kRounds; ++round) {
            const QString status = kStatuses.at(round % kStatuses.size());
            clickNamed(table, round, kStatusCol, QStringLiteral("status_") + status);
            QTRY_VERIFY(f.save()->isEnabled());
            QTest::mouseClick(f.save(), Qt::LeftButton);
            QVERIFY(f.settled());
            QTRY_COMPARE(f.posts(), round + 1);
            // The save is done once the day it keeps holds the marks.
            QTRY_VERIFY(f.save()->isEnabled());

            // Yesterday is asked of the server; today then comes back from the kept day.
            f.pickDate(yesterday);
            QVERIFY(f.settled());
            QTRY_COMPARE(table->rowCount(), classStudents);
            QCOMPARE(f.shownStatus(round), QStringLiteral("Present"));
            const int todayFetches = f.dayFetches(today);
            f.pickDate(today);
            QVERIFY(f.settled());
            QTRY_COMPARE(table->rowCount(), classStudents);
            QTRY_COMPARE(f.shownStatus(round), status);
            QCOMPARE(f.dayFetches(today), todayFetches);

            // The refresh asks for the day again; it shows the server's marks.
            QTest::mouseClick(f.refresh(), Qt::LeftButton);
            QVERIFY(f.settled());
            QCOMPARE(f.dayFetches(today), todayFetches + 1);
            QTRY_COMPARE(table->rowCount(), classStudents);
            for (int earlier = 0; earlier <= round; ++earlier)
                QCOMPARE(f.shownStatus(earlier), kStatuses.at(earlier % kStatuses.size()));
        }
    }

    // Another day is chosen while a save is out. Once it is answered, the day shown then is not
    // taken for the saved one; when the saved day was chosen again meanwhile, it shows the marks
    // just saved.
    void dayChosenWhileSaving_data() {
        QTest::addColumn<bool>("backToTheSavedDay");
        QTest::newRow("another day") << false;
        QTest::newRow("back to the saved day") << true;
    }
    void dayChosenWhileSaving() {
        QFETCH(bool, backToTheSavedDay);
        QVERIFY(f.openDay(40));
        AppErpTable* table = f.table();
        QVERIFY(f.badge().endsWith(QStringLiteral("Not Yet Saved")));
        const QDate today = Clock::today();
        f.holdSaves = true;
        clickNamed(table, 0, kStatusCol, QStringLiteral("status_Absent"));
        QTest::mouseClick(f.save(), Qt::LeftButton);
        QTRY_COMPARE(f.server().heldCount(), 1);
        f.pickDate(today.addDays(-1));
        QVERIFY(Waits::quiet([this] { return f.server().requestCount(); }));
        QTRY_VERIFY(!f.daily()->isLoading());
        if (backToTheSavedDay) {
            f.pickDate(today);
            QTRY_VERIFY(!f.daily()->isLoading());
        }
        QTRY_COMPARE(table->rowCount(), 40);
        f.server().releaseHeld();
        QTRY_VERIFY(f.save()->isEnabled());
        QVERIFY(f.settled());
        QCOMPARE(f.posts(), 1);
        QCOMPARE(f.daily()->date(), backToTheSavedDay ? today : today.addDays(-1));
        if (backToTheSavedDay) {
            QTRY_COMPARE(f.shownStatus(0), QStringLiteral("Absent"));
            QTRY_VERIFY(f.badge().endsWith(QStringLiteral("Attendance Recorded (Editing)")));
        } else {
            QCOMPARE(f.shownStatus(0), QStringLiteral("Present"));
            QVERIFY2(f.badge().endsWith(QStringLiteral("Not Yet Saved")), qPrintable(f.badge()));
        }
    }

    // The screen is closed while a save and a refresh are out: their answers come to nothing shown,
    // and the day the save keeps is still the server's marks.
    void closedWhileSavingAndRefreshing() {
        QVERIFY(f.openDay(40));
        AppErpTable* table = f.table();
        clickNamed(table, 0, kStatusCol, QStringLiteral("status_Absent"));
        QTest::mouseClick(f.save(), Qt::LeftButton);
        QTest::mouseClick(f.refresh(), Qt::LeftButton);
        f.window.reset();
        f.screen = nullptr;
        QVERIFY(Waits::quiet([this] { return f.server().requestCount(); }));
        QTRY_COMPARE(f.posts(), 1);
        QCOMPARE(f.saved[toStd(Clock::today().toString(Qt::ISODate))]["1"]["status"], Json("Absent"));
    }
};

QTEST_MAIN(AttendanceSaveRefreshTest)
#include "tst_attendance_save_refresh.moc"
