// The students screen driven through its widgets against the fake school server: the registry's
// filters, the banner and cross-session alert, promotion, admission, editing, deleting, the fee
// dialogs and the directory export.
#include "core/fees/ReceiptNumberSource.h"
#include "core/json/Record.h"
#include "core/result/StoreResult.h"
#include "core/storage/LocalStorage.h"
#include "core/students/StudentDirectoryCsv.h"
#include "core/utils/CountText.h"
#include "core/utils/MoneyInput.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/students/StudentDirectoryPage.h"
#include "screens/students/StudentsScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/table/AppErpTable.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <QCoroTask>

#include <memory>

using namespace ScreenDrivers;

namespace {

// These are positions in the registry's table as the cell helpers take them. shownNames() reads
// column 1 through a bare literal, so moving a column in the table means changing that literal as
// well as these constants.
constexpr int kTick = 0;
constexpr int kStudentCol = 2;
constexpr int kFeeCol = 6;
constexpr int kActionsCol = 7;

// The three records deliberately differ in shape. A-1 has a numeric id, a nested class and
// session, and a class_id; A-2 has the text id "2", the key admission_no and a lower-case status;
// A-3 has no id and no class_id, only a class name. Several tests count on these gaps and on the
// order A-1, A-2, A-3, so a change here reaches far.
Json roster() {
    return Json::parse(R"([
      {"id":1,"admission_number":"A-1","first_name":"Eskil","last_name":"Torvan","roll_number":4,
       "phone":9876543210,"class_id":3,"school_class":{"id":3,"name":"Class 5"},"section_name":"A",
       "status":"Active","pending_fee":1200,"total_fee":5000,"father_name":"Brann Torvan",
       "academic_session":{"id":1,"name":"2025-2026"}},
      {"id":"2","admission_no":"A-2","name":"Mira Solen","class_name":"Class 6","status":"inactive",
       "academic_session_id":2,"session_name":"2024-2025"},
      {"admission_number":"A-3","name":"Ola Venn","class_name":"Class 5","status":"Promoted",
       "academic_session_id":1}
    ])");
}

// A student whose record passes every check of the edit form.
QByteArray completeStudent(const QByteArray& more = {}) {
    // The argument is spliced in as raw JSON members, without braces or a leading comma. Passing
    // "dob":"2011-02-03" makes the text end in "address":"Z","dob":"2011-02-03"}, while an empty
    // argument adds no comma, which would otherwise break the parse.
    return R"({"id":1,"name":"Eskil","admission_date":"2024-06-05","class_id":3,"section_id":8,)"
           R"("mobile_number":"9876543210","father_name":"B","mother_name":"C","city":"X","state":"Y",)"
           R"("pin_code":1,"address":"Z")" +
           (more.isEmpty() ? QByteArray() : "," + more) + "}";
}

// Adds the students screen's data and scripted answers to the shared screen fixture. setUp() must
// run first and open() last: a test that needs other data seeds it between the two, so that the
// screen already finds it when it is built.
struct Fixture : ScreenFixture<StudentsScreen> {
    bool setUp() {
        // The lists must exist before setExtra() and seed() use them. A false here reaches the
        // QVERIFY in init(), which keeps the test from running on a half-built fixture.
        if (!setUpLists(QStringLiteral("academics"), QStringList{"sessions", "classes", "sections"}))
            return false;
        // Answers the POST that makes a session the working one, recognised by a path of three
        // parts ending in "switch". For other requests it returns nullopt, meaning it has no
        // answer of its own.
        lists->setExtra(
            [](const RecordedRequest& r, const QStringList& parts) -> std::optional<ScriptedResponse> {
                if (r.method == "POST" && parts.size() == 3 && parts[2] == QLatin1String("switch"))
                    return ScriptedResponse::json(200, Json{{"message", "ok"}});
                return std::nullopt;
            });
        // Session 1 is flagged current, and the roster puts A-1 and A-3 in it and A-2 in session
        // 2. The cross-session alert test needs that split, and the flag is what gives session 1
        // its "(Default)" label.
        seed("sessions", Json::parse(R"([{"id":1,"name":"2025-2026","is_current_session":true},
                                         {"id":2,"name":"2024-2025"}])"));
        // The class still pending is there to be told apart: the registry's class filter lists it,
        // giving four entries with "All Classes", while the admission form leaves it out and
        // offers two.
        seed("classes", Json::parse(R"([{"id":3,"name":"Class 5"},{"id":4,"name":"Class 6"},
                                        {"id":"loc_9","name":"Pending","is_offline_pending":true}])"));
        // The section of class 4 comes first although class 3 is the first class. A form that took
        // the first section of the whole list would show "B" for Class 5 instead of "A". Class 3
        // has two sections, so choosing "C" in the promotion test is a real choice.
        seed("sections", Json::parse(R"([{"id":7,"class_id":4,"name":"B"},{"id":8,"class_id":3,"name":"A"},
                                         {"id":9,"class_id":3,"name":"C"}])"));
        seedStudents(roster());
        // These are the standing answers. A test that wants a refusal adds one with enqueue(),
        // which serves a single request; the next request gets the standing answer again, and that
        // is how the tests retry after a failure.
        server().on("POST", "/students/admit", ScriptedResponse::json(201, Json{{"data", Json{{"id", 50}}}}));
        server().on("POST", "/students/promote", ScriptedResponse::json(200, Json{{"message", "ok"}}));
        server().on("POST", "/fees/collect", ScriptedResponse::json(201, Json{{"data", Json{{"id", 70}}}}));
        // The method is a wildcard, so the PUT of the edit tests succeeds on this path without a
        // script of its own.
        server().on("*", "/students/1", ScriptedResponse::json(200, Json{{"data", Json{{"id", 1}}}}));
        return true;
    }
    // The cache and the server get the same list, so the fetch made on opening does not replace
    // the rows the screen started from with different ones. A second call before open() takes the
    // place of the default roster.
    void seedStudents(const Json& list) {
        LocalStorage::setCachedData(QStringLiteral("students_list"), list);
        server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", list}}));
    }

    // Waits until the server has been asked at least once. With the network cut that would never
    // come true, so an offline test calls openScreen() itself with a condition that holds at once.
    bool open(int width = 1280, int height = 860) {
        return openScreen(QStringLiteral("list"), width, height,
                          [this] { return server().requestCount() >= 1; });
    }
    // The declaration hides the base's page template of the same name, so the call has to be
    // qualified. table() uses the result unchecked and is only for use while the directory page
    // exists.
    StudentDirectoryPage* page() const { return ScreenFixture::page<StudentDirectoryPage>(); }
    AppErpTable* table() const { return page()->table(); }
};

// Despite its name this returns admission numbers: the first word of column 1 for each row, top to
// bottom. An empty table gives an empty list. Callers compare the whole list, so the order of the
// rows is checked too.
QStringList shownNames(AppErpTable* table) {
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << cellText(table, row, 1).section(u' ', 0, 0);
    return names;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every row
// starts from a freshly seeded fixture. The tests script their answers, open the screen, and call
// server().clear() just before the action they study. clear() drops the recorded requests but
// keeps the queued answers, so bodyOf() and changesSent() then see only what that action sent.
class StudentsScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

    // 5000 students, "A-1" to "A-5000", all named "N".
    void seedWholeSchool() {
        // The student with id i stands at index i - 1. That is how later tests read listedRows():
        // the index 4998 is the student "A-4999".
        Json students = Json::array();
        for (int i = 1; i <= 5000; ++i)
            students.push_back(
                Json{{"id", i}, {"admission_number", "A-" + std::to_string(i)}, {"name", "N"}});
        f.seedStudents(students);
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the test function instead of running it without a
    // screen.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void pagesFollowTheNavigationTable() {
        QVERIFY(f.open());
        // The comparison covers the order of the pills as well as their keys, so reordering the
        // navigation table fails here too.
        QCOMPARE(f.screen->pillKeys(),
                 QStringList({"list", "idcards", "certificates", "cert_logs", "cert_templates",
                              "daily_attendance", "attendance_report"}));
        QVERIFY(f.page());
        QTest::mouseClick(f.screen->pill("cert_logs"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("cert_logs"));
        // A page can be reached by clicking its pill or by naming its key from code. Both ways
        // must end in the same current page, so the test mixes them.
        f.screen->setSubpage("idcards");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("idcards"));
        // The attendance pages are reached from the screen's own pills.
        QTest::mouseClick(f.screen->pill("daily_attendance"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("daily_attendance"));
        QCOMPARE(f.screen->currentPage()->header()->title(), QStringLiteral("Student Attendance"));
        QTest::mouseClick(f.screen->pill("attendance_report"), Qt::LeftButton);
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("attendance_report"));
        QCOMPARE(f.screen->currentPage()->header()->title(), QStringLiteral("Student Attendance Register"));
        // An unknown key falls back to the directory instead of leaving the previous page up. The
        // attendance report is current at this point, so the change to "list" can only come from
        // the fallback.
        f.screen->setSubpage("anything");
        QCOMPARE(f.screen->currentPage()->key(), QStringLiteral("list"));
    }

    // Each row sets at most one filter, and an empty text means the filter is left alone. The last
    // column holds the admission numbers expected, in roster order.
    void filters_data() {
        QTest::addColumn<QString>("tableSearch");
        QTest::addColumn<QString>("panelSearch");
        QTest::addColumn<QString>("classLabel");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("admissions");
        QTest::newRow("all") << ""
                             << ""
                             << ""
                             << "" << QStringList{"A-1", "A-2", "A-3"};
        // The phone is stored as a number, 9876543210, so this row also shows that numeric fields
        // are searched by their digits.
        QTest::newRow("phone digits") << "98765"
                                      << ""
                                      << ""
                                      << "" << QStringList{"A-1"};
        QTest::newRow("name any case") << "MIRA"
                                       << ""
                                       << ""
                                       << "" << QStringList{"A-2"};
        // The table's own box uses the text as typed. "Ola Venn" has the blank before "venn" but
        // not the two after it, so nothing matches. The next row types the same text into the
        // panel's field, which trims it and finds A-3.
        QTest::newRow("table box keeps blanks") << " venn  "
                                                << ""
                                                << ""
                                                << "" << QStringList{};
        QTest::newRow("panel trims") << ""
                                     << " venn  "
                                     << ""
                                     << "" << QStringList{"A-3"};
        // A-1 carries its class as a nested record and A-3 only as a name without an id, so
        // finding both requires a comparison by class name.
        QTest::newRow("class by name") << ""
                                       << ""
                                       << "Class 5"
                                       << "" << QStringList{"A-1", "A-3"};
        // The drop-down offers "Inactive" while A-2 stores "inactive".
        QTest::newRow("status ignores case") << ""
                                             << ""
                                             << ""
                                             << "Inactive" << QStringList{"A-2"};
        QTest::newRow("missing status is Active") << ""
                                                  << ""
                                                  << ""
                                                  << "Active" << QStringList{"A-1"};
    }
    void filters() {
        QFETCH(QString, tableSearch);
        QFETCH(QString, panelSearch);
        QFETCH(QString, classLabel);
        QFETCH(QString, status);
        QFETCH(QStringList, admissions);
        QVERIFY(f.open());
        // Widgets whose value is empty are not touched, so each row exercises one way of filtering
        // against the others' initial state.
        if (!tableSearch.isEmpty())
            typeInto(f.table()->searchBox(), tableSearch);
        if (!panelSearch.isEmpty())
            typeInto(f.find<QLineEdit>("studentsSearchField"), panelSearch);
        if (!classLabel.isEmpty())
            f.choose("studentsClassFilter", classLabel);
        if (!status.isEmpty())
            f.choose("studentsStatusFilter", status);
        // The rows, the table's count label and the banner must agree after filtering. For "Class
        // 5" that means two rows and a banner reading "2 student(s) in this session".
        QCOMPARE(shownNames(f.table()), admissions);
        QCOMPARE(f.table()->countLabel(), CountText::of(admissions.size(), QStringLiteral("Student")));
        QCOMPARE(f.find<QLabel>("studentsBannerCount")->text(),
                 QString::number(admissions.size()) + QStringLiteral(" student(s) in this session"));
    }

    // An offline edit of one student shows in the registry once it is queued: the row shows the new
    // name, a search finds the student by it and no longer by the old one.
    void offlineEditShowsInTheRegistry() {
        // Offline from the start: no fetch of the screen can answer after the edit (the list the
        // fixture scripted is dropped too; a late answer would replace the cached list).
        f.cutNetwork();
        f.server().on("GET", QStringLiteral("/students"), ScriptedResponse::dropped());
        // The condition is true from the start because no request can reach the server, and the
        // wait of open() would run out.
        QVERIFY(f.openScreen(QStringLiteral("list"), 1280, 860, [] { return true; }));
        // The cell holds the name on its first line with more text below it, so only the part
        // before the line break is compared.
        QCOMPARE(cellText(f.table(), 1, kStudentCol).section(u'\n', 0, 0), QStringLiteral("Mira Solen"));
        // The first argument is a position in the list, not an id: position 1 is Mira Solen, whose
        // id is "2", while the student with id 1 stands at position 0. waitFor() runs the event
        // loop until the coroutine is done.
        const StoreResult result =
            QCoro::waitFor(f.store().students().updateStudent(1, Json{{"name", "Zora Quill"}}));
        QVERIFY2(result.isQueued(), qPrintable(result.message));
        // The store's result arrives before the table need have been redrawn, so the cell is
        // polled and not read once.
        QTRY_COMPARE(cellText(f.table(), 1, kStudentCol).section(u'\n', 0, 0), QStringLiteral("Zora Quill"));
        typeInto(f.find<QLineEdit>("studentsSearchField"), QStringLiteral("quill"));
        QCOMPARE(shownNames(f.table()), QStringList({"A-2"}));
        typeInto(f.find<QLineEdit>("studentsSearchField"), QStringLiteral("solen"));
        QCOMPARE(f.table()->rowCount(), 0);
    }

    void classFilterById() {
        QVERIFY(f.open());
        // The state takes an id here where the drop-down test uses a label. Only A-1 has class_id
        // 3; A-3 is in Class 5 by name alone, so a filter by id leaves it out while the filter by
        // name keeps it. The reload() makes the page apply the changed state.
        f.screen->state().classFilter = QStringLiteral("3");
        f.page()->reload();
        QCOMPARE(shownNames(f.table()), QStringList({"A-1"}));
        QVERIFY(f.find<QPushButton>("studentsResetButton")->isVisible());
        QTest::mouseClick(f.find<QPushButton>("studentsResetButton"), Qt::LeftButton);
        QCOMPARE(f.table()->rowCount(), 3);
        // The reset button is shown only while there is something to reset, so it goes away with
        // the filter it cleared.
        QVERIFY(!f.find<QPushButton>("studentsResetButton")->isVisible());
        QCOMPARE(f.find<QComboBox>("studentsClassFilter")->currentText(), QStringLiteral("All Classes"));
    }

    // Reset shows the whole list and the drop-downs say so: none keeps the choice it had.
    void resetClearsTheDropDowns() {
        QVERIFY(f.open());
        f.choose("studentsClassFilter", QStringLiteral("Class 5"));
        f.choose("studentsStatusFilter", QStringLiteral("Inactive"));
        typeInto(f.find<QLineEdit>("studentsSearchField"), QStringLiteral("venn"));
        // A-3 matches the class and the search but is "Promoted", so the three filters together
        // leave no row. Starting from an empty table makes the full list after the reset a visible
        // change.
        QCOMPARE(f.table()->rowCount(), 0);
        QTest::mouseClick(f.find<QPushButton>("studentsResetButton"), Qt::LeftButton);
        QCOMPARE(shownNames(f.table()), QStringList({"A-1", "A-2", "A-3"}));
        QCOMPARE(f.find<QComboBox>("studentsClassFilter")->currentText(), QStringLiteral("All Classes"));
        QCOMPARE(f.find<QComboBox>("studentsStatusFilter")->currentText(), QStringLiteral("All Statuses"));
        QCOMPARE(f.find<QLineEdit>("studentsSearchField")->text(), QString());
    }

    // The alert names a student of another session; a student of the working session that the
    // filters hide is reported as hidden, without a switch.
    void crossSessionAlert_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("switchShown");
        // Mira belongs to session 2 while session 1 is the working one; Eskil belongs to session 1
        // and is merely filtered out. Only the first case has a session to switch to.
        QTest::newRow("other session") << "mira"
                                       << "Student Found in Another Academic Session!" << true;
        QTest::newRow("working session") << "eskil"
                                         << "Student Hidden by Filters" << false;
    }
    void crossSessionAlert() {
        QFETCH(QString, search);
        QFETCH(QString, heading);
        QFETCH(bool, switchShown);
        QVERIFY(f.open());
        // No student in the roster has this status, so the table is empty before anything is
        // typed. The alert must still stay hidden, because an empty table without a search is not
        // a lost student.
        f.choose("studentsStatusFilter", "Suspended");
        QVERIFY(!f.find<QWidget>("studentsCrossSessionAlert")->isVisible());
        typeInto(f.table()->searchBox(), search);
        QCOMPARE(f.table()->rowCount(), 0);
        QVERIFY(f.find<QWidget>("studentsCrossSessionAlert")->isVisible());
        QCOMPARE(f.find<QLabel>("studentsAlertHeading")->text(), heading);
        auto* button = f.find<QPushButton>("studentsAlertSwitch");
        QCOMPARE(button->isVisible(), switchShown);
        // The working-session row ends here: there is no switch to press and no other session to
        // name.
        if (!switchShown)
            return;
        QCOMPARE(f.find<QLabel>("studentsAlertText")->text(),
                 QStringLiteral(
                     "Student Mira Solen (Adm No: A-2, Class: Class 6) is enrolled in session 2024-2025."));
        // Requests made while opening are forgotten, so the GET awaited below can only come from
        // the switch.
        f.server().clear();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY(!f.server().requests("GET", "/students").isEmpty());
        // The id comes from the academic_session_id of the student found, so the alert's button
        // moves the whole app to the session where that student is listed.
        QCOMPARE(f.signedIn.store().academics().activeWorkingSessionId(), std::optional<qint64>(2));
    }

    // A fetch that changes the classes in nothing the filter shows (a class's capacity) keeps the
    // class filter's entries as they are; other names fill it again, the chosen class kept.
    void classFilterIsFilledOnlyWhenItsClassesChange() {
        QVERIFY(f.open());
        auto* box = f.find<JsonComboBox>("studentsClassFilter");
        // "All Classes" and the three seeded classes, the pending one included.
        QCOMPARE(box->count(), 4);
        f.choose("studentsClassFilter", "Class 5");
        // Filling the drop-down again inserts rows into its model, so counting this signal tells a
        // refill from entries left alone. Comparing the texts could not, since a refill with the
        // same names looks identical.
        QSignalSpy inserted(box->model(), &QAbstractItemModel::rowsInserted);
        const JsonPtr before = f.store().academics().classes();
        f.seed("classes", Json::parse(R"([{"id":3,"name":"Class 5","capacity":40},{"id":4,"name":"Class 6"},
                                           {"id":"loc_9","name":"Pending","is_offline_pending":true}])"));
        QCoro::waitFor(f.store().fetchAcademics());
        // Proves that the fetch really put a new list into the store. Without this check, zero
        // inserted rows could simply mean that nothing had arrived.
        QVERIFY(f.store().academics().classes() != before);
        f.page()->reload();
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(box->currentText(), QStringLiteral("Class 5"));

        // The pending class gives way to "Class 7", so the number of entries stays at four. A
        // refill decided by the count alone would miss this change; the names have to be compared.
        f.seed("classes", Json::parse(R"([{"id":3,"name":"Class 5"},{"id":4,"name":"Class 6"},
                                           {"id":5,"name":"Class 7"}])"));
        QCoro::waitFor(f.store().fetchAcademics());
        f.page()->reload();
        QVERIFY(inserted.count() > 0);
        QCOMPARE(box->count(), 4);
        QCOMPARE(box->itemText(3), QStringLiteral("Class 7"));
        QCOMPARE(box->currentText(), QStringLiteral("Class 5"));
        QCOMPARE(shownNames(f.table()), QStringList({"A-1", "A-3"}));
    }

    void bannerShowsTheWorkingSession() {
        // The working session is read from the cache, so it has to be stored before the screen
        // opens.
        LocalStorage::setCachedData(QStringLiteral("active_working_session_id"), Json(2));
        QVERIFY(f.open());
        QCOMPARE(f.find<QLabel>("studentsBannerName")->text(), QStringLiteral("2024-2025"));
        auto* box = f.find<JsonComboBox>("studentsSessionSwitch");
        QCOMPARE(box->currentText(), QStringLiteral("2024-2025"));
        // The "(Default)" mark follows the session flagged current, not the one being worked in,
        // which is session 2 here.
        QCOMPARE(box->itemText(0), QStringLiteral("2025-2026 (Default)"));
    }

    // A whole school's sessions and classes are read off the UI thread: the banner names the
    // working session once they are, and the drop-downs show every entry and filter by its name.
    void wholeSchoolSessionsAndClasses() {
        Json sessions = Json::array();
        Json classes = Json::array();
        for (int i = 1; i <= 5000; ++i) {
            sessions.push_back(Json{{"id", i}, {"name", "S " + std::to_string(i)}});
            // Class ids start at 101, so "Class 5" has the id 105 while A-1 still carries class_id
            // 3. The filter can find A-1 and A-3 below only by the class's name.
            classes.push_back(Json{{"id", 100 + i}, {"name", "Class " + std::to_string(i)}});
        }
        f.seed("sessions", sessions);
        f.seed("classes", classes);
        LocalStorage::setCachedData(QStringLiteral("active_working_session_id"), Json(4321));
        QVERIFY(f.open());
        // The lists are read in the background, so the banner and the counts are polled. Reading
        // them right after opening could catch them still unfilled.
        QTRY_COMPARE(f.find<QLabel>("studentsBannerName")->text(), QStringLiteral("S 4321"));
        auto* sessionBox = f.find<JsonComboBox>("studentsSessionSwitch");
        QTRY_COMPARE(sessionBox->count(), 5000);
        QTRY_COMPARE(sessionBox->currentText(), QStringLiteral("S 4321"));
        auto* classBox = f.find<JsonComboBox>("studentsClassFilter");
        // One more than the 5000 classes because of "All Classes"; the session switch has no such
        // entry and stays at 5000.
        QTRY_COMPARE(classBox->count(), 5001);
        QCOMPARE(classBox->itemText(0), QStringLiteral("All Classes"));
        f.choose("studentsClassFilter", "Class 5");
        QCOMPARE(shownNames(f.table()), QStringList({"A-1", "A-3"}));
        f.choose("studentsClassFilter", "All Classes");
        QCOMPARE(f.table()->rowCount(), 3);
    }

    // A whole school's sessions are not measured label by label for the switch's width: it takes the
    // long-list width (an entry such as "2026-2027 (Default)" still read whole) and sizes itself to
    // its entries again once the list is short.
    void sessionSwitchWidthOnAWholeSchool() {
        Json sessions = Json::array();
        // One entry above the limit is enough to get the long-list treatment, and it keeps the
        // test fast.
        for (int i = 1; i <= JsonComboBox::longListSize + 1; ++i)
            sessions.push_back(Json{{"id", i}, {"name", "S " + std::to_string(i)}});
        f.seed("sessions", sessions);
        QVERIFY(f.open());
        auto* box = f.find<JsonComboBox>("studentsSessionSwitch");
        QTRY_COMPARE(box->count(), JsonComboBox::longListSize + 1);
        QCOMPARE(box->sizeAdjustPolicy(), QComboBox::AdjustToMinimumContentsLengthWithIcon);
        QCOMPARE(box->minimumContentsLength(), JsonComboBox::longListContentsLength);
        // The fixed width is given up in exchange for speed, so it must still hold the widest
        // usual label. The size hint has to be greater than the text alone because the frame and
        // arrow take room too.
        QVERIFY(box->sizeHint().width() >
                box->fontMetrics().horizontalAdvance(QStringLiteral("2026-2027 (Default)")));

        f.seed("sessions", Json::parse(R"([{"id":1,"name":"2025-2026","is_current_session":true}])"));
        QCoro::waitFor(f.store().fetchAcademics());
        f.page()->reload();
        QTRY_COMPARE(box->count(), 1);
        // Both settings must go back together: a minimum length left over from the long list would
        // keep the box wide although it now fits its contents.
        QCOMPARE(box->sizeAdjustPolicy(), QComboBox::AdjustToContents);
        QCOMPARE(box->minimumContentsLength(), 0);
    }

    // Opening the registry on a whole school paints its first frame without the rows; they follow.
    void wholeSchoolRowsFollowTheFirstFrame() {
        seedWholeSchool();
        // The screen is built directly and not through open(), which waits and would let the rows
        // arrive. The checks before show() look at the table while the event loop has not yet run.
        StudentsScreen screen(f.signedIn.context(), QStringLiteral("list"));
        auto* page = qobject_cast<StudentDirectoryPage*>(screen.currentPage());
        QVERIFY(page);
        QCOMPARE(page->table()->rowCount(), 0);
        // Until the rows come the table must not claim that there are none, so its empty text is
        // blank. The usual text is set once the list is in, as the check after the wait shows.
        QCOMPARE(page->table()->emptyText(), QString());
        screen.resize(1280, 860);
        screen.show();
        QTRY_COMPARE(page->table()->rowCount(), 5000);
        QCOMPARE(page->table()->emptyText(), QStringLiteral("No records found"));
        // The cast matters: QCOMPARE wants the same type on both sides, and size() returns an
        // unsigned size while the literal is an int.
        QCOMPARE(page->listedRows().size(), std::size_t(5000));
    }

    // The registry lets a whole school's search keys go while it is hidden: shown again it lists
    // the same rows under the search kept, and a new search finds through keys made anew.
    void wholeSchoolKeysComeBackWhenShownAgain() {
        seedWholeSchool();
        StudentsScreen screen(f.signedIn.context(), QStringLiteral("list"));
        auto* page = qobject_cast<StudentDirectoryPage*>(screen.currentPage());
        QVERIFY(page);
        screen.resize(1280, 860);
        screen.show();
        QTRY_COMPARE(page->table()->rowCount(), 5000);
        auto* search = screen.findChild<QLineEdit*>(QStringLiteral("studentsSearchField"));
        QVERIFY(search);
        search->setFocus();
        // The keys go one by one into the field, as a user types them, and letter case is ignored:
        // "a-49" finds A-49, the ten from A-490 and the hundred from A-4900, 111 in all.
        QTest::keyClicks(search, QStringLiteral("a-49"));
        // A copy, so that it can be compared with what the page lists after it has been hidden and
        // shown again.
        const std::vector<int> found = page->listedRows();
        QCOMPARE(found.size(), std::size_t(111)); // A-49 and A-490 to A-4999
        // The page is hidden by a change of subpage first and then with the whole window. Showing
        // the window brings back the id cards, and only the last showSubpage() makes the directory
        // visible again.
        screen.showSubpage(QStringLiteral("idcards"));
        QVERIFY(!page->isVisible());
        screen.hide();
        screen.show();
        screen.showSubpage(QStringLiteral("list"));
        QTRY_VERIFY(page->isVisible());
        QCOMPARE(page->listedRows(), found);
        QCOMPARE(page->table()->rowCount(), 111);
        QCOMPARE(search->text(), QStringLiteral("a-49"));
        // keyClicks() appends to the kept text, so the search becomes "a-4999". Index 4998 is that
        // student, which shows that a narrowed search works on keys that had been let go.
        QTest::keyClicks(search, QStringLiteral("99"));
        QCOMPARE(page->listedRows(), std::vector<int>{4998});
        QCOMPARE(page->table()->rowCount(), 1);
        search->clear();
        // Unlike the step before, this search does not narrow the previous one. It has to go over
        // the whole school again, and only A-1234, at index 1233, contains the text.
        QTest::keyClicks(search, QStringLiteral("a-1234"));
        QCOMPARE(page->listedRows(), std::vector<int>{1233});
    }

    // The session drop-down's list shows both sessions whole, without scrolling.
    void sessionPopupShowsEveryRow() {
        QVERIFY(f.open());
        auto* box = f.find<JsonComboBox>("studentsSessionSwitch");
        QCOMPARE(box->count(), 2);
        box->showPopup();
        QAbstractItemView* view = box->view();
        QTRY_VERIFY(view->isVisible());
        const QRect shown = view->viewport()->rect();
        // Collects the bottom edge of every row before any check, so a failure reports the whole
        // layout and not just the first row that does not fit.
        QString rows;
        for (int i = 0; i < box->count(); ++i)
            rows += QStringLiteral(" %1:%2").arg(i).arg(view->visualRect(box->model()->index(i, 0)).bottom());
        for (int i = 0; i < box->count(); ++i) {
            const QRect row = view->visualRect(box->model()->index(i, 0));
            // The rectangle is one pixel wide at the view's left edge, so only the vertical fit is
            // tested. A long label wider than the view does not fail here.
            QVERIFY2(shown.contains(QRect(shown.left(), row.top(), 1, row.height())), qPrintable(rows));
        }
        // A maximum of zero means there is nowhere to scroll, which also catches spare height that
        // leaves the rows visible but the list movable.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        box->hidePopup();
    }

    void promotion() {
        QVERIFY(f.open());
        AppErpTable* table = f.table();
        // Only a row with an "id" can be ticked.
        QVERIFY(!items(table, 2, kTick).front().enabled);
        // The drawer is made when a student is first ticked.
        QVERIFY(!f.screen->findChild<QWidget*>(QStringLiteral("studentsPromotionDrawer")));
        // Ticks Mira first and leaves Eskil to "select all". The selection keeps the order of
        // ticking and the type of each id, hence ["2",1] below; Ola, without an id, is not taken
        // in.
        clickItem(table, 1, kTick, 0);
        QVERIFY(f.find<QWidget>("studentsPromotionDrawer")->isVisible());
        QTest::mouseClick(f.find<QCheckBox>("studentsSelectAll"), Qt::LeftButton);
        QVERIFY(f.screen->state().selected.ids() == Json::parse(R"(["2",1])"));
        QCOMPARE(f.find<QLabel>("studentsDrawerText")->text(),
                 QStringLiteral("You have selected 2 student(s) for promotion. Choose destination setup:"));
        // No destination is chosen yet, so the press is answered by a notice at once, with no
        // request to wait for.
        QTest::mouseClick(f.find<QPushButton>("studentsExecutePromotion"), Qt::LeftButton);
        QCOMPARE(f.toast(), QStringLiteral("Please select target Session, Class, and Section."));
        f.choose("studentsTargetSession", "2024-2025");
        f.choose("studentsTargetClass", "Class 5");
        auto* sections = f.find<JsonComboBox>("studentsTargetSection");
        // Only the two sections of Class 5 are offered, out of the three seeded.
        QCOMPARE(sections->count(), 2);
        f.choose("studentsTargetSection", "C");
        // This refusal serves the first press only; the second press meets the fixture's standing
        // success.
        f.server().enqueue("POST", "/students/promote",
                           ScriptedResponse::json(422, Json{{"message", "Session is closed"}}));
        f.server().clear();
        QTest::mouseClick(f.find<QPushButton>("studentsExecutePromotion"), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Session is closed"));
        QVERIFY(f.toastIsError());
        // The body is compared byte for byte, so the text id "2" must stay text and the number 1 a
        // number, and the keys must keep their order.
        QCOMPARE(
            bodyOf(f.server(), "POST", "/students/promote"),
            QByteArray(R"({"student_ids":["2",1],"to_class_id":3,"to_section_id":9,"to_session_id":2})"));
        // A refused promotion leaves the ticks in place, so pressing again sends the same
        // students. Only success clears them and closes the drawer.
        QCOMPARE(f.screen->state().selected.size(), 2);
        QTest::mouseClick(f.find<QPushButton>("studentsExecutePromotion"), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Successfully promoted 2 student(s)!"));
        QVERIFY(f.screen->state().selected.isEmpty());
        QVERIFY(!f.find<QWidget>("studentsPromotionDrawer")->isVisible());
    }

    void admission() {
        QVERIFY(f.open());
        QTest::mouseClick(f.find<QPushButton>("studentsNewAdmission"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("admitStudent");
        QVERIFY(d);
        // The first class listed, with its own first section; a class still pending is not offered.
        auto* classes = d->findChild<JsonComboBox*>("studentClassField");
        auto* sections = d->findChild<JsonComboBox*>("studentSectionField");
        QCOMPARE(classes->count(), 2);
        QCOMPARE(sections->currentText(), QStringLiteral("A"));
        // Confirming the empty form must stay in the dialog and put the message under the field.
        confirm(d);
        QCOMPARE(d->findChild<QLabel*>("studentNameFieldMessage")->text(),
                 QStringLiteral("Student Name is required"));
        QVERIFY(f.dialog("admitStudent"));
        // The blanks around the name test two things: the field keeps them after a refusal, while
        // the request carries "Asha Rao" without them.
        typeInto(d->findChild<QLineEdit*>("studentNameField"), " Asha Rao ");
        typeInto(d->findChild<QLineEdit*>("studentFatherField"), "Ravi");
        typeInto(d->findChild<QLineEdit*>("studentMotherField"), "Uma");
        typeInto(d->findChild<QLineEdit*>("studentMobileField"), "98765 43210");
        typeInto(d->findChild<QLineEdit*>("studentCityField"), "Pune");
        typeInto(d->findChild<QLineEdit*>("studentPinField"), "411001");
        d->findChild<QPlainTextEdit*>("studentAddressField")->setPlainText("1 Hill Road");
        f.choose("studentClassField", "Class 6");
        // Changing the class refills the sections. Class 6 has only "B", id 7, which is the
        // section_id expected in the request.
        QCOMPARE(sections->currentText(), QStringLiteral("B"));
        f.server().enqueue("POST", "/students/admit",
                           ScriptedResponse::json(422, Json{{"message", "Roll number taken"}}));
        f.server().clear();
        confirm(d);
        // The dialog is busy while the request is under way. Waiting for that to end, and then
        // finding the dialog still open, shows that the refusal was handled without losing the
        // input.
        QTRY_VERIFY(!d->isBusy());
        QVERIFY(f.dialog("admitStudent"));
        QCOMPARE(d->findChild<QLineEdit*>("studentNameField")->text(), QStringLiteral(" Asha Rao "));
        const QByteArray body = bodyOf(f.server(), "POST", "/students/admit");
        const Json sent = Json::parse(body.toStdString());
        QStringList keys;
        for (const auto& [k, v] : sent.items())
            keys << QString::fromStdString(k);
        // Every key is sent, also for fields nobody filled in such as religion or email, and in
        // this order. Adding a field to the form means adding it here.
        QCOMPARE(keys, QStringList({"name",          "admission_date",   "class_id",
                                    "section_id",    "roll_number",      "dob",
                                    "gender",        "blood_group",      "category",
                                    "religion",      "father_name",      "mother_name",
                                    "mobile_number", "alternate_mobile", "email",
                                    "aadhar_number", "address",          "city",
                                    "state",         "pin_code",         "previous_school"}));
        QVERIFY(sent["name"] == Json("Asha Rao"));
        QVERIFY(sent["class_id"] == Json(4));
        QVERIFY(sent["section_id"] == Json(7));
        // The test never sets the state, so this is the value the form itself starts with.
        QVERIFY(sent["state"] == Json("Maharashtra"));
        // Offline the admission is queued under the student's name.
        f.signedIn.cutNetwork();
        // The same dialog is confirmed a second time with its values intact, now without a
        // network. A queued save counts as done and closes it.
        confirm(d);
        QTRY_VERIFY(!f.dialog("admitStudent"));
        QCOMPARE(f.toast(),
                 QStringLiteral("Student admission queued: it will be sent when the connection returns."));
        const auto queued = LocalStorage::getSyncQueueEntries();
        // back() on an empty container is undefined, so the queue is checked first.
        QVERIFY(!queued.empty());
        QCOMPARE(QString::fromStdString(queued.back().entry["description"].get<std::string>()),
                 QStringLiteral("Admitted student: Asha Rao (Offline)"));
    }

    // The server goes away mid-session with the network up: the admission waits in the queue and
    // the notice says so; once the server answers, the notice says it was registered.
    void admissionWhileTheServerIsDown() {
        QVERIFY(f.open());
        // Returns null when the dialog does not open, and the callers check that. QVERIFY cannot
        // stand inside the lambda, because on failure it returns without a value.
        const auto fill = [this] {
            QTest::mouseClick(f.find<QPushButton>("studentsNewAdmission"), Qt::LeftButton);
            AppModalDialog* d = f.dialog("admitStudent");
            if (!d)
                return d;
            typeInto(d->findChild<QLineEdit*>("studentNameField"), "Asha Rao");
            typeInto(d->findChild<QLineEdit*>("studentFatherField"), "Ravi");
            typeInto(d->findChild<QLineEdit*>("studentMotherField"), "Uma");
            typeInto(d->findChild<QLineEdit*>("studentMobileField"), "98765 43210");
            typeInto(d->findChild<QLineEdit*>("studentCityField"), "Pune");
            typeInto(d->findChild<QLineEdit*>("studentPinField"), "411001");
            d->findChild<QPlainTextEdit*>("studentAddressField")->setPlainText("1 Hill Road");
            return d;
        };
        // The queue is compared with its size at this point, so entries from before do not matter
        // and exactly one new one is required.
        const std::size_t before = LocalStorage::getSyncQueueEntries().size();
        f.server().stop();
        AppModalDialog* d = fill();
        QVERIFY(d);
        confirm(d);
        QTRY_VERIFY(!f.dialog("admitStudent"));
        QCOMPARE(f.toast(),
                 QStringLiteral("Student admission queued: it will be sent when the connection returns."));
        QCOMPARE(LocalStorage::getSyncQueueEntries().size(), before + 1);
        QVERIFY(f.server().restart());
        // The answer is scripted for the admission after the restart and carries the id at the top
        // level, without the "data" wrapper the fixture uses.
        f.server().on("POST", "/students/admit", ScriptedResponse::json(201, Json{{"id", 90}}));
        d = fill();
        QVERIFY(d);
        confirm(d);
        QTRY_VERIFY(!f.dialog("admitStudent"));
        QTRY_COMPARE(f.toast(), QStringLiteral("Student admission successfully registered and synced!"));
    }

    void admissionChecks() {
        QVERIFY(f.open());
        QTest::mouseClick(f.find<QPushButton>("studentsNewAdmission"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("admitStudent");
        // Nine digits, one short of the least accepted; the e-mail is wrong because it has no
        // domain.
        typeInto(d->findChild<QLineEdit*>("studentMobileField"), "123456789");
        typeInto(d->findChild<QLineEdit*>("studentEmailField"), "nobody");
        f.server().clear();
        confirm(d);
        QVERIFY(f.dialog("admitStudent"));
        QVERIFY(changesSent(f.server()).isEmpty());
        QStringList messages;
        // Picks the labels under the fields by the end of their object names. Only visible ones
        // count, since a message label also exists while its field has no error.
        for (auto* label : d->findChildren<QLabel*>())
            if (label->isVisible() && label->objectName().endsWith(QLatin1String("Message")))
                messages << label->text();
        // Each of these must be among the messages shown at the same time, so the form may not
        // stop at the first error. Other messages may appear as well without failing the test.
        for (const char* expected : {"Student Name is required", "Must be at least 10 digits",
                                     "Invalid email", "Father's Name is required", "Address is required"})
            QVERIFY2(messages.contains(QString::fromUtf8(expected)), expected);
    }

    void editSendsUntouchedValuesAsStored() {
        // The stored values are ones the form would not produce itself: class 99 is not among the
        // seeded classes and is text, the gender is "M", the blood group lower-case, and the date
        // a full timestamp. Saving without a change must not rewrite them.
        f.seedStudents(Json::parse(R"([{"id":1,"name":"Eskil","admission_date":"2024-06-05T10:00:00Z",
            "class_id":"99","section_id":5,"gender":"M","blood_group":"o+","status":"Alumni","roll_number":4,
            "mobile_number":"9876543210","father_name":"B","mother_name":"C","city":"X","state":"Y",
            "pin_code":1,"address":"Z","dob":"2012-01-01"}])"));
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "edit");
        AppModalDialog* d = f.dialog("editStudent");
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editStudent"));
        // Values that were missing differ by kind: the choices category and religion go out as
        // null, the text fields as empty text. What was stored keeps its type, so the class id
        // stays "99" and the PIN code stays the number 1.
        QCOMPARE(
            bodyOf(f.server(), "PUT", "/students/1"),
            QByteArray(
                R"({"id":1,"name":"Eskil","admission_date":"2024-06-05T10:00:00Z","class_id":"99",)"
                R"("section_id":5,"roll_number":4,"dob":"2012-01-01","gender":"M","blood_group":"o+",)"
                R"("category":null,"religion":null,"status":"Alumni","father_name":"B","mother_name":"C",)"
                R"("mobile_number":"9876543210","alternate_mobile":"","email":"","aadhar_number":"",)"
                R"("address":"Z","city":"X","state":"Y","pin_code":1,"previous_school":""})"));
        QCOMPARE(f.toast(), QStringLiteral("Student details updated successfully!"));
    }

    // The date is stored under either key and in either form, but the field must show just the day
    // in each case.
    void editReadsTheStoredBirthDate_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("dob") << QByteArray(R"("dob":"2011-02-03")") << "2011-02-03";
        QTest::newRow("date_of_birth") << QByteArray(R"("date_of_birth":"2011-02-03")") << "2011-02-03";
        QTest::newRow("date_of_birth as a timestamp")
            << QByteArray(R"("date_of_birth":"2011-02-03T00:00:00.000000Z")") << "2011-02-03";
    }
    void editReadsTheStoredBirthDate() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        f.seedStudents(Json::array({Json::parse(completeStudent(stored).toStdString())}));
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "edit");
        AppModalDialog* d = f.dialog("editStudent");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLineEdit*>("studentDobField")->text(), shown);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("editStudent"));
        QCOMPARE(f.toast(), QStringLiteral("Student details updated successfully!"));
        // Untouched, the birth date goes back exactly as stored, under the form's key.
        const Json sent = Json::parse(bodyOf(f.server(), "PUT", "/students/1").toStdString());
        // Takes the value of the only member, whichever key it was stored under. For the timestamp
        // row the field shows 2011-02-03, yet the whole timestamp must be sent under "dob".
        const Json storedValue = Json::parse("{" + stored.toStdString() + "}").begin().value();
        // Comparing the dumped text also tells a string from another type with the same look.
        QCOMPARE(sent["dob"].dump(), storedValue.dump());
    }

    // A refused save keeps the dialog: the refusal is in sight, the field it names has the keyboard,
    // and without a message of the server the dialog's own failure text stands.
    void refusalIsInSight_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("focused");
        QTest::newRow("edit, message naming a field")
            << "editStudent" << QByteArray(R"({"message":"The roll number has already been taken."})")
            << "The roll number has already been taken."
            << "studentRollField";
        // An empty expected name means that the focus is not checked: without a message no field
        // is named. The text then has to come from the dialog itself.
        QTest::newRow("edit, no message") << "editStudent" << QByteArray("{}") << "Update failed."
                                          << "";
        QTest::newRow("admission, message naming a field")
            << "admitStudent" << QByteArray(R"({"message":"The mobile number must be unique."})")
            << "The mobile number must be unique."
            << "studentMobileField";
    }
    void refusalIsInSight() {
        QFETCH(QString, dialog);
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        QFETCH(QString, focused);
        f.seedStudents(Json::array({Json::parse(completeStudent(R"("dob":"2011-02-03")").toStdString())}));
        QVERIFY(f.open(1100, 800));
        const bool edit = dialog == QLatin1String("editStudent");
        if (edit)
            clickNamed(f.table(), 0, kActionsCol, "edit");
        else
            QTest::mouseClick(f.find<QPushButton>("studentsNewAdmission"), Qt::LeftButton);
        AppModalDialog* d = f.dialog(dialog);
        QVERIFY(d);
        // The edited student is already complete, but a new admission must pass the form's own
        // checks first, or no request would go out to be refused.
        if (!edit) {
            typeInto(d->findChild<QLineEdit*>("studentNameField"), "Asha Rao");
            typeInto(d->findChild<QLineEdit*>("studentFatherField"), "Ravi");
            typeInto(d->findChild<QLineEdit*>("studentMotherField"), "Uma");
            typeInto(d->findChild<QLineEdit*>("studentMobileField"), "9876543210");
            typeInto(d->findChild<QLineEdit*>("studentCityField"), "Pune");
            typeInto(d->findChild<QLineEdit*>("studentPinField"), "411001");
            d->findChild<QPlainTextEdit*>("studentAddressField")->setPlainText("1 Hill Road");
        }
        // Starts from the top of the form, so if the refusal lies outside the visible part, the
        // dialog has to bring it into view itself.
        d->bodyArea()->verticalScrollBar()->setValue(0);
        const QByteArray path = edit ? "/students/1" : "/students/admit";
        f.server().enqueue(edit ? "PUT" : "POST", path,
                           ScriptedResponse::json(422, Json::parse(answer.toStdString())));
        confirm(d);
        QTRY_VERIFY(!d->isBusy());
        QVERIFY(f.dialog(dialog));
        auto* refusal = d->findChild<QLabel*>("formError");
        QVERIFY(refusal);
        QCOMPARE(refusal->text(), shown);
        QVERIFY(refusal->isVisible());
        QWidget* viewport = d->bodyArea()->viewport();
        // The label's rectangle is moved into the viewport's coordinates, where the visible area
        // is simply rect(). The whole label has to lie inside it; a line cut off at the edge
        // fails.
        const QRect at(refusal->mapTo(viewport, QPoint(0, 0)), refusal->size());
        QVERIFY2(viewport->rect().contains(at),
                 qPrintable(QStringLiteral("refusal at y %1..%2 in a view %3 high")
                                .arg(at.top())
                                .arg(at.bottom())
                                .arg(viewport->height())));
        // Focus may move a little after the refusal appears, so it is polled. With nothing focused
        // the name counts as empty, which avoids using a null widget in between.
        if (!focused.isEmpty())
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                         focused);
    }

    // The form stands in rows of fields at the dialog's own width, one field a line when narrow.
    void formRowsFollowTheDialogWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("rows");
        QTest::newRow("700") << 700 << false;
        QTest::newRow("1100") << 1100 << true;
        QTest::newRow("1280") << 1280 << true;
    }
    void formRowsFollowTheDialogWidth() {
        QFETCH(int, width);
        QFETCH(bool, rows);
        QVERIFY(f.open(width, 800));
        QTest::mouseClick(f.find<QPushButton>("studentsNewAdmission"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("admitStudent");
        QVERIFY(d);
        QWidget* body = d->bodyArea()->widget();
        // Measures from the scrolled contents and not from the window, so the scroll position has
        // no effect. Fields in one row share the same top; fields below one another do not.
        const auto top = [&](const char* name) {
            return d->findChild<QWidget*>(QString::fromLatin1(name))->mapTo(body, QPoint(0, 0)).y();
        };
        // Only the first comparison polls, giving the layout time to settle at the new width; the
        // ones after it can then be read directly.
        QTRY_COMPARE(top("studentClassField") == top("studentRollField"), rows);
        QCOMPARE(top("studentNameField") == top("studentAdmissionDateField"), rows);
        // Whatever the arrangement, the form may not be wider than its view, as its right side
        // would then be out of sight.
        QVERIFY(body->width() <= d->bodyArea()->viewport()->width());
    }

    // After a fee is collected the registry shows what the server now has: the lower pending fee,
    // and no "Collect Fee" once nothing is due.
    void collectedFeeRefreshesTheRegistry() {
        QVERIFY(f.open());
        QCOMPARE(itemIndex(f.table(), 0, kActionsCol, "collectFee") >= 0, true);
        const QString before = cellText(f.table(), 0, kFeeCol);
        Json after = roster();
        after[0]["pending_fee"] = 0;
        // Set after opening, so the first list still shows 1200 pending and only the fetch that
        // follows the payment brings zero.
        f.server().on("GET", "/students", ScriptedResponse::json(200, Json{{"data", after}}));
        f.server().clear();
        clickNamed(f.table(), 0, kActionsCol, "collectFee");
        AppModalDialog* d = f.dialog("collectStudentFee");
        QVERIFY(d);
        // Confirms with the amount the dialog proposes; nothing is typed.
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectStudentFee"));
        QTRY_VERIFY(!f.server().requests("GET", "/students").isEmpty());
        QTRY_VERIFY(itemIndex(f.table(), 0, kActionsCol, "collectFee") < 0);
        QVERIFY(cellText(f.table(), 0, kFeeCol) != before);
        // The refreshed list must reach the cache too, or the old pending fee would be back at the
        // next start from it.
        QVERIFY((*LocalStorage::getCachedData(QStringLiteral("students_list")))[0]["pending_fee"] == Json(0));
    }

    void deleteActsOnTheChosenStudentAndShowsARefusal() {
        QVERIFY(f.open());
        typeInto(f.table()->searchBox(), "eskil");
        QCOMPARE(f.table()->rowCount(), 1);
        // A conflict answer for the one delete that is sent. The server's own words must reach the
        // notice, shown as an error.
        f.server().enqueue("DELETE", "/students/1",
                           ScriptedResponse::json(409, Json{{"message", "Student has fee records"}}));
        f.server().clear();
        clickNamed(f.table(), 0, kActionsCol, "delete");
        AppModalDialog* d = f.dialog("confirmDeleteStudent");
        QVERIFY(d);
        QCOMPARE(
            d->findChild<QLabel*>("confirmDeleteMessage")->text(),
            QStringLiteral("Are you sure you want to delete student \"Eskil Torvan\"? This record will be "
                           "archived locally and server sync initiated."));
        confirm(d);
        QTRY_COMPARE(f.toast(), QStringLiteral("Student has fee records"));
        QVERIFY(f.toastIsError());
        // Exactly one change went out, and its path carries the id of the student named in the
        // question.
        QCOMPARE(changesSent(f.server()), QStringList({"DELETE /students/1"}));
    }

    void feeSummaryShowsMissingMoneyAsMissing_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<bool>("collect");
        // Paid is the total less the pending fee: 5000 - 1200 = 3800.
        QTest::newRow("known") << QByteArray(R"({"id":1,"name":"A","total_fee":5000,"pending_fee":1200})")
                               << "₹5000.00"
                               << "₹3800.00"
                               << "₹1200.00" << true;
        // Without a total the paid sum cannot be worked out, so it is shown as missing and not as
        // zero. The pending fee is known and can still be collected.
        QTest::newRow("no total") << QByteArray(R"({"id":1,"name":"A","pending_fee":1200})") << "—"
                                  << "—"
                                  << "₹1200.00" << true;
        QTest::newRow("nothing") << QByteArray(R"({"id":1,"name":"A"})") << "—"
                                 << "—"
                                 << "—" << false;
        // Here 100 - 300 would give -200, and the paid sum stops at zero.
        QTest::newRow("over total") << QByteArray(R"({"id":1,"name":"A","total_fee":100,"pending_fee":300})")
                                    << "₹100.00"
                                    << "₹0.00"
                                    << "₹300.00" << true;
    }
    void feeSummaryShowsMissingMoneyAsMissing() {
        QFETCH(QByteArray, record);
        QFETCH(QString, total);
        QFETCH(QString, paid);
        QFETCH(QString, pending);
        QFETCH(bool, collect);
        f.seedStudents(Json::array({Json::parse(record.toStdString())}));
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kFeeCol, "feeSummary");
        AppModalDialog* d = f.dialog("studentFeeSummary");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLabel*>("feeTotal")->text(), total);
        QCOMPARE(d->findChild<QLabel*>("feePaid")->text(), paid);
        QCOMPARE(d->findChild<QLabel*>("feePending")->text(), pending);
        // The dialog's button and the row's "Collect Fee" follow the same rule, so both are
        // checked against one expected value.
        QCOMPARE(d->confirmButton()->isVisible(), collect);
        QCOMPARE(itemIndex(f.table(), 0, kActionsCol, "collectFee") >= 0, collect);
    }

    void quickFee() {
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "collectFee");
        AppModalDialog* d = f.dialog("collectStudentFee");
        QVERIFY(d);
        auto* amount = d->findChild<QLineEdit*>("quickFeeAmount");
        // The pending fee is proposed as the amount, written with two decimals.
        QCOMPARE(amount->text(), QStringLiteral("1200.00"));
        amount->clear();
        confirm(d);
        QCOMPARE(d->findChild<QLabel*>("quickFeeAmountMessage")->text(),
                 QStringLiteral("Amount is required"));
        QVERIFY(f.dialog("collectStudentFee"));
        // More than the 1200 due, so the balance in the expected request is 0.0 and not -300.
        typeInto(amount, "1500");
        f.choose("quickFeeMode", "UPI / QR");
        typeInto(d->findChild<QLineEdit*>("quickFeeNote"), " ref 9 ");
        f.server().enqueue("POST", "/fees/collect",
                           ScriptedResponse::json(422, Json{{"message", "Fees closed"}}));
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!d->isBusy());
        QVERIFY(f.dialog("collectStudentFee"));
        // Read now, because bodyOf() gives the second request's body once the payment has been
        // sent again.
        Json first = Json::parse(bodyOf(f.server(), "POST", "/fees/collect").toStdString());
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectStudentFee"));
        QCOMPARE(f.toast(), QStringLiteral("Payment of ₹1500 recorded for Eskil Torvan via UPI / QR!"));
        Json second = Json::parse(bodyOf(f.server(), "POST", "/fees/collect").toStdString());
        // Each attempt gets its own receipt number, also when the one before was refused. As it
        // cannot be foretold, it is removed before the rest is compared.
        QVERIFY(first["receipt_number"] != second["receipt_number"]);
        second.erase("receipt_number");
        QVERIFY(second ==
                Json::parse(R"({"student_admission_no":"A-1","student_name":"Eskil Torvan","amount":1500.0,
            "due_amount":1200.0,"paid_amount":1500.0,"balance_amount":0.0,"payment_mode":"UPI / QR",
            "fee_type":"Tuition Fee","remarks":"ref 9","student_id":1})"));
    }

    // Money is whole paise: more decimals are refused under the field; the notice names the amount sent.
    void quickFeeTakesAtMostTwoDecimals() {
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "collectFee");
        AppModalDialog* d = f.dialog("collectStudentFee");
        QVERIFY(d);
        auto* amount = d->findChild<QLineEdit*>("quickFeeAmount");
        // One decimal too many. The amount must be refused as it stands and not quietly rounded to
        // 0.11 or 0.10.
        typeInto(amount, "0.105");
        f.server().clear();
        confirm(d);
        QCOMPARE(d->findChild<QLabel*>("quickFeeAmountMessage")->text(), MoneyInput::decimalsMessage());
        QVERIFY(f.dialog("collectStudentFee"));
        QVERIFY(changesSent(f.server()).isEmpty());
        typeInto(amount, "0.10");
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectStudentFee"));
        QCOMPARE(f.toast(), QStringLiteral("Payment of ₹0.1 recorded for Eskil Torvan via Cash!"));
        const Json sent = Json::parse(bodyOf(f.server(), "POST", "/fees/collect").toStdString());
        QCOMPARE(sent["amount"].get<double>(), 0.1);
        // The balance is the due less the amount, 1200 - 0.1 = 1199.9, without stray digits from
        // floating-point arithmetic.
        QCOMPARE(sent["balance_amount"].get<double>(), 1199.9);
    }

    // An amount no reader takes is told under the field and nothing is sent.
    void quickFeeRefusesUnreadableAmounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QString amount = QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50");
        // An ordinary number parser reads "1e3" as 1000. It is refused so that a slip of the
        // keyboard cannot become a large payment.
        QTest::newRow("exponent") << "1e3" << amount;
        QTest::newRow("huge exponent") << "1e300" << amount;
        QTest::newRow("seventeen nines")
            << "99999999999999999" << QStringLiteral("Enter an amount of at most ₹99,99,99,99,999.99");
        // Two digits after a comma could be meant as paise, while dropping the comma would make it
        // 1250. The message explains the comma instead of guessing.
        QTest::newRow("decimal comma")
            << "12,50"
            << QStringLiteral("Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)");
        QTest::newRow("words") << "ten" << QStringLiteral("Enter valid amount > 0");
    }
    void quickFeeRefusesUnreadableAmounts() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "collectFee");
        AppModalDialog* d = f.dialog("collectStudentFee");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("quickFeeAmount"), text);
        f.server().clear();
        confirm(d);
        QCOMPARE(d->findChild<QLabel*>("quickFeeAmountMessage")->text(), error);
        QVERIFY(f.dialog("collectStudentFee"));
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // The due the dialog proposes is rounded to the paisa, and the due sent is the one shown, never
    // the server's raw figure.
    void quickFeeSendsTheDueShown() {
        f.seedStudents(Json::parse(
            R"([{"id":5,"admission_number":"A-5","name":"Ira","pending_fee":0.09999999999990905}])"));
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "collectFee");
        AppModalDialog* d = f.dialog("collectStudentFee");
        QVERIFY(d);
        // 0.09999999999990905 rounds to 0.10. Proposing the raw figure would break the rule of two
        // decimals and make the dialog refuse its own proposal.
        QCOMPARE(d->findChild<QLineEdit*>("quickFeeAmount")->text(), QStringLiteral("0.10"));
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!f.dialog("collectStudentFee"));
        const QByteArray body = bodyOf(f.server(), "POST", "/fees/collect");
        // The due goes out as 0.1 and the balance as exactly 0.0. A due taken from the raw figure
        // would show its long tail of digits in this text.
        QVERIFY2(body.contains(R"("amount":0.1,"due_amount":0.1,"paid_amount":0.1,"balance_amount":0.0)"),
                 body.constData());
    }

    void quickFeeNeedsAStudentToCharge() {
        // The pending fee makes the row offer "Collect Fee", but the record has neither an id nor
        // an admission number. The click must end in an error notice instead of a dialog whose
        // payment belongs to nobody.
        f.seedStudents(Json::parse(R"([{"name":"Nobody","pending_fee":10}])"));
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "collectFee");
        QVERIFY(!f.dialog("collectStudentFee"));
        QVERIFY(f.toastIsError());
    }

    void profile() {
        QVERIFY(f.open());
        clickNamed(f.table(), 0, kActionsCol, "view");
        AppModalDialog* d = f.dialog("studentProfile");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), QStringLiteral("Eskil Torvan"));
        // The section stands in brackets after the class, and the name in the title is put
        // together from the first and last name.
        QCOMPARE(d->findChild<QLabel*>("profileLine")->text(), QStringLiteral("Class 5 (A) • Roll: 4"));
    }

    void exportCopiesTheListedRows() {
        QVERIFY(f.open());
        // Every admission number contains "a-", so this search is active without removing a row.
        // The class filter then leaves A-1 and A-3, at positions 0 and 2 of the roster.
        typeInto(f.table()->searchBox(), "a-");
        f.choose("studentsClassFilter", "Class 5");
        QTest::mouseClick(f.find<QPushButton>("studentsExportCsv"), Qt::LeftButton);
        AppModalDialog* d = f.dialog("studentsCsvExport");
        QVERIFY(d);
        const Json list = roster();
        // The expected text comes from the same builder the app has, so this test covers which
        // rows are exported and their order, not the CSV format. The pointers refer into the local
        // list, which has to outlive the call.
        const QString expected = StudentDirectoryCsv::build({&list[0], &list[2]});
        // The text is on the clipboard as soon as the dialog is open; nothing has been confirmed.
        QCOMPARE(QApplication::clipboard()->text(), expected);
        QCOMPARE(d->subtitleLabel()->text(), StudentDirectoryCsv::subtitle(2));
    }
};

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so the generated meta-object code is included after it; without that the test slots would
// not link.
QTEST_MAIN(StudentsScreenTest)
#include "tst_students_screen.moc"
