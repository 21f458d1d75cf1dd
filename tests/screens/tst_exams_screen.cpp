/*
 * Drives the examination pages as a user would, by clicks and typed keys, and checks three things
 * against each other: what the widgets show, what the screen state holds and which requests reach
 * a scripted server. A test seeds lists and scripts answers first, then opens a page, because the
 * page asks for its data as soon as it is opened. After that it waits with the QTRY macros, since
 * answers arrive through the event loop. One fixture object is shared by the tests and rebuilt
 * around each of them, so nothing seeded in one carries over into the next.
 */
#include "core/exams/ExamsRules.h"
#include "core/json/Record.h"
#include "core/result/OutcomeText.h"
#include "core/storage/CacheKeys.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/ExamsStore.h"
#include "screens/exams/ExamEntryGrid.h"
#include "screens/exams/ExamResultsPage.h"
#include "screens/exams/ExamSchedulePage.h"
#include "screens/exams/ExamsFilter.h"
#include "screens/exams/ExamsListPage.h"
#include "screens/exams/ExamsScreen.h"
#include "screens/exams/MarksEntryPage.h"
#include "screens/exams/MarksheetsPage.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"
#include "support/Waits.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/ChoiceRow.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/frame/PlaceholderPage.h"
#include "widgets/frame/SubPage.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/CellPainter.h"
#include "widgets/table/ErpTableBody.h"
#include "widgets/table/ErpTableModel.h"

#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QtCore/qfloat16.h>

#include <QCoroTask>

using namespace ScreenDrivers;

namespace {

// Adds the examination endpoints to the common screen fixture. The plain lists (exams, classes,
// sections, subjects, students) are served by the list server and changed with seed(), while views
// such as a timetable, a marks grid or results are scripted per path with answer().
struct Fixture : ScreenFixture<ExamsScreen> {
    // Tears down before building, so a second call starts from nothing. A failed sign-in is
    // reported as false, which init() turns into a failed test instead of letting the test run on
    // a half-built fixture.
    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        // Requests that no test scripts get status 200 with an empty data array. A test therefore
        // scripts just the paths it is about, and a page that asks for something else still
        // receives a well-formed answer.
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        // Each collection pairs a server path with the cache key its list is stored under. Tests
        // name the path when they seed, so a path missing here cannot be seeded as a list.
        lists = std::make_unique<ListServer>(
            server(),
            ListServer::Collections{{QStringLiteral("/exams"), CacheKeys::examsList},
                                    {QStringLiteral("/academics/classes"), CacheKeys::academicsClasses},
                                    {QStringLiteral("/academics/sections"), CacheKeys::academicsSections},
                                    {QStringLiteral("/academics/subjects"), CacheKeys::academicsSubjects},
                                    {QStringLiteral("/students"), CacheKeys::studentsList}});
        return true;
    }
    // Seeds an exam, two classes and their subjects.
    void
    seedSchool(const Json& exams = Json::parse(
                   R"([{"id":5,"name":"Term One","exam_code":"T1","exam_type":"Term Exam","status":"Ongoing",
                             "classes":[10,11],"start_date":"2026-10-01"},
                            {"id":6,"name":"Unit Test","exam_code":"UT","status":"Upcoming","classes":[10]}])")) {
        // The ids are chosen to make defaults visible: exam 5 covers classes 10 and 11, exam 6
        // covers class 10 alone, and both subjects belong to class 10. Tests that choose nothing
        // expect the first of each, that is exam 5, class 10 and subject 7. The class and subject
        // lists are overwritten on each call, so a test with its own long list must seed it after
        // calling this.
        lists->seed(QStringLiteral("/exams"), exams);
        lists->seed(QStringLiteral("/academics/classes"),
                    Json::parse(R"([{"id":10,"class_name":"Class 5"},{"id":11,"class_name":"Class 6"}])"));
        lists->seed(QStringLiteral("/academics/subjects"),
                    Json::parse(R"([{"id":7,"subject_name":"Maths","class_id":10,"format":"Theory"},
                                    {"id":8,"subject_name":"Science","class_id":10,"format":"Both"}])"));
    }
    // The condition handed to openScreen holds once a GET of the exam list has been recorded. That
    // proves the request went out, not that its answer is on the page, so a caller still waits for
    // rows, cells or a message before it reads them.
    bool open(const QString& subpage, int width = 1280, int height = 860) {
        return openScreen(subpage, width, height,
                          [this] { return !server().requests("GET", QStringLiteral("/exams")).isEmpty(); });
    }
    // Held answers wait until the test releases them.
    void answer(const QString& path, const Json& body, bool held = false) {
        // The body is wrapped as {"data": body}, the envelope the pages read, so callers pass the
        // bare view. Calling again for the same path scripts what later requests receive; a
        // request already held keeps the answer it was given.
        const ScriptedResponse response = ScriptedResponse::json(200, Json{{"data", body}});
        server().on("GET", path, held ? ScriptedResponse::heldUntilReleased(response) : response);
    }
};

Json marksView() {
    // Student 21 has stored marks and a single name; student 22 has neither, which covers blank
    // marks and a name put together from two parts ("Ravi K"). The limits are 80 for theory and 20
    // for practical, so 85 in theory is refused and 45.5 accepted. Stored marks are keyed by the
    // student id as text.
    return Json::parse(R"({"students":[{"id":21,"name":"Asha","roll_number":"1"},
                                       {"id":22,"first_name":"Ravi","last_name":"K"}],
                           "existing_marks":{"21":{"student_id":21,"theory_marks":40,"remarks":"ok"}},
                           "criteria":{"full_marks":100,"passing_marks":33,"theory_max_marks":80,
                                       "practical_max_marks":20,"has_practical":true}})");
}

// A page with a grid of any length makes fewer widgets than this.
constexpr qsizetype kGridPageWidgets = 400;

// A grid cell's text as the view shows it.
QString shown(const QModelIndex& index) {
    // Reads the display role. An invalid index yields an empty string, so a missing cell makes the
    // comparison fail instead of crashing the test.
    return index.data().toString();
}

// A click in the middle of a grid cell.
void clickCell(ExamEntryGrid* grid, const QModelIndex& index) {
    // The scroll has to come first: visualRect gives viewport coordinates, and a row far down a
    // grid of 20,000 would otherwise lie outside the viewport where the click cannot land. The
    // event goes to the viewport because that is the widget in which an item view receives its
    // mouse input.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Replaces the text of a grid cell by typing into the field the grid opens over it.
void retype(QLineEdit* field, const QString& text) {
    // A failed QVERIFY returns from this helper alone. The test is marked as failed, but the
    // caller carries on with its next line, so follow-up failures after a null field are a
    // consequence and not a second cause.
    QVERIFY(field);
    // Real key events are used instead of setText because a QLineEdit emits textEdited for typed
    // input only. With an empty text the Delete key still clears the field, which is how a mark is
    // emptied in typedMarkMustBeNumber.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

} // namespace

// Qt Test calls each private slot as a test, with init() before and cleanup() after it, once per
// data row where a _data slot exists. Slots ending in _data only fill the table for the slot of
// the same name.
class ExamsScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private:
    // The school, and exam 5's timetable over two classes, the first chosen, with one subject.
    void seedTimetableOfTwoClasses() {
        // Declared outside the slots section, so Qt Test does not run it as a test of its own. The
        // answer names class 10 as the selected one, which is what the pill tests rely on when
        // they expect that pill to be marked and the pill of class 11 not to be.
        f.seedSchool();
        f.answer(QStringLiteral("/exams/5/schedule"),
                 Json::parse(R"({"selected_class":{"id":10,"class_name":"Class 5"},
                                 "classes":[{"id":10,"class_name":"Class 5"},{"id":11,"class_name":"Class 6"}],
                                 "subjects":[{"id":7,"subject_name":"Maths","format":"Theory"}]})"));
    }

private Q_SLOTS:
    // When this check fails, Qt Test skips the body of the test, so no test starts with an
    // unusable server or session.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    void pagesOpen_data() {
        // The columns are declared by the fixture, so the rows below must stream their values in
        // exactly that order. The test itself fetches just the key; the remaining values describe
        // what the opened page has to show.
        f.pageColumns();
        QTest::newRow("list") << "list"
                              << "list"
                              << "Examinations & Marksheets" << QStringList{"New Examination"};
        QTest::newRow("schedule") << "schedule"
                                  << "schedule"
                                  << "Timetable & Max Marks" << QStringList();
        QTest::newRow("marks") << "marks"
                               << "marks"
                               << "Offline Marks Entry" << QStringList{"Exam List", "View Results"};
        QTest::newRow("results") << "results"
                                 << "results"
                                 << "Results & Performance Analytics"
                                 << QStringList{"Exam List", "Class Marksheets"};
        // The layout button carries the name of the chosen class. "Class 5" is what seedSchool
        // calls class 10, the first class of the first exam, so changing the seeded names or their
        // order changes this row too.
        QTest::newRow("marksheets") << "marksheets"
                                    << "marksheets"
                                    << "Student Marksheet Generation"
                                    << QStringList{"Customize Class 5 Layout", "Bulk Print Marksheets"};
        QTest::newRow("designer") << "designer"
                                  << "designer"
                                  << "Marksheet Templates"
                                  << QStringList{"designerBadge", "Back to Marksheets", "Reload Page"};
    }
    void pagesOpen() {
        QFETCH(QString, key);
        f.seedSchool();
        QVERIFY(f.open(key));
        f.verifyPage(f.screen->currentPage());
        // The timetable has no pill; the others have one each.
        QCOMPARE(f.screen->pill(QStringLiteral("schedule")) == nullptr, true);
        QVERIFY(f.screen->pill(QStringLiteral("marksheets")));
    }

    // The parts of a page's body stand in their order under the header, each inside its own card.
    void bodyPartsInOrder_data() {
        // The order column holds object names from top to bottom, and the inside column holds
        // pairs such as "resultsExam>resultsFilters", read as the part first and then the card
        // that must contain it. A new part of a page is covered by adding its name at the right
        // place in these lists.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("inside"); // "part>card"
        QTest::newRow("results") << "results"
                                 << QStringList{"resultsFilters", "resultsToolbar", "resultsMessage",
                                                "resultsCards", "resultsTable"}
                                 << QStringList{"resultsExam>resultsFilters", "resultsSection>resultsFilters",
                                                "resultsPublished>resultsToolbar",
                                                "resultsCompute>resultsToolbar", "kpiCard>resultsCards"};
        QTest::newRow("marksheets") << "marksheets"
                                    << QStringList{"marksheetsFilters",    "marksheetsNoExams",
                                                   "marksheetsChoose",     "marksheetsLoading",
                                                   "marksheetsNoStudents", "marksheetsRoster"}
                                    << QStringList{"marksheetsExam>marksheetsFilters",
                                                   "marksheetsSection>marksheetsFilters",
                                                   "marksheetsCreateExam>marksheetsNoExams",
                                                   "marksheetsNoStudentsText>marksheetsNoStudents",
                                                   "marksheetsTitle>marksheetsRoster",
                                                   "marksheetsTable>marksheetsRoster"};
    }
    void bodyPartsInOrder() {
        QFETCH(QString, key);
        QFETCH(QStringList, order);
        QFETCH(QStringList, inside);
        f.seedSchool();
        QVERIFY(f.open(key));
        SubPage* page = f.screen->currentPage();
        QVERIFY(page);
        QWidget* body = nullptr;
        // Starting at -1 also catches a part that is a child widget but was never put into the
        // layout: indexOf returns -1 for it, and -1 is not greater than -1 or than any earlier
        // position.
        int previous = -1;
        for (const QString& name : order) {
            auto* part = page->findChild<QWidget*>(name);
            QVERIFY2(part, qPrintable(name));
            if (!body)
                body = part->parentWidget();
            // The first part found defines the body, and the parts after it must share that
            // parent. Without this the layout positions compared next could come from different
            // layouts and would say nothing about the order on the page.
            QCOMPARE(part->parentWidget(), body);
            const int at = body->layout()->indexOf(part);
            QVERIFY2(at > previous, qPrintable(name));
            previous = at;
        }
        // The body has to be a direct child of the page, since the next check looks both it and
        // the header up in the page's own layout.
        QCOMPARE(body->parentWidget(), page);
        QVERIFY(page->layout()->indexOf(page->header()) < page->layout()->indexOf(body));
        for (const QString& pair : inside) {
            const QStringList names = pair.split(u'>');
            // The card is looked up from the page and the part from the card. Because findChild
            // searches recursively, the part may sit several levels down in the card, but it is
            // not found if it stands beside the card.
            auto* card = page->findChild<QWidget*>(names[1]);
            QVERIFY2(card, qPrintable(names[1]));
            auto* part = card->findChild<QWidget*>(names[0]);
            QVERIFY2(part, qPrintable(pair));
        }
    }

    // Edit and delete act on the row's own record whatever the search shows.
    void searchAndRowActionsUseTheRecord() {
        f.seedSchool();
        QVERIFY(f.open(QStringLiteral("list")));
        auto* page = f.page<ExamsListPage>();
        QVERIFY(page);
        QTRY_COMPARE(page->table()->rowCount(), 2);
        // Among the seeded values only the code "UT" of exam 6 contains these letters, and it does
        // so in upper case. A single row left over therefore shows that the search covers the exam
        // code and ignores case.
        retype(page->table()->searchBox(), QStringLiteral("ut"));
        QTRY_COMPARE(page->table()->rowCount(), 1);
        QCOMPARE(page->table()->countLabel(), QStringLiteral("1 Exam"));
        // With the search active, exam 6 stands in row 0, the place exam 5 has in the unfiltered
        // list. An action that used the row number on the full list would send DELETE /exams/5,
        // which the last check would expose.
        clickNamed(page->table(), 0, 6, QStringLiteral("delete"));
        AppModalDialog* d = f.dialog(QStringLiteral("deleteExam"));
        QVERIFY(d);
        // Emptying the record of requests just before confirming ties the DELETE that is found
        // afterwards to the confirmation and not to anything sent earlier.
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(changesSent(f.server()).contains(QStringLiteral("DELETE /exams/6")));
    }

    // A long examination name is cut short (whole in its tooltip) so that a screen beside the
    // sidebar of a 1280 px window shows every column without scrolling sideways; the exam code
    // under it stays whole, and a wide screen shows the name whole too.
    void directoryColumnsFitBesideALongName_data() {
        // The widths are those of the screen, not of the window: both are the window's width less
        // 260 px, so 1280 gives 1020 and 1920 gives 1660.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("nameCut");
        QTest::newRow("1280 px window") << 1020 << true;
        QTest::newRow("1920 px window") << 1660 << false;
    }
    void directoryColumnsFitBesideALongName() {
        QFETCH(int, width);
        QFETCH(bool, nameCut);
        const QString name = QStringLiteral("Half Yearly Examination of the Senior Secondary Classes");
        // The name is spliced into the JSON text as it is, which works because it contains no
        // quotes or backslashes. The other values are long as well, so the name competes for room
        // with a long code, two dates and a four-digit marks count.
        f.seedSchool(
            Json::parse(R"([{"id":5,"name":")" + name.toStdString() + R"(","exam_code":"HY-2026-SENIOR",
            "exam_type":"Term Exam","status":"Upcoming","start_date":"2026-10-01","end_date":"2026-10-14",
            "classes":[10,11],"marks_count":1250}])"));
        QVERIFY(f.open(QStringLiteral("list"), width));
        AppErpTable* table = f.page<ExamsListPage>()->table();
        QTRY_VERIFY(table->isVisible() && table->rowCount() == 1);
        // No column may be hidden to make the rest fit. Together with the hidden horizontal bar
        // this leaves cutting the name as the way the table gains room.
        QCOMPARE(table->visibleColumnIndices().size(), table->columns().size());
        auto* body = table->findChild<ErpTableBody*>();
        QVERIFY(!body->horizontalBar()->isVisible());
        const ErpTablePane::Slot last = body->contentPane()->slots().back();
        // The right edge of the last column must lie inside the content pane. Half a pixel of
        // tolerance keeps fractional positions from failing the comparison.
        QVERIFY(last.x + last.width <= body->contentPane()->width() + 0.5);
        const AppTableCell nameCell = cell(table, 0, 0);
        // The layout is computed with the painter's own function from the real cell rectangle,
        // column alignment and icon size, so the test reads which text was cut instead of guessing
        // it from pixels. Item 0 is the name and item 1 the code beneath it.
        const CellPainter::Layout placed = CellPainter::layout(nameCell, table->cellRect(0, 0),
                                                               table->columns()[0].alignment, body->iconPx());
        QCOMPARE(placed.items.size(), std::size_t(2));
        QCOMPARE(placed.items[0].elided, nameCut);
        QCOMPARE(placed.items[1].shown, QStringLiteral("HY-2026-SENIOR"));
        QVERIFY(!placed.items[1].elided);
        // A cut text offers its whole text as its tooltip.
        QCOMPARE(placed.items[0].item->text, name);
    }

    void createSendsBodyAndOpensTimetable() {
        f.seedSchool();
        QVERIFY(f.open(QStringLiteral("list")));
        auto* page = f.page<ExamsListPage>();
        QTest::mouseClick(page->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog(QStringLiteral("createExam"));
        QVERIFY(d);
        // A blank name keeps the dialog open with the field's message.
        f.server().clear();
        // Confirming with the blank name must leave the dialog open and send nothing. The same
        // dialog is then used again, which also shows that a refused confirmation does not spoil
        // the next one.
        confirm(d);
        QVERIFY(f.dialog(QStringLiteral("createExam")));
        QVERIFY(changesSent(f.server()).isEmpty());
        // The blanks around the name are typed on purpose: "  Finals " has to reach the server as
        // "Finals".
        retype(d->findChild<QLineEdit*>(QStringLiteral("examNameField")), QStringLiteral("  Finals "));
        confirm(d);
        QTRY_VERIFY(!f.dialog(QStringLiteral("createExam")));
        const QByteArray body = bodyOf(f.server(), "POST", QStringLiteral("/exams"));
        // Lists of strings compare element by element, so this pins the order of the fields as
        // well as their presence. Adding, dropping or moving a field in the create request means
        // changing this line.
        QCOMPARE(keysOf(body), (QStringList{"name", "exam_code", "exam_type", "start_date", "end_date",
                                            "classes", "status", "marks_count", "description"}));
        const Json sent = Json::parse(body.toStdString());
        QCOMPARE(sent["name"], Json("Finals"));
        // Nothing was chosen in the dialog except the name. A new exam therefore starts with both
        // seeded classes, and a date left empty goes out as null and not as an empty string.
        QCOMPARE(sent["classes"], Json::parse("[10,11]"));
        QVERIFY(sent["start_date"].is_null());
        // The create must carry an idempotency key, the header by which a server can recognise a
        // repeated POST and avoid creating the record twice.
        QVERIFY(!f.server()
                     .requests("POST", QStringLiteral("/exams"))
                     .first()
                     .header("Idempotency-Key")
                     .isEmpty());
        // Success leads on to the timetable of the exam just created. Its id is 100, which is
        // neither of the seeded ids 5 and 6, so the page cannot have fallen back to the first exam
        // of the list.
        QTRY_COMPARE(f.screen->currentSubpage(), QStringLiteral("schedule"));
        QCOMPARE(f.screen->state().schedule.examId, std::optional<QString>(QStringLiteral("100")));
    }

    // A stored type or status the editor does not list goes back as stored.
    void editKeepsUnlistedChoices() {
        // Each field here lies outside what the editor knows: the type and status, class 99, which
        // the store does not have, and an extra field. Confirming the dialog untouched must send
        // all of them back, otherwise merely opening and saving an exam would lose data.
        f.seedSchool(Json::parse(R"([{"id":5,"name":"Mock","exam_type":"Mock Board","status":"Postponed",
                                     "classes":[10,99],"extra":"kept"}])"));
        QVERIFY(f.open(QStringLiteral("list")));
        auto* page = f.page<ExamsListPage>();
        QTRY_COMPARE(page->table()->rowCount(), 1);
        AppModalDialog* d = page->showEditDialog(page->table()->record(0));
        QVERIFY(d);
        f.server().clear();
        confirm(d);
        QTRY_VERIFY(!bodyOf(f.server(), "PUT", QStringLiteral("/exams/5")).isEmpty());
        const Json sent = Json::parse(bodyOf(f.server(), "PUT", QStringLiteral("/exams/5")).toStdString());
        QCOMPARE(sent["exam_type"], Json("Mock Board"));
        QCOMPARE(sent["status"], Json("Postponed"));
        QCOMPARE(sent["classes"], Json::parse("[10,99]"));
        QCOMPARE(sent["extra"], Json("kept"));
    }

    // An exam's "mark sheets" action opens the roster on that exam, also when the roster was still
    // loading another exam: that late answer does not take the page back.
    void marksheetsActionOpensThatExamsRoster() {
        f.seedSchool();
        // The student's id is built from the exam (25 for exam 5, 26 for exam 6) and the names
        // differ as well, so the rows on the page tell which of the two answers was used.
        const auto roster = [](int exam, const char* student) {
            return ScriptedResponse::json(
                200, Json{{"data",
                           {{"students", Json::array({{{"id", 20 + exam}, {"name", student}}})},
                            {"selected_exam", {{"id", exam}}},
                            {"selected_class", {{"id", 10}}}}}});
        };
        // The answers are taken in the order they are queued here. The first roster request gets
        // the held one for exam 5, the second gets the one for exam 6 at once; swapping these
        // calls would remove the late answer that the test is about.
        f.lists->answerNext("GET", QStringLiteral("/exams/marksheets"),
                            ScriptedResponse::heldUntilReleased(roster(5, "Asha")));
        f.lists->answerNext("GET", QStringLiteral("/exams/marksheets"), roster(6, "Ravi"));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        // The switch to the list must not happen before the first roster request has reached the
        // server, or there would be no load under way to be overtaken.
        QTRY_COMPARE(f.server().heldCount(), 1);
        const RecordedRequest first = f.server().requests("GET", QStringLiteral("/exams/marksheets")).first();
        QCOMPARE(first.queryValue(QStringLiteral("exam_id")), QStringLiteral("5"));
        QCOMPARE(first.queryValue(QStringLiteral("class_id")), QStringLiteral("10"));

        f.screen->showSubpage(QStringLiteral("list"));
        QTRY_VERIFY(f.page<ExamsListPage>());
        AppErpTable* exams = f.page<ExamsListPage>()->table();
        QTRY_COMPARE(exams->rowCount(), 2);
        // Confirms which exam stands in row 1 before its action is clicked, so a change in sort
        // order shows up here and not as a puzzling failure further down.
        QCOMPARE(Record::text(exams->record(1), "name", QString()), QStringLiteral("Unit Test"));
        clickNamed(exams, 1, 6, QStringLiteral("marksheets"));
        QTRY_VERIFY(f.page<MarksheetsPage>());
        // The roster asks again once the answer on its way is in, and drops that answer.
        QCOMPARE(f.server().requests("GET", QStringLiteral("/exams/marksheets")).size(), 1);
        f.server().releaseHeld();

        const auto& state = f.screen->state().marksheets;
        // Releasing the held answer is what lets the page ask again. The new request has to name
        // exam 6, while the class stays 10 because both exams include it.
        QTRY_COMPARE(f.server().requests("GET", QStringLiteral("/exams/marksheets")).size(), 2);
        const RecordedRequest asked = f.server().requests("GET", QStringLiteral("/exams/marksheets")).last();
        QCOMPARE(asked.queryValue(QStringLiteral("exam_id")), QStringLiteral("6"));
        QCOMPARE(asked.queryValue(QStringLiteral("class_id")), QStringLiteral("10"));
        // Both conditions are needed: a view alone could still be an old one during a load, and a
        // finished load alone could have failed without a view.
        QTRY_VERIFY(!state.loading && state.view);
        QCOMPARE(state.examId, Json(6));
        QCOMPARE(f.text(QStringLiteral("marksheetsTitle")), QStringLiteral("Class 5 — Unit Test"));
        auto* table = f.find<AppErpTable>(QStringLiteral("marksheetsTable"));
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(Record::text(table->record(0), "name", QString()), QStringLiteral("Ravi"));
        QCOMPARE(f.find<JsonComboBox>(QStringLiteral("marksheetsExam"))->currentValue(), Json(6));
        // Still two requests after the page has settled, so the dropped answer did not set off a
        // third load.
        QCOMPARE(f.server().requests("GET", QStringLiteral("/exams/marksheets")).size(), 2);
    }

    // Samples are shown, never chosen by default for a write, and refused with a message.
    void samplesAreNeverWritten() {
        QVERIFY(f.open(QStringLiteral("list")));
        auto* page = f.page<ExamsListPage>();
        // Nothing is seeded, so the store offers its four sample exams in place of the empty list.
        // The rows are there to look at, and the calls below try to change one of them.
        QTRY_COMPARE(page->table()->rowCount(), 4);
        f.server().clear();
        // Both calls return nothing to confirm, and the reason appears as a toast. Calling the
        // page's methods directly tests the refusal itself, whether or not a row offers a button
        // for it.
        QVERIFY(!page->confirmDelete(page->table()->record(0)));
        QCOMPARE(f.toast(), ExamsStore::sampleExamText);
        QVERIFY(!page->showEditDialog(page->table()->record(0)));
        f.screen->showSubpage(QStringLiteral("marks"));
        QTRY_VERIFY(f.page<MarksEntryPage>());
        // The samples are listed at this moment, yet neither this page nor the timetable may take
        // the first of them by default, as they do with real exams. Otherwise the next save would
        // be aimed at an exam the school does not have.
        QVERIFY(!f.screen->state().marks.examId.has_value());
        f.screen->showSubpage(QStringLiteral("schedule"));
        QVERIFY(!f.screen->state().schedule.examId.has_value());
        // Chosen on purpose, a sample's timetable shows but is not saved.
        page = nullptr;
        // The record was cleared after the list had loaded, so this covers the refused delete, the
        // refused edit and both page changes.
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    // The results page built before it is shown paints its filters first: its cards and table are
    // made after that frame, the page saying it is loading meanwhile; then they stand filled.
    void resultsLowerPartsFollowTheFirstFrame() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/results"),
                 Json::parse(R"({"results":[{"student":{"id":21,"name":"Asha"},"percentage":70}]})"));
        // The screen is built by hand instead of through open(), because open() also shows the
        // window. Only in this way can the page be examined after it is built and before its first
        // frame.
        f.screen = new ExamsScreen(f.signedIn.context(), QStringLiteral("results"), f.newWindow());
        auto* page = f.page<ExamResultsPage>();
        QVERIFY(page);
        // Neither the table nor the cards may exist yet, not even hidden. Code that uses the page
        // early has to cope with table() returning null.
        QVERIFY(!page->table());
        QVERIFY(!page->findChild<QWidget*>(QStringLiteral("resultsCards")));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("resultsMessage"))->text(),
                 QStringLiteral("Loading results & performance analytics..."));
        QVERIFY(f.showInWindow(f.screen, 1280, 860));
        QTRY_VERIFY(page->table() && page->table()->isVisible());
        QTRY_COMPARE(page->table()->rowCount(), 1);
        QVERIFY(page->findChild<QLabel*>(QStringLiteral("resultsMessage"))->isHidden());
        QVERIFY(f.find<QWidget>(QStringLiteral("resultsCards"))->isVisible());
        // Counting the tables guards against the delayed part being built twice, for example once
        // after the frame and again when the answer arrives.
        QCOMPARE(page->findChildren<AppErpTable*>(QStringLiteral("resultsTable")).size(), 1);
    }

    // A chosen exam that the list no longer holds (a sync removed it) is shown without a choice in
    // the switch; the page keeps working.
    void timetableExamNoLongerListed() {
        f.seedSchool();
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        auto* exams = page->findChild<JsonComboBox*>(QStringLiteral("scheduleExamSwitch"));
        QVERIFY(exams);
        QTRY_COMPARE(exams->count(), 2);
        // Writing the id into the state stands in for a sync that removed the chosen exam. The
        // list itself still holds exams 5 and 6, so 99 matches no entry.
        f.screen->state().schedule.examId = QStringLiteral("99");
        page->reload();
        // The unknown exam is neither added to the switch nor replaced in the state by a listed
        // one. A reload may not silently move the user to another exam's timetable; selecting exam
        // 6 afterwards shows that the switch still works.
        QCOMPARE(exams->count(), 2);
        QCOMPARE(f.screen->state().schedule.examId, std::optional<QString>(QStringLiteral("99")));
        QVERIFY(exams->selectValue(Json(6)));
        QCOMPARE(exams->currentText(), QStringLiteral("Unit Test"));
    }

    // Opened from another page of a shown screen, the timetable's class pills follow its first frame,
    // the chosen one marked.
    void timetableClassPillsFollowTheFirstFrame() {
        seedTimetableOfTwoClasses();
        QVERIFY(f.open(QStringLiteral("list")));
        // setSubpage is followed by checks that do not run the event loop, so the page is seen as
        // it stands before its first frame. The QTRY macro below is what lets events through and
        // the pills appear.
        f.screen->setSubpage(QStringLiteral("schedule"));
        auto* page = f.page<ExamSchedulePage>();
        QVERIFY(page);
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("scheduleClass_10")));
        QPushButton* chosen = nullptr;
        // The assignment belongs inside the macro: the expression is evaluated again on each poll,
        // so chosen ends up pointing at the pill as soon as it exists.
        QTRY_VERIFY((chosen = page->findChild<QPushButton*>(QStringLiteral("scheduleClass_10"))) != nullptr);
        QTRY_VERIFY(chosen->isChecked());
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("scheduleClass_11")));
    }

    // The chosen class pill is filled indigo with white text; the save under the table saves too.
    void timetableClassPillAndBottomSave() {
        seedTimetableOfTwoClasses();
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        // The grid's cells come with the schedule answer, so waiting for one of them makes sure
        // the answer's classes are in place before the pills are examined.
        QTRY_VERIFY(page->cell(QStringLiteral("7"), QStringLiteral("full")).isValid());
        auto* chosen = page->findChild<QPushButton*>(QStringLiteral("scheduleClass_10"));
        auto* other = page->findChild<QPushButton*>(QStringLiteral("scheduleClass_11"));
        QVERIFY(chosen && other);
        QVERIFY(chosen->isChecked());
        QVERIFY(!other->isChecked());
        // The fill is sampled 8 px from the left edge at half height, a spot expected to show
        // plain background and no lettering. The same spot is read on both pills, indigo on the
        // chosen one and white on the other.
        const QImage image = chosen->grab().toImage();
        QCOMPARE(image.pixelColor(8, image.height() / 2).rgb(), QColor(AppColors::indigo600).rgb());
        QCOMPARE(other->grab().toImage().pixelColor(8, image.height() / 2).rgb(),
                 QColor(AppColors::white).rgb());
        QVERIFY(page->bottomSaveButton()->isVisible());
        QCOMPARE(page->bottomSaveButton()->text(), QStringLiteral("Save Configuration"));
        f.server().clear();
        QTest::mouseClick(page->bottomSaveButton(), Qt::LeftButton);
        // Waiting for the body of the POST proves that the lower button runs the real save for
        // exam 5, not just that it can be clicked.
        QTRY_VERIFY(!bodyOf(f.server(), "POST", QStringLiteral("/exams/5/schedule")).isEmpty());
    }

    // An exam of many classes named by id alone: too many for pills, so one drop-down whose entries
    // take their class's name from the store's list; an id the list lacks shows as "Class <id>";
    // the first class is chosen, and choosing another loads it.
    void timetableManyClassesNamedById() {
        constexpr int kCount = 5000;
        Json ids = Json::array();
        Json classes = Json::array();
        for (int i = 1; i <= kCount; ++i) {
            ids.push_back(i);
            classes.push_back(Json{{"id", i}, {"class_name", "Grade " + std::to_string(i)}});
        }
        // The exam names 5001 classes while the store knows 5000. The last id has no name to
        // borrow, so entry 5000 must read "Class 5001".
        ids.push_back(kCount + 1);
        f.lists->seed(
            QStringLiteral("/exams"),
            Json::array({Json{{"id", 5}, {"name", "Term One"}, {"status", "Ongoing"}, {"classes", ids}}}));
        f.lists->seed(QStringLiteral("/academics/classes"), classes);
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        // The drop-down is looked up afresh on each call, because it does not exist until the
        // classes are in and a stored pointer would miss that, or outlive a rebuilt widget.
        const auto list = [page] {
            return page->findChild<JsonComboBox*>(QStringLiteral("scheduleClassList"));
        };
        QTRY_VERIFY(list() && list()->count() == kCount + 1);
        QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("scheduleClass_1")));
        // Entries count from 0 and classes from 1, so entry 0 is "Grade 1" and entry 4999 is
        // "Grade 5000".
        QCOMPARE(list()->itemText(0), QStringLiteral("Grade 1"));
        QCOMPARE(list()->itemText(kCount - 1), QStringLiteral("Grade %1").arg(kCount));
        QCOMPARE(list()->itemText(kCount), QStringLiteral("Class %1").arg(kCount + 1));
        QCOMPARE(list()->currentIndex(), 0);

        // Another class chosen: the same one drop-down, showing it.
        JsonComboBox* shown = list();
        // Setting the index from code does not make a QComboBox emit activated, which is kept for
        // choices made by the user. The signal is therefore emitted by hand; without it the page
        // would not learn of a choice.
        shown->setCurrentIndex(kCount - 1);
        Q_EMIT shown->activated(kCount - 1);
        QCOMPARE(f.screen->state().schedule.classId, std::optional<QString>(QString::number(kCount)));
        QTRY_COMPARE(list()->currentText(), QStringLiteral("Grade %1").arg(kCount));
        // The same widget must survive the load that follows the choice, and there must be just
        // one. A drop-down rebuilt on each answer would lose focus and could pile up.
        QCOMPARE(list(), shown);
        QCOMPARE(page->findChildren<JsonComboBox*>(QStringLiteral("scheduleClassList")).size(), 1);
    }

    // Classes named by id take their names from the store's classes: the same list fetched again
    // keeps the choices, a renamed class shows its new name.
    void timetableClassNamesFollowTheStore() {
        f.seedSchool();
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        const auto pill = [page](const char* id) {
            return page->findChild<QPushButton*>(QStringLiteral("scheduleClass_") + QLatin1String(id));
        };
        // No timetable is scripted for this test, so the server's empty default answers and the
        // pills come from the exam's own class ids, with names taken from the store.
        QTRY_VERIFY(pill("10") && pill("11"));
        QCOMPARE(pill("10")->text(), QStringLiteral("Class 5"));
        // A QPointer turns null when its widget is deleted. It therefore tells a pill that was
        // kept from one that was destroyed and made again with the same text, which a comparison
        // of labels could not.
        QPointer<QPushButton> kept = pill("10");
        // waitFor runs the event loop until the fetch has completed, so the store holds the new
        // list before the page reloads. The first fetch brings the same classes, and the reload
        // after it must leave the pill alone.
        QCoro::waitFor(f.signedIn.sync().fetchAcademicsData());
        page->reload();
        QVERIFY(kept);
        QCOMPARE(pill("10"), kept.data());
        f.lists->seed(QStringLiteral("/academics/classes"),
                      Json::parse(R"([{"id":10,"class_name":"Class 5A"},{"id":11,"class_name":"Class 6"}])"));
        QCoro::waitFor(f.signedIn.sync().fetchAcademicsData());
        page->reload();
        // The pill is looked up again on each poll and kept is no longer used, since a changed
        // name may well lead to new widgets.
        QTRY_VERIFY(pill("10") && pill("10")->text() == QStringLiteral("Class 5A"));
    }

    // Up to a row's worth of classes the choice stays pills; one more makes it a drop-down.
    void timetableClassChoiceByCount_data() {
        QTest::addColumn<int>("count");
        // The two rows sit on either side of the limit, so a comparison that is off by one fails
        // in one of them. Taking the limit from ChoiceRow keeps the test right if that value
        // changes.
        QTest::newRow("pills") << ChoiceRow::pillLimit;
        QTest::newRow("drop-down") << ChoiceRow::pillLimit + 1;
    }
    void timetableClassChoiceByCount() {
        QFETCH(int, count);
        Json ids = Json::array();
        Json classes = Json::array();
        for (int i = 1; i <= count; ++i) {
            ids.push_back(i);
            classes.push_back(Json{{"id", i}, {"class_name", "Grade " + std::to_string(i)}});
        }
        f.lists->seed(
            QStringLiteral("/exams"),
            Json::array({Json{{"id", 5}, {"name", "Term One"}, {"status", "Ongoing"}, {"classes", ids}}}));
        f.lists->seed(QStringLiteral("/academics/classes"), classes);
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        const bool dropDown = count > ChoiceRow::pillLimit;
        // Waits for whichever form appears first and judges it only afterwards. Waiting for the
        // expected form alone would turn a wrong choice into a time-out that does not say what was
        // shown.
        QTRY_VERIFY(page->findChild<QPushButton*>(QStringLiteral("scheduleClass_1")) ||
                    page->findChild<JsonComboBox*>(QStringLiteral("scheduleClassList")));
        QCOMPARE(page->findChild<JsonComboBox*>(QStringLiteral("scheduleClassList")) != nullptr, dropDown);
        auto* last = page->findChild<QPushButton*>(QStringLiteral("scheduleClass_%1").arg(count));
        QCOMPARE(last != nullptr, !dropDown);
        if (!dropDown) {
            QVERIFY(page->findChild<QPushButton*>(QStringLiteral("scheduleClass_1"))->isChecked());
            last->click();
            // The state changes during the click itself and is read at once, while the mark on the
            // pill may follow later and is waited for.
            QCOMPARE(f.screen->state().schedule.classId, std::optional<QString>(QString::number(count)));
            QTRY_VERIFY(last->isChecked());
            QVERIFY(!page->findChild<QPushButton*>(QStringLiteral("scheduleClass_1"))->isChecked());
        }
    }

    void timetableLoadsChecksAndSaves() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/5/schedule"),
                 Json::parse(
                     R"({"exam":{"id":5,"name":"Term One"},"selected_class":{"id":10,"class_name":"Class 5"},
                                 "classes":[{"id":10,"class_name":"Class 5"}],
                                 "subjects":[{"id":7,"subject_name":"Maths","format":"Theory","full_marks":50},
                                             {"id":8,"subject_name":"Science","format":"Both"}],
                                 "existing_schedules":{"8":{"subject_id":8,"exam_date":"2026-10-02T00:00:00",
                                                            "room_number":"Hall 2"}}})"));
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        QTRY_VERIFY(page->cell(QStringLiteral("7"), QStringLiteral("full")).isValid());
        // No theory maximum is sent for either subject. Maths is theory only, so its maximum
        // equals its full marks of 50; Science has both parts and no figures at all, and starts at
        // 80.
        QCOMPARE(shown(page->cell(QStringLiteral("7"), QStringLiteral("theory"))), QStringLiteral("50"));
        QCOMPARE(shown(page->cell(QStringLiteral("8"), QStringLiteral("theory"))), QStringLiteral("80"));
        // The stored date carries a time, "2026-10-02T00:00:00", and the grid shows only its date
        // part.
        QCOMPARE(shown(page->cell(QStringLiteral("8"), QStringLiteral("date"))),
                 QStringLiteral("2026-10-02"));
        // Pass marks above full marks: the field's message, nothing sent, the field open again.
        const QModelIndex pass = page->cell(QStringLiteral("7"), QStringLiteral("pass"));
        // 60 is a valid number but exceeds the full marks of 50, so it fails the comparison
        // between the two fields. "abc" fails earlier as not being a number, and 17 passes both
        // checks.
        retype(page->openField(QStringLiteral("7"), QStringLiteral("pass")), QStringLiteral("60"));
        f.server().clear();
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Maths: Pass marks cannot be more than full marks."));
        QVERIFY(f.toastIsError());
        // The toast is waited for first. Only then does an empty list of changes mean that the
        // save ended without sending, and not that it had yet to send.
        QVERIFY(changesSent(f.server()).isEmpty());
        QCOMPARE(page->grid()->currentIndex(), pass);
        QVERIFY(page->grid()->openEditor());
        retype(page->openField(QStringLiteral("7"), QStringLiteral("pass")), QStringLiteral("abc"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Maths: Pass marks must be a number of 0 or more."));
        retype(page->openField(QStringLiteral("7"), QStringLiteral("pass")), QStringLiteral("17"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!bodyOf(f.server(), "POST", QStringLiteral("/exams/5/schedule")).isEmpty());
        const QByteArray body = bodyOf(f.server(), "POST", QStringLiteral("/exams/5/schedule"));
        QCOMPARE(keysOf(body), (QStringList{"class_id", "schedules"}));
        const Json sent = Json::parse(body.toStdString());
        QCOMPARE(sent["class_id"], Json(10));
        QCOMPARE(keysOf(sent["schedules"][0]),
                 (QStringList{"subject_id", "exam_date", "start_time", "end_time", "room_number",
                              "full_marks", "passing_marks", "theory_max_marks", "practical_max_marks"}));
        QCOMPARE(sent["schedules"][0]["passing_marks"], Json(17.0));
        // Science was never touched in the grid, yet its stored room goes out with the save. The
        // request carries all subjects of the timetable, so leaving an unchanged one out would
        // drop its values.
        QCOMPARE(sent["schedules"][1]["room_number"], Json("Hall 2"));
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Exam timetable and subject marks configuration saved successfully."));
    }

    // Offline, a timetable typed into the grid is queued and told as kept on this computer (never
    // as saved successfully), and what was typed stays in the grid.
    void timetableSavedOfflineIsQueued() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/5/schedule"),
                 Json::parse(
                     R"({"exam":{"id":5,"name":"Term One"},"selected_class":{"id":10,"class_name":"Class 5"},
                                 "classes":[{"id":10,"class_name":"Class 5"}],
                                 "subjects":[{"id":7,"subject_name":"Maths","format":"Theory","full_marks":50}]})"));
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        QTRY_VERIFY(page->cell(QStringLiteral("7"), QStringLiteral("room")).isValid());
        retype(page->openField(QStringLiteral("7"), QStringLiteral("room")), QStringLiteral("Hall 9"));
        // The network is cut only after the timetable has loaded and the room is typed. Cutting it
        // sooner would test opening the page offline, which is another path.
        f.cutNetwork();
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        // One entry in the queue is the evidence that the save was kept for later. The toast must
        // then use the text for queued work and must not look like an error.
        QTRY_COMPARE(f.signedIn.sync().queueCount(), 1);
        QTRY_COMPARE(f.toast(), OutcomeText::queuedText);
        QVERIFY(!f.toastIsError());
        QCOMPARE(shown(page->cell(QStringLiteral("7"), QStringLiteral("room"))), QStringLiteral("Hall 9"));
    }

    // A timetable of 20,000 subjects is one grid, not a widget per subject; the last subject is
    // reached through the grid and what is typed there is sent for that subject.
    void timetableAtScaleIsOneGrid() {
        // Ids run from 1001 to 21000, so the last row has id 21000 and stands at position 19999 of
        // the sent list. Keeping ids and positions apart exposes code that mixes them up.
        constexpr int kSubjects = 20000;
        f.seedSchool();
        Json subjects = Json::array();
        for (int i = 1; i <= kSubjects; ++i)
            subjects.push_back(Json{{"id", 1000 + i},
                                    {"subject_name", "Subject " + std::to_string(i)},
                                    {"format", "Theory"},
                                    {"full_marks", 100}});
        f.answer(QStringLiteral("/exams/5/schedule"),
                 Json{{"selected_class", {{"id", 10}, {"class_name", "Class 5"}}},
                      {"classes", Json::array({Json{{"id", 10}, {"class_name", "Class 5"}}})},
                      {"subjects", std::move(subjects)}});
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        const QString last = QString::number(1000 + kSubjects);
        QTRY_VERIFY(page->cell(last, QStringLiteral("room")).isValid());
        QCOMPARE(page->grid()->model()->rowCount(), kSubjects);
        // findChildren counts all descendants of the page. A single widget per subject would
        // already make 20,000, far above the limit; the count is repeated after editing because
        // opened fields must not pile up either.
        QVERIFY(page->findChildren<QWidget*>().size() < kGridPageWidgets);
        retype(page->openField(last, QStringLiteral("room")), QStringLiteral("Hall 9"));
        retype(page->openField(last, QStringLiteral("full")), QStringLiteral("60"));
        // Without a practical part the theory maximum follows the full marks.
        QCOMPARE(shown(page->cell(last, QStringLiteral("theory"))), QStringLiteral("60"));
        QVERIFY(page->findChildren<QWidget*>().size() < kGridPageWidgets);
        f.server().clear();
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!bodyOf(f.server(), "POST", QStringLiteral("/exams/5/schedule")).isEmpty());
        const Json sent =
            Json::parse(bodyOf(f.server(), "POST", QStringLiteral("/exams/5/schedule")).toStdString());
        // All 20,000 subjects are sent although one was edited. The first row's full marks of 100
        // show that typing in the last row changed no other.
        QCOMPARE(sent["schedules"].size(), size_t(kSubjects));
        const Json& row = sent["schedules"][kSubjects - 1];
        QCOMPARE(row["subject_id"], Json(1000 + kSubjects));
        QCOMPARE(row["room_number"], Json("Hall 9"));
        QCOMPARE(row["full_marks"], Json(60.0));
        QCOMPARE(row["theory_max_marks"], Json(60.0));
        QCOMPARE(sent["schedules"][0]["full_marks"], Json(100.0));
    }

    // An examination created offline has no server id: nothing is asked or sent for it.
    void localExamIsRefused() {
        // The id "loc_123" is text and not a server number. Turned into a number carelessly it
        // would become 0, hence the check below that no timetable was asked for under /exams/0.
        f.seedSchool(Json::parse(R"([{"id":"loc_123","name":"Draft"}])"));
        QVERIFY(f.open(QStringLiteral("schedule")));
        auto* page = f.page<ExamSchedulePage>();
        QTRY_COMPARE(f.text(QStringLiteral("scheduleMessage")),
                     QStringLiteral(
                         "This examination is not saved on the server yet. Sync it first, then try again."));
        QVERIFY(f.server().requests("GET", QStringLiteral("/exams/0/schedule")).isEmpty());
        f.server().clear();
        // save() and calculate() are called directly and awaited to their end. That bypasses the
        // state of any button, and it makes the empty list of changes conclusive instead of merely
        // early.
        QCoro::waitFor(page->save());
        QVERIFY(changesSent(f.server()).isEmpty());
        f.screen->showSubpage(QStringLiteral("results"));
        auto* results = f.page<ExamResultsPage>();
        QCoro::waitFor(results->calculate());
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    void marksLoadValidateAndSave() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/marks"), marksView());
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_VERIFY(page->cell(QStringLiteral("21"), QStringLiteral("theory")).isValid());
        // The stored mark is the whole number 40, and the grid shows marks with two decimals.
        QCOMPARE(shown(page->cell(QStringLiteral("21"), QStringLiteral("theory"))), QStringLiteral("40.00"));
        const RecordedRequest load = f.server().requests("GET", QStringLiteral("/exams/marks")).last();
        // Nothing was chosen by the user, so the request carries the defaults: the first exam, its
        // first class and the first subject of that class.
        QCOMPARE(load.queryValue("exam_id"), QStringLiteral("5"));
        QCOMPARE(load.queryValue("class_id"), QStringLiteral("10"));
        QCOMPARE(load.queryValue("subject_id"), QStringLiteral("7"));
        // Above the maximum: refused with the student's name; nothing sent.
        retype(page->openField(QStringLiteral("22"), QStringLiteral("theory")), QStringLiteral("85"));
        // The total is updated while the mark is still out of range: 85 plus an empty practical
        // mark shows 85.00. The cell is flagged as invalid at once, but the refusal comes with the
        // save.
        QCOMPARE(shown(page->cell(QStringLiteral("22"), QStringLiteral("total"))), QStringLiteral("85.00"));
        QVERIFY(page->cell(QStringLiteral("22"), QStringLiteral("theory"))
                    .data(ExamEntryModel::invalidRole)
                    .toBool());
        f.server().clear();
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toast(),
                     QStringLiteral("Ravi K: Theory marks (85.0) exceeds maximum allowed (80.0)."));
        QVERIFY(changesSent(f.server()).isEmpty());
        retype(page->openField(QStringLiteral("22"), QStringLiteral("theory")), QStringLiteral("45.5"));
        // One click on the absent cell is enough, without opening a field. It overrides the stored
        // 40: theory shows 0, the total shows ABS and the theory cell can no longer be edited.
        clickCell(page->grid(), page->cell(QStringLiteral("21"), QStringLiteral("absent")));
        QCOMPARE(shown(page->cell(QStringLiteral("21"), QStringLiteral("theory"))), QStringLiteral("0"));
        QCOMPARE(shown(page->cell(QStringLiteral("21"), QStringLiteral("total"))), QStringLiteral("ABS"));
        QVERIFY(!(page->cell(QStringLiteral("21"), QStringLiteral("theory")).flags() & Qt::ItemIsEditable));
        f.server().on("POST", QStringLiteral("/exams/marks"), ScriptedResponse::json(200, Json::object()));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!bodyOf(f.server(), "POST", QStringLiteral("/exams/marks")).isEmpty());
        const QByteArray body = bodyOf(f.server(), "POST", QStringLiteral("/exams/marks"));
        QCOMPARE(keysOf(body), (QStringList{"exam_id", "class_id", "subject_id", "section_id", "marks"}));
        const Json sent = Json::parse(body.toStdString());
        QCOMPARE(keysOf(sent["marks"][0]),
                 (QStringList{"student_id", "is_absent", "theory_marks", "practical_marks", "remarks"}));
        QCOMPARE(sent["marks"][0]["is_absent"], Json(true));
        // The grid shows 0 for an absent student, but the request must carry null, so that an
        // absence cannot be mistaken for a mark of zero. The remark stored earlier is still sent.
        QVERIFY(sent["marks"][0]["theory_marks"].is_null());
        QCOMPARE(sent["marks"][0]["remarks"], Json("ok"));
        QCOMPARE(sent["marks"][1]["theory_marks"], Json(45.5));
        QVERIFY(sent["section_id"].is_null());
        // The count includes the absent student, as both rows were sent.
        QTRY_COMPARE(f.toast(), QStringLiteral("Successfully recorded marks for 2 students!"));
    }

    // The exam list falls back to samples: no sample is taken for the chosen exam, and the grid of
    // the previous class is not shown under another heading.
    void marksLetGoOfAnExamNoLongerListed() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/marks"), marksView());
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_VERIFY(page->cell(QStringLiteral("21"), QStringLiteral("theory")).isValid());
        QVERIFY(f.find<QWidget>(QStringLiteral("marksGridCard"))->isVisible());
        // An empty exam list makes the store fall back to its samples. The exam chosen on the page
        // is gone, and a sample now stands first in the list, in the place from which a default is
        // normally taken.
        f.lists->seed(QStringLiteral("/exams"), Json::array());
        QCoro::waitFor(f.signedIn.sync().fetchExamsData());
        QTRY_VERIFY(ExamsRules::isSample(f.store().exams().exams()->front()));
        page->reload();
        // The chosen exam, the loaded view, the switch and the grid card have to be let go
        // together. Were the grid to stay, marks of the former class could be typed and saved
        // under another selection.
        QVERIFY(!f.screen->state().marks.examId.has_value());
        QVERIFY(!f.screen->state().marks.data);
        QCOMPARE(f.find<JsonComboBox>(QStringLiteral("marksExam"))->currentIndex(), -1);
        QVERIFY(!f.find<QWidget>(QStringLiteral("marksGridCard"))->isVisible());
        QCOMPARE(f.text(QStringLiteral("marksMessage")),
                 QStringLiteral(
                     "Please select an Examination, Class, and Subject above to record student marks."));
    }

    // A mark that is not a number is refused with the field's message and nothing is sent; an empty
    // mark is sent as not entered.
    void typedMarkMustBeNumber_data() {
        // An empty message marks a row whose save is expected to go through; the others expect a
        // refusal. "4S" and "1O" begin with a digit, so a parser that stops at the first letter
        // would read them as 4 and 1, and the whole text has to be checked.
        QTest::addColumn<bool>("practical");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letter in theory") << false << "4S"
                                          << "Asha: Theory marks must be a number.";
        QTest::newRow("word in theory") << false << "abc"
                                        << "Asha: Theory marks must be a number.";
        QTest::newRow("letter in practical") << true << "1O"
                                             << "Asha: Practical marks must be a number.";
        QTest::newRow("empty theory") << false << "" << QString();
    }
    void typedMarkMustBeNumber() {
        QFETCH(bool, practical);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        f.seedSchool();
        f.answer(QStringLiteral("/exams/marks"), marksView());
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_VERIFY(page->cell(QStringLiteral("21"), QStringLiteral("theory")).isValid());
        const QString column = practical ? QStringLiteral("practical") : QStringLiteral("theory");
        retype(page->openField(QStringLiteral("21"), column), typed);
        // The record is cleared after typing and before saving, and a success answer is ready for
        // the POST. A refusal thus comes from the page's own check and not from the server.
        f.server().clear();
        f.server().on("POST", QStringLiteral("/exams/marks"), ScriptedResponse::json(200, Json::object()));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        if (!message.isEmpty()) {
            QTRY_COMPARE(f.toast(), message);
            QVERIFY(f.toastIsError());
            QVERIFY(changesSent(f.server()).isEmpty());
            // What was typed stays in the cell and the grid makes that cell current, so the user
            // can correct it in place.
            QCOMPARE(shown(page->cell(QStringLiteral("21"), column)), typed);
            QCOMPARE(page->grid()->currentIndex(), page->cell(QStringLiteral("21"), column));
            return;
        }
        QTRY_VERIFY(!bodyOf(f.server(), "POST", QStringLiteral("/exams/marks")).isEmpty());
        const Json sent =
            Json::parse(bodyOf(f.server(), "POST", QStringLiteral("/exams/marks")).toStdString());
        // Student 21 had 40 stored, and emptying the field must take that mark back by sending
        // null. A missing mark alone does not make the student absent, so is_absent stays false.
        QVERIFY(sent["marks"][0]["theory_marks"].is_null());
        QCOMPARE(sent["marks"][0]["is_absent"], Json(false));
    }

    // A theory-only grid has no practical column; a grid made again over a new view closes the field
    // open over the old one and shows the new rows.
    void theoryOnlyGridMadeAgain() {
        f.seedSchool();
        Json view = marksView();
        view["criteria"]["has_practical"] = false;
        f.answer(QStringLiteral("/exams/marks"), view);
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_VERIFY(page->cell(QStringLiteral("21"), QStringLiteral("theory")).isValid());
        QVERIFY(!page->cell(QStringLiteral("21"), QStringLiteral("practical")).isValid());
        // The model is held across the rebuild below and read again afterwards, so the grid has to
        // refill the same model and not put a new one in its place.
        QAbstractItemModel* model = page->grid()->model();
        for (int c = 0; c < model->columnCount(); ++c)
            QVERIFY(!model->headerData(c, Qt::Horizontal).toString().startsWith(QStringLiteral("Practical")));
        QPointer<QLineEdit> open = page->openField(QStringLiteral("21"), QStringLiteral("theory"));
        QVERIFY(open);
        auto& marks = f.screen->state().marks;
        // The copy has equal content but a new address, as a freshly loaded view would have. The
        // reload has to treat it as a new view and build the grid again.
        marks.data = std::make_shared<const Json>(*marks.data);
        page->reload();
        // The pointer clears itself when the field is deleted, which may take a pass of the event
        // loop. A field left open would sit over a row of the new view and could write its text
        // there.
        QTRY_VERIFY(!open);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(shown(page->cell(QStringLiteral("21"), QStringLiteral("theory"))), QStringLiteral("40.00"));
        QCOMPARE(page->grid()->findChildren<QLineEdit*>().size(), 0);
    }

    // Enter and the arrow keys move between students in one column, Tab to the next field.
    void keyboardMovesBetweenRows() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/marks"), marksView());
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_VERIFY(page->cell(QStringLiteral("22"), QStringLiteral("theory")).isValid());
        ExamEntryGrid* grid = page->grid();
        const QModelIndex first = page->cell(QStringLiteral("21"), QStringLiteral("theory"));
        const QModelIndex second = page->cell(QStringLiteral("22"), QStringLiteral("theory"));
        // Return closes the field of student 21 and moves to the same column of student 22, so a
        // whole column can be filled without the mouse.
        QTest::keyClick(page->openField(QStringLiteral("21"), QStringLiteral("theory")), Qt::Key_Return);
        QTRY_COMPARE(grid->currentIndex(), second);
        // The move is complete only when a field is open and has the focus. The next key is sent
        // to that field, and sending it sooner could reach a null pointer or the field being
        // closed.
        QTRY_VERIFY(grid->openEditor() && grid->openEditor()->hasFocus());
        QTest::keyClick(grid->openEditor(), Qt::Key_Up);
        QTRY_COMPARE(grid->currentIndex(), first);
        QTRY_VERIFY(grid->openEditor() && grid->openEditor()->hasFocus());
        QTest::keyClick(grid->openEditor(), Qt::Key_Down);
        QTRY_COMPARE(grid->currentIndex(), second);
        QTRY_VERIFY(grid->openEditor() && grid->openEditor()->hasFocus());
        // Typed straight on after moving: the marks land in the row moved to.
        QTest::keyClicks(grid->openEditor(), QStringLiteral("12"));
        QTest::keyClick(grid->openEditor(), Qt::Key_Tab);
        QTRY_COMPARE(grid->currentIndex(), page->cell(QStringLiteral("22"), QStringLiteral("practical")));
        QTRY_VERIFY(grid->openEditor() && grid->openEditor()->hasFocus());
        QTest::keyClicks(grid->openEditor(), QStringLiteral("7"));
        // The state keeps the typed text by student id, without formatting. The practical 7 is
        // already there although its field is still open, so typing is stored as it happens and
        // not on leaving the cell.
        QCOMPARE(f.screen->state().marks.theory.value(QStringLiteral("22")), QStringLiteral("12"));
        QCOMPARE(f.screen->state().marks.practical.value(QStringLiteral("22")), QStringLiteral("7"));
        // The total adds both parts as they stand: 12 and 7 give 19.00.
        QCOMPARE(shown(page->cell(QStringLiteral("22"), QStringLiteral("total"))), QStringLiteral("19.00"));
    }

    // Offline, the saved marks stay in the grid and a second save sends them again, not empty marks.
    void offlineSaveKeepsTheMarks() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/marks"), marksView());
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_VERIFY(page->cell(QStringLiteral("22"), QStringLiteral("theory")).isValid());
        retype(page->openField(QStringLiteral("22"), QStringLiteral("theory")), QStringLiteral("30"));
        f.cutNetwork();
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_COMPARE(f.signedIn.sync().queueCount(), 1);
        // Queued, not recorded: the notice says so.
        QTRY_COMPARE(f.toast(), OutcomeText::queuedText);
        // The button becoming enabled again marks the end of the save. The checks after it then
        // see the grid as the save left it and not as it was beforehand.
        QTRY_VERIFY(page->saveButton()->isEnabled());
        QTRY_VERIFY(page->cell(QStringLiteral("22"), QStringLiteral("theory")).isValid());
        // The typed "30" now reads "30.00", the same form as a stored mark, and student 21 still
        // has 40.00. Neither the new mark nor the loaded ones were lost because the server could
        // not be reached.
        QTRY_COMPARE(shown(page->cell(QStringLiteral("22"), QStringLiteral("theory"))),
                     QStringLiteral("30.00"));
        QCOMPARE(shown(page->cell(QStringLiteral("21"), QStringLiteral("theory"))), QStringLiteral("40.00"));
    }

    // An answer for a selection no longer chosen is dropped; Save waits for the current one.
    void staleMarksAnswerIsDropped() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/marks"), marksView(), true);
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        // The first load must be on its way and held before the subject changes; otherwise there
        // would be no outdated answer to drop.
        QTRY_COMPARE(f.server().heldCount(), 1);
        QVERIFY(f.screen->state().marks.load.running);
        QVERIFY(!page->saveButton()->isEnabled() || !page->saveButton()->isVisible());
        // Another subject while the first answer is on its way.
        f.answer(QStringLiteral("/exams/marks"),
                 Json::parse(R"({"students":[{"id":31,"name":"Meera"}],"existing_marks":[]})"));
        // Filter 3 is the subject and filter 1 the class on this page. The new answer has been
        // scripted just before, so the request made for subject 8 receives student 31, while the
        // held answer still carries students 21 and 22.
        page->filter(3)->choose(QStringLiteral("8"));
        // The page asks again once the answer on its way is in, and drops that answer.
        QCOMPARE(f.server().requests("GET", QStringLiteral("/exams/marks")).size(), 1);
        f.server().releaseHeld();
        QTRY_VERIFY(page->cell(QStringLiteral("31"), QStringLiteral("theory")).isValid());
        // Both answers are in and nothing else is on its way.
        QVERIFY(Waits::quiet([this] { return f.server().requestCount(); }));
        // Nothing is left running and exactly two loads were made: the outdated one and the one
        // for subject 8. Student 21 must be missing from the grid, as its presence would mean the
        // old answer had been taken.
        QVERIFY(!f.screen->state().marks.load.running);
        QCOMPARE(f.server().requests("GET", QStringLiteral("/exams/marks")).size(), 2);
        QVERIFY(page->cell(QStringLiteral("31"), QStringLiteral("theory")).isValid());
        QVERIFY(!page->cell(QStringLiteral("21"), QStringLiteral("theory")).isValid());
        QCOMPARE(f.screen->state().marks.subjectId, std::optional<QString>(QStringLiteral("8")));
    }

    // Marks for 20,000 students are one grid, not a widget per student; deep rows are reached
    // through the grid and their marks, remarks and absence are sent for those students.
    void marksAtScaleIsOneGrid() {
        // Ids run from 100001 to 120000, so the last student is 120000, the one before 119999 and
        // the middle one 110000. That middle student stands at position 9999 of the sent list, one
        // less than half of 20,000 because positions start at 0.
        constexpr int kStudents = 20000;
        f.seedSchool();
        Json view = marksView();
        Json students = Json::array();
        for (int i = 1; i <= kStudents; ++i)
            students.push_back(Json{{"id", 100000 + i}, {"name", "Student " + std::to_string(i)}});
        view["students"] = std::move(students);
        view["existing_marks"] = Json::object();
        f.answer(QStringLiteral("/exams/marks"), view);
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        const QString last = QString::number(100000 + kStudents);
        const QString before = QString::number(100000 + kStudents - 1);
        const QString middle = QString::number(100000 + kStudents / 2);
        QTRY_VERIFY(page->cell(last, QStringLiteral("theory")).isValid());
        QCOMPARE(page->grid()->model()->rowCount(), kStudents);
        QVERIFY(page->findChildren<QWidget*>().size() < kGridPageWidgets);
        retype(page->openField(before, QStringLiteral("theory")), QStringLiteral("50"));
        // Return in the row before the last must lead to the last row, which shows that moving by
        // keyboard also works deep in the grid and not just in the rows first drawn.
        QTest::keyClick(page->grid()->openEditor(), Qt::Key_Return);
        QTRY_COMPARE(page->grid()->currentIndex(), page->cell(last, QStringLiteral("theory")));
        QTRY_VERIFY(page->grid()->openEditor());
        QTest::keyClicks(page->grid()->openEditor(), QStringLiteral("55"));
        QTest::keyClick(page->grid()->openEditor(), Qt::Key_Tab);
        QTRY_COMPARE(page->grid()->currentIndex(), page->cell(last, QStringLiteral("practical")));
        retype(page->openField(last, QStringLiteral("remarks")), QStringLiteral("late"));
        clickCell(page->grid(), page->cell(middle, QStringLiteral("absent")));
        QCOMPARE(shown(page->cell(middle, QStringLiteral("total"))), QStringLiteral("ABS"));
        // Counted again after opening several fields and moving between rows, since editors that
        // were not removed would show up here.
        QVERIFY(page->findChildren<QWidget*>().size() < kGridPageWidgets);
        f.server().on("POST", QStringLiteral("/exams/marks"), ScriptedResponse::json(200, Json::object()));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QTRY_VERIFY(!bodyOf(f.server(), "POST", QStringLiteral("/exams/marks")).isEmpty());
        const Json sent =
            Json::parse(bodyOf(f.server(), "POST", QStringLiteral("/exams/marks")).toStdString());
        QCOMPARE(sent["marks"].size(), size_t(kStudents));
        QCOMPARE(sent["marks"][kStudents - 2]["theory_marks"], Json(50.0));
        QCOMPARE(sent["marks"][kStudents - 1]["student_id"], Json(100000 + kStudents));
        QCOMPARE(sent["marks"][kStudents - 1]["theory_marks"], Json(55.0));
        QCOMPARE(sent["marks"][kStudents - 1]["remarks"], Json("late"));
        QCOMPARE(sent["marks"][kStudents / 2 - 1]["is_absent"], Json(true));
        QCOMPARE(sent["marks"][kStudents / 2 - 1]["student_id"], Json(100000 + kStudents / 2));
        // The first student was never touched and has no stored mark, so it goes out as null and
        // not as 0.
        QVERIFY(sent["marks"][0]["theory_marks"].is_null());
    }

    // A whole school's subjects are grouped by class off the UI thread: no marks are asked before
    // a subject of the chosen class is taken, and another class offers its own at once.
    void marksSubjectsOfALargeSchool() {
        constexpr int kSubjects = 6000;
        f.seedSchool();
        Json subjects = Json::array();
        // Even positions go to class 10 and odd ones to class 11, 3000 subjects each. Class 10
        // thus offers Subject 0, 2, 4 and so on, and class 11 offers Subject 1, 3, 5, so an
        // entry's number tells which class it came from.
        for (int i = 0; i < kSubjects; ++i)
            subjects.push_back(Json{{"id", 1000 + i},
                                    {"subject_name", "Subject " + std::to_string(i)},
                                    {"class_id", i % 2 ? 11 : 10}});
        f.lists->seed(QStringLiteral("/academics/subjects"), subjects);
        f.answer(QStringLiteral("/exams/marks"), marksView());
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_VERIFY(page->cell(QStringLiteral("21"), QStringLiteral("theory")).isValid());
        // Subject 1000 is the first one of class 10. The waiting load therefore used a subject
        // that belongs to the chosen class.
        QCOMPARE(f.server().requests("GET", QStringLiteral("/exams/marks")).last().queryValue("subject_id"),
                 QStringLiteral("1000"));
        JsonComboBox* subjectBox = page->filter(3)->box();
        QCOMPARE(subjectBox->count(), kSubjects / 2);
        QCOMPARE(subjectBox->itemText(1), QStringLiteral("Subject 2 (Theory)"));
        // The checks after this choice do not wait: the new class's subjects and the first of
        // them, 1001, must be in place at once. A delay here would leave subjects of class 10 on
        // offer under class 11.
        page->filter(1)->choose(QStringLiteral("11"));
        QCOMPARE(subjectBox->count(), kSubjects / 2);
        QCOMPARE(subjectBox->itemText(0), QStringLiteral("Subject 1 (Theory)"));
        QCOMPARE(f.screen->state().marks.subjectId, std::optional<QString>(QStringLiteral("1001")));
        QVERIFY(Waits::quiet([this] { return f.server().requestCount(); }));
        // After the traffic has settled, every load made so far is examined, including those sent
        // while the subjects were still being grouped. A load without a subject would ask for
        // marks that belong to no column of the grid.
        for (const RecordedRequest& load : f.server().requests("GET", QStringLiteral("/exams/marks")))
            QVERIFY(!load.queryValue("subject_id").isEmpty());
    }

    // Long exam and class lists fill the results page's choices once indexed on the workers: every
    // entry, the first exam chosen, and a class deep in the list can be chosen.
    void resultsChoicesOfALargeSchool() {
        constexpr int kCount = 6000;
        Json exams = Json::array();
        Json classes = Json::array();
        for (int i = 0; i < kCount; ++i) {
            exams.push_back(
                Json{{"id", 100 + i}, {"name", "Exam " + std::to_string(i)}, {"status", "Ongoing"}});
            classes.push_back(Json{{"id", 10 + i}, {"class_name", "Class " + std::to_string(i)}});
        }
        f.seedSchool(exams);
        // Seeded after seedSchool, which puts in its own two classes; in the other order those two
        // would replace the long list.
        f.lists->seed(QStringLiteral("/academics/classes"), classes);
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        // The entries come from work done off the UI thread, so the counts are waited for. The
        // exam and class lists are waited for separately because either may be ready first.
        QTRY_COMPARE(page->filter(0)->box()->count(), kCount);
        QTRY_COMPARE(page->filter(1)->box()->count(), kCount);
        QCOMPARE(page->filter(0)->box()->currentText(), QStringLiteral("Exam 0 (Ongoing)"));
        // Class ids start at 10, so id 5009 is the entry at position 4999, named "Class 4999". The
        // id and the name differ on purpose, which shows that the choice goes by id.
        page->filter(1)->choose(QStringLiteral("5009"));
        QCOMPARE(f.screen->state().results.classId, std::optional<QString>(QStringLiteral("5009")));
        QCOMPARE(page->filter(1)->box()->currentText(), QStringLiteral("Class 4999"));
    }

    // A long class list fills the marks entry's class drop-down once indexed on the workers: the
    // first class is chosen, and one deep in the list can be chosen and stays chosen.
    void marksClassesOfALargeSchool() {
        constexpr int kCount = 6000;
        Json classes = Json::array();
        for (int i = 0; i < kCount; ++i)
            classes.push_back(Json{{"id", 10 + i}, {"class_name", "Class " + std::to_string(i)}});
        // An exam that names no classes of its own offers the store's.
        f.seedSchool(Json::parse(R"([{"id":5,"name":"Mid Term","status":"Ongoing"}])"));
        f.lists->seed(QStringLiteral("/academics/classes"), classes);
        f.answer(QStringLiteral("/exams/marks"), marksView());
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QTRY_COMPARE(page->filter(1)->box()->count(), kCount);
        QCOMPARE(f.screen->state().marks.classId, std::optional<QString>(QStringLiteral("10")));
        QCOMPARE(page->filter(1)->box()->currentText(), QStringLiteral("Class 0"));
        // The choice is followed by a wait until requests have stopped, because an index or an
        // answer arriving late could otherwise put the first class back unnoticed.
        page->filter(1)->choose(QStringLiteral("5009"));
        QVERIFY(Waits::quiet([this] { return f.server().requestCount(); }));
        QCOMPARE(f.screen->state().marks.classId, std::optional<QString>(QStringLiteral("5009")));
        QCOMPARE(page->filter(1)->box()->currentText(), QStringLiteral("Class 4999"));
    }

    void resultsShowRowsAndCompute() {
        f.seedSchool();
        f.answer(
            QStringLiteral("/exams/results"),
            Json::parse(R"({"stats":{"total_students":2,"passed":1,"pass_percentage":50,"highest_score":82.46,
                                          "average_percentage":61.25},
                                 "results":[{"student":{"id":21,"name":"Asha","roll_number":"1"},"rank":1,
                                             "total_obtained_marks":412,"total_max_marks":500,"percentage":82.46,
                                             "overall_grade":"A","result_status":"Pass"},
                                            {"student":{"id":22,"name":"Ravi"},"total_obtained_marks":40}]})"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        QTRY_COMPARE(page->table()->rowCount(), 2);
        // Builds a cell's text straight from the column's own function and the row's record. It
        // needs no painted table, so cells scrolled out of sight can be checked too.
        const auto cell = [page](int row, int column) {
            return page->table()
                ->columns()[column]
                .cellFor(page->table()->record(row), {}, column)
                .plainText();
        };
        QCOMPARE(cell(0, 0), QStringLiteral("1st"));
        QCOMPARE(cell(0, 4), QStringLiteral("412.00 / 500.00"));
        // The percentage is shown as sent, rounded to one decimal. 412 of 500 would come to 82.4,
        // while the sent 82.46 gives 82.5, so the page does not work the figure out again from the
        // marks.
        QCOMPARE(cell(0, 5), QStringLiteral("82.5%"));
        // The second record has no maximum, so a dash takes its place while the obtained marks
        // stay visible.
        QCOMPARE(cell(1, 4), QStringLiteral("40.00 / —"));
        // No figure sent: none shown, neither "0.0%" nor a grade "E".
        QCOMPARE(cell(0, 6), QStringLiteral("A"));
        QCOMPARE(cell(1, 5), QStringLiteral("—"));
        QCOMPARE(cell(1, 6), QStringLiteral("—"));
        QCOMPARE(cell(1, 7), QStringLiteral("PENDING"));
        QCOMPARE(cell(1, 8), QStringLiteral("N/A"));
        f.server().clear();
        f.server().on("POST", QStringLiteral("/exams/5/results/calculate"),
                      ScriptedResponse::json(200, Json::object()));
        QTest::mouseClick(page->computeButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Results compiled successfully with grades and ranks!"));
        const QByteArray body = bodyOf(f.server(), "POST", QStringLiteral("/exams/5/results/calculate"));
        // Calculation is asked for a class and a section, while the exam itself is named in the
        // path.
        QCOMPARE(keysOf(body), (QStringList{"class_id", "section_id"}));
        f.server().on("POST", QStringLiteral("/exams/5/results/publish"),
                      ScriptedResponse::json(422, Json{{"message", "Marks are missing"}}));
        QTest::mouseClick(page->publishButton(), Qt::LeftButton);
        // The server's own message is appended to the page's text, so the user learns why the
        // publication was refused and not just that it was.
        QTRY_COMPARE(f.toast(), QStringLiteral("Failed to update publication status: Marks are missing"));
        QVERIFY(f.toastIsError());
    }

    // The publication pill: green "Published" on a published examination, amber "Draft Mode"
    // otherwise, in the kit's pill colours of those tones.
    void resultsPublicationPill_data() {
        // The value is kept as raw JSON text because it arrives in more than one form: true and 1
        // both count as published. Read as a bool column, the two rows would test the same input.
        QTest::addColumn<QByteArray>("published");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("tone");
        QTest::newRow("published") << QByteArray("true") << "Published" << int(Tone::Green);
        QTest::newRow("published as 1") << QByteArray("1") << "Published" << int(Tone::Green);
        QTest::newRow("draft") << QByteArray("false") << "Draft Mode" << int(Tone::Amber);
    }
    void resultsPublicationPill() {
        QFETCH(QByteArray, published);
        QFETCH(QString, text);
        QFETCH(int, tone);
        // The value is spliced in without quotes, so "1" becomes the number in "is_published":1
        // and not a string.
        f.seedSchool(Json::parse(R"([{"id":5,"name":"Finals","classes":[10],"is_published":)" +
                                 published.toStdString() + "}]"));
        f.answer(QStringLiteral("/exams/results"),
                 Json::parse(R"({"results":[{"student":{"id":21,"name":"Asha"},"percentage":70}]})"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* pill = f.find<QLabel>(QStringLiteral("resultsPublished"));
        QTRY_VERIFY(pill->isVisible());
        QCOMPARE(pill->text(), text);
        QImage shown = pill->grab().toImage();
        // Sampled at half the width in the second pixel row from the top, above the lettering and
        // away from the rounded ends, so the colour read is that of the background.
        const QColor middle = shown.pixelColor(shown.width() / 2, 1);
        QCOMPARE(middle.rgb(), StatusPill::background(Tone(tone)).rgb());
        const QColor other = StatusPill::background(Tone(tone) == Tone::Green ? Tone::Amber : Tone::Green);
        // Shows that the two tones really have different backgrounds. If they were equal, the
        // comparison above would pass for the wrong pill as well.
        QVERIFY(middle.rgb() != other.rgb());
    }

    // The section filter offers the chosen class's sections (and those of no class) from the store
    // when the answer names none, and follows the class chosen.
    void resultsSectionsFollowTheClass() {
        f.seedSchool();
        // Class ids appear both as the number 10 and as the text "11", and both must match the
        // chosen class. The third section names no class and is offered under each.
        f.lists->seed(QStringLiteral("/academics/sections"),
                      Json::parse(R"([{"id":1,"section_name":"A","class_id":10},
                                      {"id":2,"section_name":"B","class_id":"11"},
                                      {"id":3,"section_name":"Open"}])"));
        f.answer(QStringLiteral("/exams/results"), Json::parse(R"({"results":[]})"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        const auto labels = [page] {
            QStringList shown;
            for (int i = 0; i < page->filter(2)->box()->count(); ++i)
                shown << page->filter(2)->box()->itemText(i);
            return shown;
        };
        QTRY_COMPARE(labels(), (QStringList{"All Sections", "A", "Open"}));
        QCOMPARE(page->filter(1)->box()->count(), 2);
        // A reset of the drop-down's model would close an open list and drop the highlighted
        // entry. The spy counts such resets while the store announces a change that alters nothing
        // here.
        QSignalSpy resets(page->filter(2)->box()->model(), &QAbstractItemModel::modelReset);
        Q_EMIT f.store().changed();
        // One turn of the event loop lets the reaction to the signal run. Without it the count of
        // 0 would be read before the page had a chance to rebuild.
        Waits::turn();
        QCOMPARE(resets.count(), 0);
        page->filter(1)->choose(QStringLiteral("11"));
        QTRY_COMPARE(labels(), (QStringList{"All Sections", "B", "Open"}));
    }

    // A store reply that changes nothing shown (the same examinations, classes and search)
    // rebuilds no rows of the directory; another list does.
    void listKeptOnAReplyThatChangesNothing() {
        f.seedSchool();
        QVERIFY(f.open(QStringLiteral("list")));
        auto* page = f.page<ExamsListPage>();
        QTRY_COMPARE(page->table()->rowCount(), 2);
        // The spy watches the table's model from here on, after the first fill, so the resets of
        // the initial load are not counted.
        QSignalSpy resets(page->table()->model(), &QAbstractItemModel::modelReset);
        QCoro::waitFor(f.store().fetchExams());
        // The signal is repeated with a turn of the event loop after each, so a rebuild put off
        // until later is caught as well.
        for (int i = 0; i < 3; ++i) {
            Q_EMIT f.store().changed();
            Waits::turn();
        }
        QCOMPARE(resets.count(), 0);
        QCOMPARE(page->table()->rowCount(), 2);
        // The counterpart to the check above: a list that really differs must still reach the
        // table, so a page that simply ignored the store would fail here.
        f.lists->seed(QStringLiteral("/exams"), Json::parse(R"([{"id":5,"name":"Term One"}])"));
        QCoro::waitFor(f.store().fetchExams());
        QTRY_COMPARE(page->table()->rowCount(), 1);
    }

    // Each row's pinned "Marksheet" opens the student's sheet; a row without a server number leads
    // to the class's marksheets roster for the same selection.
    void resultsRowOpensMarksheet() {
        f.seedSchool();
        f.answer(QStringLiteral("/exams/results"),
                 Json::parse(R"({"results":[{"student":{"id":21,"name":"Asha"},"result_status":"Pass"},
                                            {"student":{"id":"loc_9","name":"Ravi"}}]})"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        QTRY_COMPARE(page->table()->rowCount(), 2);
        // The action column is taken as the last one by position, then confirmed by its label and
        // flag. Adding a column in front of it does not break the test, while moving it elsewhere
        // does.
        const int last = int(page->table()->columns().size()) - 1;
        QCOMPARE(page->table()->columns()[last].label, QStringLiteral("Action"));
        QVERIFY(page->table()->columns()[last].isAction);
        clickNamed(page->table(), 0, last, QStringLiteral("marksheet"));
        QTRY_VERIFY(f.dialog(QStringLiteral("marksheetPreview")));
        // The preview is closed before the second row is clicked, as that row lies behind it.
        f.dialog(QStringLiteral("marksheetPreview"))->close();
        clickNamed(page->table(), 1, last, QStringLiteral("marksheet"));
        QTRY_VERIFY(f.page<MarksheetsPage>());
        // The roster opens on the selection the results page had, exam 5 and class 10. The user
        // therefore finds the same class there, although the single student could not be opened.
        QCOMPARE(f.screen->state().marksheets.examId, Json(5));
        QCOMPARE(f.screen->state().marksheets.classId, Json(10));
    }

    // No computed rows: the card with "Compute Results Now"; no examinations: the card that leads to
    // the examinations list.
    void resultsEmptyCards() {
        f.seedSchool();
        // The answer has an empty result list and does not mention exams at all. That leads to the
        // card offering to compute; the card about missing exams needs an exam list that is
        // present and empty, as scripted further down.
        f.answer(QStringLiteral("/exams/results"), Json::parse(R"({"results":[]})"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("resultsNoResults"))->isVisible());
        QVERIFY(!page->table()->isVisible());
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsNoExams"))->isVisible());
        // Without the table the toolbar and the card keep their own heights: no empty band in them.
        QVERIFY(f.find<QWidget>(QStringLiteral("resultsToolbar"))->isVisible());
        // Each part may be at most 2 px taller than its size hint. With the table hidden, a layout
        // could otherwise stretch these two to fill the space it leaves.
        for (auto* part : {f.find<QWidget>(QStringLiteral("resultsToolbar")),
                           f.find<QWidget>(QStringLiteral("resultsNoResults"))})
            QVERIFY2(part->height() <= part->sizeHint().height() + 2,
                     qPrintable(QStringLiteral("%1: %2 for %3")
                                    .arg(part->objectName())
                                    .arg(part->height())
                                    .arg(part->sizeHint().height())));
        f.server().on("POST", QStringLiteral("/exams/5/results/calculate"),
                      ScriptedResponse::json(200, Json::object()));
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("resultsComputeNow")), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("Results compiled successfully with grades and ranks!"));
        // One click makes one POST; a button connected twice would show up as two.
        QCOMPARE(f.server().requests("POST", QStringLiteral("/exams/5/results/calculate")).size(), 1);
        // The load that follows the compute ends before the server's answer changes.
        QTRY_VERIFY(!f.screen->state().results.load.running);

        f.answer(QStringLiteral("/exams/results"), Json::parse(R"({"exams":[],"results":[]})"));
        // The stored key marks the selection as already loaded, and a reload with an unchanged
        // selection would not ask again. Clearing it makes the page fetch the newly scripted
        // answer.
        f.screen->state().results.loadedKey.reset();
        page->reload();
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("resultsNoExams"))->isVisible());
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsNoResults"))->isVisible());
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("resultsCreateExam")), Qt::LeftButton);
        QTRY_VERIFY(f.page<ExamsListPage>());
    }

    // A school without examinations of its own (the store shows samples): the card, an empty
    // picker, no prompt and no toolbar. Examinations fetched by the refresh take their place.
    void resultsWithoutExamsShowTheCard() {
        f.lists->seed(QStringLiteral("/academics/classes"),
                      Json::parse(R"([{"id":10,"class_name":"Class 5"}])"));
        f.answer(QStringLiteral("/exams/results"),
                 Json::parse(R"({"results":[{"student":{"id":21,"name":"Asha"},"percentage":70,
                                             "overall_grade":"B+","result_status":"Pass"}]})"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        // Makes sure the test has the situation it needs: the store's list is not empty, but
        // everything in it is a sample.
        QVERIFY(ExamsRules::onlySamples(*f.store().exams().exams()));
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("resultsNoExams"))->isVisible());
        QCOMPARE(page->filter(0)->box()->count(), 0);
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsMessage"))->isVisible());
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsToolbar"))->isVisible());
        QVERIFY(!page->table()->isVisible());
        // A filled answer is scripted, yet it is never asked for, since there is no real exam to
        // ask about. The same answer supplies the row that appears once exams exist.
        QVERIFY(f.server().requests("GET", QStringLiteral("/exams/results")).isEmpty());

        f.seedSchool();
        // refresh() fetches the lists again, and the newly seeded exams replace the samples. The
        // card has to go and the results must load without the user choosing an exam.
        QCoro::waitFor(f.screen->refresh());
        QTRY_COMPARE(page->table()->rowCount(), 1);
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsNoExams"))->isVisible());
        QVERIFY(f.find<QWidget>(QStringLiteral("resultsToolbar"))->isVisible());
        QTRY_COMPARE(page->filter(0)->box()->count(), 2);
    }

    // A view that listed no examinations shows the card alone (not the toolbar of the examination
    // it names); once examinations exist, the refresh clears the card.
    void resultsNoExamsCardGoesOnRefresh() {
        f.seedSchool();
        // The answer contradicts itself on purpose: it names exam 5 but lists no exams. The empty
        // list decides, so neither the toolbar nor its compute and publish buttons may appear for
        // the named exam.
        f.answer(QStringLiteral("/exams/results"),
                 Json::parse(R"({"exams":[],"exam":{"id":5,"name":"Term One"},
                                 "selected_exam":{"id":5},"results":[]})"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        QTRY_VERIFY(f.find<QWidget>(QStringLiteral("resultsNoExams"))->isVisible());
        // The end of the load is awaited before the parts are checked for being hidden, as they
        // could still change while an answer is being taken in.
        QTRY_VERIFY(!f.screen->state().results.load.running);
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsToolbar"))->isVisible());
        QVERIFY(!page->computeButton()->isVisible());
        QVERIFY(!page->publishButton()->isVisible());
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsMessage"))->isVisible());

        // The new answer leaves the exam list out. A missing list says nothing about exams and so
        // must clear the card, unlike a list that is present and empty.
        f.answer(QStringLiteral("/exams/results"),
                 Json::parse(R"({"results":[{"student":{"id":21,"name":"Asha"},"result_status":"Pass"}]})"));
        QCoro::waitFor(f.screen->refresh());
        QTRY_COMPARE(page->table()->rowCount(), 1);
        QVERIFY(!f.find<QWidget>(QStringLiteral("resultsNoExams"))->isVisible());
        QVERIFY(f.find<QWidget>(QStringLiteral("resultsToolbar"))->isVisible());
    }

    // With only sample examinations the marks page chooses none and offers the school's own
    // classes under their own names, not the samples' classes (whose ids name other classes).
    void marksWithSampleExamsOnly() {
        f.lists->seed(QStringLiteral("/academics/classes"),
                      Json::parse(R"([{"id":1,"class_name":"Class 1"},{"id":2,"class_name":"Class 2"}])"));
        QVERIFY(f.open(QStringLiteral("marks")));
        auto* page = f.page<MarksEntryPage>();
        QVERIFY(page);
        // The school's own classes have ids 1 and 2. The picker must hold just these two under
        // their own names, even though sample exams stand in the store at the same time.
        QTRY_COMPARE(page->filter(1)->box()->count(), 2);
        QCOMPARE(page->filter(1)->box()->itemText(0), QStringLiteral("Class 1"));
        QVERIFY(!f.screen->state().marks.examId);
        QCOMPARE(f.text(QStringLiteral("marksMessage")),
                 QStringLiteral(
                     "Please select an Examination, Class, and Subject above to record student marks."));
        // Without an exam there is no complete selection, so the marks must not be requested at
        // all.
        QVERIFY(f.server().requests("GET", QStringLiteral("/exams/marks")).isEmpty());
    }

    // A results load that failed is not asked again on every frame, only on a user action.
    void failedResultsAreNotRetriedByThemselves() {
        // A locally created exam makes the load fail before anything is sent, so the failure needs
        // no faulty answer from the server and repeats in the same way on each attempt.
        f.seedSchool(Json::parse(R"([{"id":"loc_1","name":"Draft"}])"));
        QVERIFY(f.open(QStringLiteral("results")));
        auto* page = f.page<ExamResultsPage>();
        QTRY_VERIFY(f.screen->state().results.failed);
        QCOMPARE(f.text(QStringLiteral("resultsMessage")),
                 QStringLiteral(
                     "This examination is not saved on the server yet. Sync it first, then try again."));
        int loads = 0;
        // The key is overwritten with a marker that no real selection produces. A new load would
        // store its own key over it, which makes an attempt visible even though it sends no
        // request.
        f.screen->state().results.loadedKey = QStringLiteral("seen");
        for (int i = 0; i < 5; ++i) {
            // Each round schedules a reload and lets it run, as successive frames would do. If the
            // page retried a failed load by itself, the marker would be gone and the count above
            // 0.
            f.screen->scheduleReload();
            QCoreApplication::processEvents();
            loads += f.screen->state().results.loadedKey != QStringLiteral("seen") ? 1 : 0;
        }
        QCOMPARE(loads, 0);
        QVERIFY(f.server().requests("GET", QStringLiteral("/exams/results")).isEmpty());
        // A filter chosen by the user tries again.
        page->filter(1)->choose(QStringLiteral("11"));
        // The key is made of the exam, the class and the section, with "all" standing for no
        // section: exam "loc_1" and class 11 give "loc_1_11_all". Finding it in place of the
        // marker proves that the user's choice started a new attempt.
        QCOMPARE(f.screen->state().results.loadedKey, std::optional<QString>(QStringLiteral("loc_1_11_all")));
    }
};

// Supplies main() with an application object for widget tests. The moc output is included below
// because a class with Q_OBJECT that is defined in a source file needs its generated code in the
// same translation unit.
QTEST_MAIN(ExamsScreenTest)
#include "tst_exams_screen.moc"
