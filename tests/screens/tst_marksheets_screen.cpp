/*
 * Drives the exams screen's marksheet roster and marksheet designer against a scripted server, and
 * checks the canvas computed from a design directly, without a screen. The fixture is rebuilt
 * before each test; a screen test then scripts its routes, opens a subpage, and waits until the
 * shared marksheet state holds a view and has stopped loading. After that it acts on widgets found
 * by object name and reads the outcome from widgets, state, recorded requests, toasts or the
 * clipboard. Routes have to be scripted before the page opens, because opening it sends the first
 * request. Printing is diverted through process-wide hooks, which are cleared after each test.
 */
#include "core/exams/MarksheetDesign.h"
#include "core/exams/MarksheetRoster.h"
#include "core/exams/MarksheetSheet.h"
#include "core/exams/MarksheetState.h"
#include "core/exams/MarksheetTranscript.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/MarksheetStore.h"
#include "screens/exams/DesignerCanvas.h"
#include "screens/exams/DesignerPage.h"
#include "screens/exams/ExamsScreen.h"
#include "screens/exams/MarksheetSheetPainter.h"
#include "screens/exams/MarksheetsPage.h"
#include "support/Waits.h"
#include "support/screen/ScreenDrivers.h"
#include "support/screen/ScreenFixture.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/frame/PillModuleScreen.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/CellPainter.h"
#include "widgets/table/ErpTableModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

using namespace ScreenDrivers;

// Compares the serialized text, so a failure prints both documents and the form of a number
// counts: 279 and 279.0 would differ here. It has to be a macro, since QCOMPARE returns from the
// function it stands in.
#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString((expected).dump()))

namespace {

// Adds the school lists and the request lookups these tests share to the general screen fixture.
// One instance serves the whole test class, so setUp has to leave nothing over from the test
// before.
struct Fixture : ScreenFixture<ExamsScreen> {
    // Clears leftovers first, so it can follow a test that ended anywhere. A false result means
    // the sign-in failed, and nothing is seeded in that case.
    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        // Routes a test does not script answer 200 with an empty list, so side requests of the
        // screen do not turn into error toasts that would disturb the toast checks.
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        // Ties each list path to the cache key it is stored under. It is made before the seeds
        // below, which name their collection by the same path; subjects are registered but get no
        // rows here.
        lists = std::make_unique<ListServer>(
            server(), ListServer::Collections{
                          {QStringLiteral("/exams"), CacheKeys::examsList},
                          {QStringLiteral("/academics/classes"), CacheKeys::academicsClasses},
                          {QStringLiteral("/academics/sections"), CacheKeys::academicsSections},
                          {QStringLiteral("/academics/subjects"), CacheKeys::academicsSubjects},
                          {QStringLiteral("/students"), CacheKeys::studentsList},
                      });
        // Half Yearly, id 2, stands first on purpose: rosterPage chooses nothing and expects its
        // request to carry exam_id 2.
        seed(
            QStringLiteral("/exams"),
            Json::parse(
                R"([{"id":2,"name":"Half Yearly","exam_type":"Term"}, {"id":3,"name":"Annual","exam_type":"Term"}])"));
        // Class 8 stands first and is the class rosterPage expects to be asked for; Class 9 is
        // there for rosterReloads to switch to.
        seed(QStringLiteral("/academics/classes"),
             Json::parse(R"([{"id":8,"class_name":"Class 8"}, {"id":9,"class_name":"Class 9"}])"));
        // The one section belongs to class 8, which gives the section selector two entries with
        // its "All Sections" line.
        seed(QStringLiteral("/academics/sections"),
             Json::parse(R"([{"id":1,"section_name":"A","class_id":8}])"));
        seed(QStringLiteral("/students"),
             Json::parse(
                 R"([{"id":7,"name":"Ram Kumar","class_id":8, "father_name":"Hari","roll_number":"4"}])"));
        return true;
    }
    // The readiness check passes at once, so a true result does not mean that the roster or the
    // design has arrived. Callers wait on MarksheetState themselves before they read anything
    // loaded.
    bool open(const QString& subpage, int width = 1280, int height = 900) {
        return openScreen(subpage, width, height, [] { return true; });
    }
    // Counts requests by exact method and path. The recorded path leaves out the query string, so
    // requests for different classes count together.
    int count(const QByteArray& method, const QString& path) {
        int n = 0;
        for (const RecordedRequest& r : server().requests())
            n += r.method == method && r.path == path ? 1 : 0;
        return n;
    }
    // The last GET to `path`; an empty request when none was made.
    RecordedRequest last(const QString& path) {
        // Returned by value, so the result stays valid while further requests are recorded. With
        // no request made, the empty one lets the caller's comparison fail instead of reading past
        // an empty list.
        const QList<RecordedRequest> made = server().requests("GET", path);
        return made.isEmpty() ? RecordedRequest() : made.last();
    }
    // Null when the current page is of another type, which is why the tests verify the result even
    // where they do not use the page.
    template <typename P> P* shown() const { return qobject_cast<P*>(screen->currentPage()); }
    // The designer builds its settings a section a frame, also after its answer: waits for the last.
    bool designerBuilt() {
        // The save button stands for the last section. Designer fields looked up before this
        // returns true may not exist yet; a timeout gives false, which the callers turn into a
        // test failure.
        return QTest::qWaitFor(
            [this] { return find<QPushButton>(QStringLiteral("designerSave")) != nullptr; });
    }
};

// Three students for three kinds of result: a full one with a lower-case grade, a null one under a
// text id, and one lacking its maximum marks and grade. Roll numbers come once as text and once as
// a number.
Json roster() {
    return Json::parse(
        R"({"exams":[{"id":2,"name":"Half Yearly","exam_type":"Term"}], "classes":[{"id":8,"class_name":"Class 8"}], "students":[ {"id":7,"roll_number":"4","admission_number":"A-7","name":"Ram Kumar","father_name":"Hari", "section_name":"A","result":{"total_obtained_marks":412.125,"total_max_marks":500,"percentage":82.5, "overall_grade":"b+","result_status":"Pass"}}, {"id":"loc_5","name":"Sita","father_name":"Ramesh","result":null}, {"id":9,"name":"Gita","roll_number":11,"result":{"total_obtained_marks":77,"percentage":40.0, "result_status":"pass"}}], "selected_exam":{"id":2},"selected_class":{"id":8}})");
}

Json sheet() {
    return Json::parse(
        R"({"school":{"name":"Morvesk Public School","address":"14 Station Road", "school_code":"MPS01","contact_number":""}, "exam":{"id":2,"name":"Half Yearly"}, "student":{"name":"Ram Kumar","roll_number":"4","admission_number":"A-7","father_name":"N/A", "class_name":"Class 8","section_name":"A","session_name":"2026-2027"}, "template":{"primary_color":"\u00230284c7","signatory_2_title":""}, "result":{"total_obtained_marks":77,"total_max_marks":100.0,"percentage":38.5,"overall_grade":"C", "result_status":"Pass","rank":3,"verification_token":"JC-8983-YWIXQS-232"}, "subjects":[ {"subject_code":"ENG","subject_name":"English Language and Literature","full_marks":100, "passing_marks":33,"theory_marks":45,"practical_marks":0,"total_marks":45,"marks_obtained":45,"grade":"C"}, {"subject_code":"SCI","subject_name":"Science","full_marks":"100","pass_marks":35,"theory_marks":null, "total_marks":32,"is_absent":true,"grade":"E"}, {"subject_name":"Maths","full_marks":100.0,"is_absent":1,"obtained":"30"}]})");
}

} // namespace

// Each private slot is a test run by Qt Test, apart from init and cleanup, which surround each of
// them, and the _data slots, which supply rows to the test of the same name.
class MarksheetsScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    // A failure here makes Qt Test skip the test function, so no test runs on a half-built
    // fixture.
    void init() { QVERIFY(f.setUp()); }
    // The hooks capture locals of the test by reference. They have to go even when a test stopped
    // early, or a later print would write to variables that no longer exist.
    void cleanup() {
        DocumentPrinter::setSentHook({});
        DocumentPrinter::setPreviewHook({});
        f.tearDown();
    }

    // The designer's sample sheet shows its headings, labels and the QR badge whole, on either
    // orientation and with the widest margins.
    void designerCanvasCutsNoText_data() {
        // Margins are text, as in the design itself. 50 is the widest case because larger values
        // are cut back to it, as canvasFollowsTheDesign shows with 80.
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QString>("margin");
        QTest::newRow("portrait") << false << "15";
        QTest::newRow("portrait, wide margins") << false << "50";
        QTest::newRow("landscape") << true << "15";
        QTest::newRow("landscape, wide margins") << true << "50";
    }
    void designerCanvasCutsNoText() {
        QFETCH(bool, landscape);
        QFETCH(QString, margin);
        MarksheetDesign design;
        design.orientation = landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
        design.marginLeft = design.marginRight = margin;
        // A null view makes the canvas use its sample school and student, so no server answer is
        // needed. The returned list holds the texts that did not fit and doubles as the failure
        // message.
        const QStringList cut = DesignerCanvas::cutTexts(MarksheetCanvas::of(design, nullptr));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    // ---- The design ----

    void canvasFollowsTheDesign() {
        // The first half feeds unusable or switched-off settings to a canvas without server data;
        // the second half reuses the same design with larger paper and a server view.
        MarksheetDesign d;
        // Three ways a margin can be wrong: "abc" is no number and falls back to 15, "-5" is
        // raised to 0, and "80" is lowered to 50.
        d.marginTop = QStringLiteral("abc");
        d.marginLeft = QStringLiteral("-5");
        d.marginRight = QStringLiteral("80");
        d.showSubjectCode = false;
        d.showTheoryPracticalSplit = false;
        d.showRank = false;
        d.showWatermark = true;
        // A colour that cannot be read leaves the canvas colour unset rather than replaced, so the
        // painting side has to cope with an empty value.
        d.primaryColor = QStringLiteral("not a colour");
        d.setBlock(QStringLiteral("title"), false);
        // A caption of blanks is kept as it stands: the canvas shows the two spaces, not a default
        // title.
        d.signatory1 = QStringLiteral("  ");
        d.footerContent = QStringLiteral("Grading {grade}");
        // A relative path gives no background at all, while the https address used further down is
        // accepted once its surrounding spaces are trimmed.
        d.backgroundImage = QStringLiteral("images/bg.png");
        MarksheetCanvas c = MarksheetCanvas::of(d, nullptr);
        QCOMPARE(c.marginTop, 15.0);
        QCOMPARE(c.marginLeft, 0.0);
        QCOMPARE(c.marginRight, 50.0);
        // The portrait canvas is 540 wide and the landscape one 720, whatever the margins are.
        QCOMPARE(c.width, 540.0);
        QVERIFY(!c.primary);
        QCOMPARE(c.schoolName, QStringLiteral("MORVESK INTERNATIONAL ACADEMY"));
        QCOMPARE(c.schoolLine, QStringLiteral("School Campus, Main Road | Code: SCH001"));
        QCOMPARE(c.infoRight[1].second, QStringLiteral("Class 10 - A"));
        // With the subject code and the theory and practical split both off, four columns remain.
        // Likewise three summary cards remain once the rank is off.
        QCOMPARE(c.columns, std::vector<QString>({"Subject Name", "Max Marks", "Marks Obtained", "Grade"}));
        QCOMPARE(c.cards.size(), std::size_t(3));
        QCOMPARE(c.watermark, QStringLiteral("OFFICIAL MARKSHEET"));
        QCOMPARE(c.captions[0], QStringLiteral("  "));
        QCOMPARE(c.footer, QStringLiteral("Grading {grade}"));
        QVERIFY(c.background.isEmpty());
        // Hiding the title block takes it out and keeps the order of the others.
        QCOMPARE(c.blocks, std::vector<QString>(
                               {"header", "student_info", "marks_table", "summary", "signatures", "footer"}));
        // Choosing a landscape paper also turns the canvas: its width goes from 540 to 720,
        // although the orientation was not set separately.
        d.choosePaper(QStringLiteral("a3_landscape"));
        d.backgroundImage = QStringLiteral(" https://x.test/bg.png ");
        // The escaped slashes in the logo address are plain slashes after parsing. The view names
        // a class but no section, so the expected "Class 8 - A" joins the server's class with the
        // sample's section.
        const Json view = Json::parse(
            R"({"school":{"name":"Morvesk","logo":"https:\/\/x.test/l.png"}, "selected_class":{"class_name":"Class 8"}})");
        c = MarksheetCanvas::of(d, &view);
        QCOMPARE(c.width, 720.0);
        QCOMPARE(c.minHeight, 500.0);
        QCOMPARE(c.schoolName, QStringLiteral("Morvesk"));
        QCOMPARE(c.logo, QStringLiteral("https://x.test/l.png"));
        QCOMPARE(c.infoRight[1].second, QStringLiteral("Class 8 - A"));
        QCOMPARE(c.background, QStringLiteral("https://x.test/bg.png"));
    }

    // ---- The roster page ----

    void rosterPage() {
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        auto* page = f.shown<MarksheetsPage>();
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(page);
        // Both conditions are needed: the view shows that an answer was stored, and the cleared
        // flag that no request is still under way.
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        const RecordedRequest request = f.last(QStringLiteral("/exams/marksheets"));
        QCOMPARE(request.path, QStringLiteral("/exams/marksheets"));
        // No selector was touched, so these ids show that the page starts from the first exam and
        // the first class.
        QCOMPARE(request.queryValue(QStringLiteral("exam_id")), QStringLiteral("2"));
        QCOMPARE(request.queryValue(QStringLiteral("class_id")), QStringLiteral("8"));
        QCOMPARE(f.text(QStringLiteral("marksheetsTitle")), QStringLiteral("Class 8 — Half Yearly"));
        QCOMPARE(f.text(QStringLiteral("marksheetsEnrolled")),
                 QStringLiteral("3 students enrolled in active session"));
        auto* table = f.find<AppErpTable>(QStringLiteral("marksheetsTable"));
        QCOMPARE(table->rowCount(), 3);
        // 412.125 is exact in binary, so it is a true tie at two decimals: the expected 412.13
        // pins rounding the half up, where rounding to even would give 412.12.
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("412.13 / 500.00"));
        QCOMPARE(cellText(table, 0, 5), QStringLiteral("82.5%"));
        QCOMPARE(cellText(table, 0, 6), QStringLiteral("B+"));
        QCOMPARE(cellText(table, 0, 7), QStringLiteral("PASSED"));
        // Sita has neither a section name nor a result; her section cell shows a fallback instead
        // of staying blank.
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("Default"));
        // Gita's lower-case "pass" comes without maximum marks and is expected as Pending, unlike
        // Ram's "Pass" in the first row.
        QCOMPARE(cellText(table, 2, 7), QStringLiteral("Pending"));
        // The blanks and capitals check that the search trims its text and ignores case. The count
        // label follows the filter, while the enrolled line keeps counting the whole roster.
        typeInto(table->searchBox(), QStringLiteral(" RAM "));
        QCOMPARE(table->rowCount(), 2); // Ram Kumar, and Sita by her father's name
        QCOMPARE(table->countLabel(), QStringLiteral("2 Students"));
        QCOMPARE(f.text(QStringLiteral("marksheetsEnrolled")),
                 QStringLiteral("3 students enrolled in active session"));
    }

    // Wherever the roster shows its totals, "412.13 / 500.00" is whole.
    void rosterTotalsAreWhole_data() {
        QTest::addColumn<int>("width");
        for (int width : {600, 774, 1030, 1190})
            QTest::addRow("%d", width) << width;
    }
    void rosterTotalsAreWhole() {
        QFETCH(int, width);
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        QVERIFY(f.open(QStringLiteral("marksheets"), width));
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        auto* table = f.find<AppErpTable>(QStringLiteral("marksheetsTable"));
        QTRY_COMPARE(table->rowCount(), 3);
        // The index is tied to its label, so a reordered table fails here instead of measuring
        // some other column.
        const int column = 4;
        QCOMPARE(table->columns()[column].label, QStringLiteral("Total Marks"));
        // The list is made inside the lambda, so measuring again starts empty and a cut text seen
        // before the layout came to rest does not stay in the result.
        const QStringList cut = Waits::settled([&] {
            QStringList found;
            const std::vector<int> shown = table->visibleColumnIndices();
            // A narrow page may leave the column out; where the room is there it is shown whole.
            if (std::find(shown.begin(), shown.end(), column) == shown.end()) {
                // Of the tested widths, 1030 and 1190 must show the column, while 600 and 774 may
                // drop it. Returning here also keeps a hidden column from being measured.
                if (width >= 1000)
                    found << QStringLiteral("the column is left out");
                return found;
            }
            // Asks the cell painter where it would place the texts of the first row, whose total
            // is the long one, rather than inspecting pixels. An item marked as elided did not
            // fit, and its shortened text goes into the failure message.
            const auto layout =
                CellPainter::layout(table->model()->cell(0, column), table->cellRect(0, column),
                                    table->columns()[column].alignment, 16);
            for (const CellPainter::Placed& placed : layout.items)
                if (placed.elided)
                    found << placed.shown;
            return found;
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
    }

    // A store reply that changes nothing shown (the same roster, sections and search) rebuilds
    // neither the rows nor the section selector; a search still filters the rows kept.
    void rosterKeptOnAReplyThatChangesNothing() {
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        auto* table = f.find<AppErpTable>(QStringLiteral("marksheetsTable"));
        QTRY_COMPARE(table->rowCount(), 3);
        auto* sections = f.find<JsonComboBox>(QStringLiteral("marksheetsSection"));
        QCOMPARE(sections->count(), 2); // "All Sections" and the class's one
        // The load counter has to be at rest before the spies are attached, or a late answer from
        // opening the page would be counted as a rebuild.
        Waits::quiet([&st] { return st.loads; });
        QSignalSpy rowResets(table->model(), &QAbstractItemModel::modelReset);
        QSignalSpy sectionResets(sections->model(), &QAbstractItemModel::modelReset);
        // A selector can be refilled by a model reset or by inserting rows, so both signals are
        // watched and their counts added.
        QSignalSpy sectionRows(sections->model(), &QAbstractItemModel::rowsInserted);
        for (int i = 0; i < 3; ++i) {
            // Stands in for a store reply with nothing new in it. The turn of the event loop after
            // each lets the page react before the next, so the three are handled one by one.
            Q_EMIT f.store().changed();
            Waits::turn();
        }
        // A count of zero means something only after delayed work has had its chance to run.
        Waits::quiet([&st] { return st.loads; });
        QCOMPARE(rowResets.count(), 0);
        QCOMPARE(sectionResets.count() + sectionRows.count(), 0);
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(sections->count(), 2);
        // Comes after the spy counts, since filtering may itself reset the rows. It shows that the
        // kept rows still answer a search, with one of three names matching.
        typeInto(table->searchBox(), QStringLiteral("gita"));
        QCOMPARE(table->rowCount(), 1);
    }

    // The roster is asked for again on a selector or a sync, never on a mere rebuild.
    void rosterReloads() {
        // The nested braces build an object holding an empty student list. The answer is thus
        // valid but has no rows, which is what brings up the "no students" widget checked below.
        f.server().on("GET", "/exams/marksheets",
                      ScriptedResponse::json(200, Json{{"data", {{"students", Json::array()}}}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        QVERIFY(f.shown<MarksheetsPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        Waits::quiet([&st] { return st.loads; });
        // Opening the page may load more than once, so the test compares with this settled figure
        // instead of an absolute count.
        const int loads = st.loads;
        QVERIFY(f.find<QWidget>(QStringLiteral("marksheetsNoStudents"))->isVisible());
        for (int i = 0; i < 3; ++i) {
            Q_EMIT f.store().changed();
            Waits::quiet([&st] { return st.loads; });
        }
        QCOMPARE(st.loads, loads);
        f.choose(QStringLiteral("marksheetsClass"), QStringLiteral("Class 9"));
        // Expects exactly one more load for the new class. A second request from the same choice
        // would push the counter past this value.
        QVERIFY(QTest::qWaitFor([&st, loads] { return st.loads == loads + 1 && !st.loading; }));
        QCOMPARE(f.last(QStringLiteral("/exams/marksheets")).queryValue(QStringLiteral("class_id")),
                 QStringLiteral("9"));
        // The refresh is a coroutine; waitFor runs the event loop until it finishes. The sync
        // should add one load, making two above the starting figure.
        QCoro::waitFor(f.store().refreshAll());
        QVERIFY(QTest::qWaitFor([&st, loads] { return st.loads == loads + 2; }));
    }

    // Follows one sheet from the roster's print action through the preview dialog to a printed
    // file, then to a transcript on the clipboard, using the same open dialog for both.
    void singleSheetPrintsAndCopies() {
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        // The path carries the exam id and then the student id, so it matches the first roster
        // row, Ram Kumar with id 7.
        f.server().on("GET", "/exams/2/marksheets/7", ScriptedResponse::json(200, Json{{"data", sheet()}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        QVERIFY(f.shown<MarksheetsPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        auto* table = f.find<AppErpTable>(QStringLiteral("marksheetsTable"));
        clickNamed(table, 0, 8, QStringLiteral("print"));
        AppModalDialog* dialog = nullptr;
        // The dialog can be open before its sheet has arrived, so the wait asks for both. The
        // lambda also leaves the found dialog in the local variable for the steps that follow.
        QVERIFY(QTest::qWaitFor([&] {
            dialog = f.dialog(QStringLiteral("marksheetPreview"));
            return dialog && dialog->findChild<MarksheetSheetView*>();
        }));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Marksheet Preview — Ram Kumar"));
        const auto* view = dialog->findChild<MarksheetSheetView*>();
        // The long token is shown shortened to its first ten characters.
        QCOMPARE(view->sheet().verification, QStringLiteral("Verification ID: JC-8983-YW"));

        QTemporaryDir dir;
        int pages = 0;
        QString printedTitle;
        // Takes the place of the print dialog: it paints into a PDF and reports a file as the
        // destination, which leads to the "saved to" toast with that path. The counter counts
        // print jobs, not PDF pages.
        DocumentPrinter::setSentHook(
            [&](const QString& title, const DocumentPrinter::PagePainter& paint) -> DocumentPrinter::Sent {
                QPdfWriter pdf(dir.filePath(QStringLiteral("sheet.pdf")));
                paint(pdf);
                ++pages;
                printedTitle = title;
                return DocumentPrinter::Sent{DocumentPrinter::Sent::To::file,
                                             dir.filePath(QStringLiteral("sheet.pdf"))};
            });
        // The hook has run by the time confirm returns, so its results are checked without
        // waiting.
        confirm(dialog);
        QCOMPARE(pages, 1);
        QCOMPARE(printedTitle, QStringLiteral("Marksheet — Ram Kumar"));
        // The writer was destroyed when the hook returned, so the file is complete by now. The
        // directory belongs to the test, not the hook, to keep the file until this check.
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sheet.pdf"))).size() > 1000);
        QCOMPARE(f.toast(), QStringLiteral("Marksheet — Ram Kumar saved to ") +
                                dir.filePath(QStringLiteral("sheet.pdf")) + u'.');

        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("marksheetCopyTranscript")),
                          Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.contains(QStringLiteral("Student Name: Ram Kumar\n")));
        // Science has 32 in total_marks but is marked absent, so the transcript shows ABS in place
        // of the marks. Its maximum came as the text "100" and prints like a number.
        QVERIFY(copied.contains(QStringLiteral("Science            100  ABS  E\n")));
        // The toast of the print job may still be showing, hence a wait of up to ten seconds for
        // this one.
        QVERIFY(QTest::qWaitFor(
            [this] {
                return f.toast() == QStringLiteral("Marksheet transcript for Ram Kumar copied to clipboard.");
            },
            10000));
    }

    // Offline without a cached sheet: nothing is drawn and nothing can be printed.
    void singleSheetUnavailableOffline() {
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        QVERIFY(f.shown<MarksheetsPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        // Cut after the roster has loaded, so the rows are there to click while this student's
        // sheet has not yet been fetched.
        f.cutNetwork();
        clickNamed(f.find<AppErpTable>(QStringLiteral("marksheetsTable")), 0, 8, QStringLiteral("view"));
        AppModalDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = f.dialog(QStringLiteral("marksheetPreview"));
            return dialog && dialog->findChild<QLabel*>(QStringLiteral("marksheetUnavailable"));
        }));
        // Compared with the store's own constant, so a change of wording there does not break this
        // test.
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("marksheetUnavailable"))->text(),
                 MarksheetStore::marksheetOfflineText);
        QVERIFY(!dialog->findChild<MarksheetSheetView*>());
        QVERIFY(!dialog->confirmButton()->isEnabled());
    }

    // Prints a whole class from a single bulk answer, where school, exam and class are given once
    // and shared by the sheets.
    void bulkPrint() {
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        Json bulk = Json::object();
        bulk["school"] = Json{{"name", "Morvesk"}};
        bulk["exam"] = Json{{"name", "Half Yearly"}};
        bulk["class"] = Json{{"class_name", "Class 8"}};
        // The first entry has no result and the second has no subjects. Both must still become a
        // sheet, so the dialog is expected to hold two.
        bulk["marksheets"] =
            Json::array({Json{{"student", {{"name", "A"}}}, {"subjects", Json::array()}},
                         Json{{"student", {{"name", "B"}}}, {"result", {{"result_status", "Pass"}}}}});
        f.server().on("GET", "/exams/2/marksheets-bulk/8", ScriptedResponse::json(200, Json{{"data", bulk}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        QVERIFY(f.shown<MarksheetsPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("marksheetsBulkPrintAll")), Qt::LeftButton);
        AppModalDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = f.dialog(QStringLiteral("marksheetBulk"));
            return dialog && dialog->findChildren<MarksheetSheetView*>().size() == 2;
        }));
        QCOMPARE(dialog->confirmButton()->text(), QStringLiteral("Print All (2)"));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Bulk Class Marksheets — Class 8"));
        int painted = 0;
        // The file is discarded with the hook's own directory, since what matters is that painting
        // ran. Reporting the printer with an empty path selects the other wording of the toast.
        DocumentPrinter::setSentHook([&](const QString&, const DocumentPrinter::PagePainter& paint) {
            QTemporaryDir dir;
            QPdfWriter pdf(dir.filePath(QStringLiteral("all.pdf")));
            paint(pdf);
            painted = 1;
            return DocumentPrinter::Sent{DocumentPrinter::Sent::To::printer, {}};
        });
        confirm(dialog);
        QCOMPARE(painted, 1);
        QCOMPARE(f.toast(), QStringLiteral("Bulk Class Marksheets — Class 8 sent to the printer."));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("marksheetCopyTranscript")),
                          Qt::LeftButton);
        // Checks that the dialog passes the right parts of the answer to the transcript writer;
        // the expected text comes from that writer, so its layout is not tested here.
        QCOMPARE(QApplication::clipboard()->text(),
                 MarksheetTranscript::bulk(bulk["school"], bulk["exam"], QStringLiteral("Class 8"),
                                           bulk["marksheets"]));
    }

    // ---- The designer ----

    // The settings show the design whether they were built before its answer came or after it.
    void designerLoadsEditsAndSaves_data() {
        // The two rows force both orders of arrival, which would otherwise depend on timing.
        QTest::addColumn<bool>("builtFirst");
        QTest::newRow("answer first") << false;
        QTest::newRow("settings built first") << true;
    }
    void designerLoadsEditsAndSaves() {
        QFETCH(bool, builtFirst);
        Json view = Json::parse(
            R"({"active_template":{"template_name":"Term Sheet","primary_color":"\u00230f766e", "show_rank":true,"signatory_1_title":"Teacher"},"classes":[{"id":8,"class_name":"Class 8"}], "custom_class_ids":[],"selected_class":null,"school":{"name":"Morvesk"}})");
        const ScriptedResponse answer = ScriptedResponse::json(200, Json{{"data", view}});
        // A queued answer is used up by the first request and is sent only on release. The
        // standing answer scripted below serves the requests after it, and the first one too in
        // the other row.
        if (builtFirst)
            f.server().enqueue("GET", "/exams/marksheets-templates",
                               ScriptedResponse::heldUntilReleased(answer));
        f.server().on("GET", "/exams/marksheets-templates", answer);
        f.server().on("POST", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"message", "saved"}}));
        QVERIFY(f.open(QStringLiteral("designer")));
        auto* page = f.shown<DesignerPage>();
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(page);
        // Proves the order before going on: the settings exist, the request is waiting at the
        // server, and the state has no design yet. Only then is the answer let through.
        if (builtFirst) {
            QVERIFY(f.designerBuilt());
            QTRY_COMPARE(f.server().heldCount(), 1);
            QVERIFY(!st.templateView);
            f.server().releaseHeld();
        }
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
        QVERIFY(f.find<QWidget>(QStringLiteral("designerCard"))->isVisible());
        // The answer can start another round of building, so the fields are looked up after this
        // wait rather than kept from before it.
        QVERIFY(f.designerBuilt());
        // With no class chosen the request has no query at all, which stands for the school
        // default; designerReset checks the class_id sent once a class is picked.
        QVERIFY(!f.last(QStringLiteral("/exams/marksheets-templates")).hasQuery);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("designerTitle"))->text(), QStringLiteral("Term Sheet"));
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("designerSignatory1"))->text(), QStringLiteral("Teacher"));
        QVERIFY(f.find<QCheckBox>(QStringLiteral("designerShowRank"))->isChecked());
        QCOMPARE(f.text(QStringLiteral("designerPrimaryColor")), QStringLiteral("#0F766E"));
        QVERIFY(f.find<QWidget>(QStringLiteral("designerPanel"))->isVisible());
        QVERIFY(f.find<QPushButton>(QStringLiteral("designerSave"))->isEnabled());
        QCOMPARE(f.text(QStringLiteral("designerConfiguring")),
                 QStringLiteral("Configuring Layout for: School Default (Global)"));
        // Builds the canvas anew from the current state on each call, so the checks after each
        // edit show that it reached the design at once, without saving.
        auto canvas = [&st] { return MarksheetCanvas::of(st.design, st.templateView.get()); };
        QCOMPARE(canvas().title, QStringLiteral("TERM SHEET"));
        QCOMPARE(canvas().schoolName, QStringLiteral("Morvesk"));
        // The colour gains a full alpha byte in front: #0f766e becomes 0xFF0F766E. An unset colour
        // would give 0 and fail the comparison.
        QCOMPARE(canvas().primary.value_or(0), quint32(0xFF0F766E));
        typeInto(f.find<QLineEdit>(QStringLiteral("designerTitle")), QStringLiteral("Final Report"));
        QCOMPARE(canvas().title, QStringLiteral("FINAL REPORT"));
        // The template had the rank on, so one click turns it off and leaves three summary cards,
        // the same number as in canvasFollowsTheDesign.
        f.find<QCheckBox>(QStringLiteral("designerShowRank"))->click();
        QCOMPARE(canvas().cards.size(), std::size_t(3));
        f.find<QCheckBox>(QStringLiteral("designerBlock_footer"))->click();
        const std::vector<QString> blocks = canvas().blocks;
        QVERIFY(std::find(blocks.begin(), blocks.end(), QStringLiteral("footer")) == blocks.end());
        // The choice is made by its visible label, while the size line shows the stored key
        // letter_landscape. The canvas widens to 720, as it does for A3 landscape.
        f.choose(QStringLiteral("designerPaper"), QStringLiteral("US Letter Landscape (279 × 216 mm)"));
        QCOMPARE(f.text(QStringLiteral("designerSizeLine")),
                 QStringLiteral("letter_landscape Landscape • 279 × 216 mm"));
        QCOMPARE(canvas().width, 720.0);

        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerSave")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [this] { return f.count("POST", QStringLiteral("/exams/marksheets-templates")) == 1; }));
        // The body should hold the edits made above, not the loaded template: the new title, the
        // chosen paper's width, and the rank switched off.
        const Json body = Json::parse(
            bodyOf(f.server(), "POST", QStringLiteral("/exams/marksheets-templates")).toStdString());
        // Pins the order of the keys as sent, which a comparison by key alone would not notice.
        QCOMPARE(keysOf(body).first(), QStringLiteral("template_name"));
        QCOMPARE_JSON(body["template_name"], Json("Final Report"));
        QCOMPARE_JSON(body["page_width"], Json(279));
        QCOMPARE_JSON(body["show_rank"], Json(false));
        // The hidden block is still sent, as an entry holding just its visibility, rather than
        // being left out of the layout.
        QCOMPARE_JSON(body["layout_positions"]["blocks"]["footer"], Json({{"visible", false}}));
        QVERIFY(QTest::qWaitFor([this] {
            return f.toast() == QStringLiteral("School default marksheet layout saved successfully!");
        }));
    }

    void designerSaveRefusedOrOffline_data() {
        QTest::addColumn<bool>("offline");
        QTest::newRow("refused") << false;
        QTest::newRow("offline") << true;
    }
    // Both rows script the refusal, but offline the server is cut off before the click, so its
    // message cannot arrive.
    void designerSaveRefusedOrOffline() {
        QFETCH(bool, offline);
        f.server().on(
            "GET", "/exams/marksheets-templates",
            ScriptedResponse::json(200, Json{{"data", {{"active_template", {{"template_name", "T"}}}}}}));
        f.server().on("POST", "/exams/marksheets-templates",
                      ScriptedResponse::json(422, Json{{"message", "Template name is taken."}}));
        QVERIFY(f.open(QStringLiteral("designer")));
        QVERIFY(f.shown<DesignerPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
        QVERIFY(f.designerBuilt());
        // Cut only once the design is loaded and the settings are built; earlier, the page would
        // have had nothing to save.
        if (offline)
            f.cutNetwork();
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerSave")), Qt::LeftButton);
        // Waits for the end of the save as well as the toast, because the button is checked below
        // and belongs to the finished state.
        QVERIFY(QTest::qWaitFor([this, &st] { return !st.templateSaving && !f.toast().isEmpty(); }));
        QVERIFY(f.toastIsError());
        // The refusal must reach the user in the server's own words. Offline, the test asks just
        // for an error toast and leaves the wording open.
        if (!offline)
            QCOMPARE(f.toast(), QStringLiteral("Template name is taken."));
        QCOMPARE(f.signedIn.sync().queueCount(), 0); // never queued
        // The button has to be usable again after a failure, so that the user can try once more.
        QVERIFY(f.find<QPushButton>(QStringLiteral("designerSave"))->isEnabled());
    }

    // Until its first answer the designer says it is loading; then each class has its chip, the
    // chosen one filled, and a choice moves the fill without making the chips again.
    void designerWaitsForItsDesignAndMarksTheChosenClass() {
        const Json view = Json::parse(
            R"({"active_template":{"template_name":"Term Sheet"},"classes":[{"id":8,"class_name":"Class 8"},{"id":9,"class_name":"Class 9"}],"custom_class_ids":[],"selected_class":null})");
        // The first answer waits until the page has been looked at; a later one comes at once.
        f.server().enqueue(
            "GET", "/exams/marksheets-templates",
            ScriptedResponse::heldUntilReleased(ScriptedResponse::json(200, Json{{"data", view}})));
        f.server().on("GET", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"data", view}}));
        QVERIFY(f.open(QStringLiteral("designer")));
        QVERIFY(f.shown<DesignerPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        // The held request shows that the page has asked and is waiting, so the loading label
        // below is checked during a real wait.
        QTRY_COMPARE(f.server().heldCount(), 1);
        QVERIFY(!st.templateView);
        QVERIFY(f.find<QLabel>(QStringLiteral("designerLoading"))->isVisible());
        QVERIFY(!f.find<QWidget>(QStringLiteral("designerCard"))->isVisible());
        f.server().releaseHeld();
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
        QVERIFY(!f.find<QLabel>(QStringLiteral("designerLoading"))->isVisible());
        QVERIFY(f.find<QWidget>(QStringLiteral("designerCard"))->isVisible());

        const QString filled = QStringLiteral("background: ") + AppTheme::cssColor(AppColors::primary);
        // A chip's state is read from its style sheet: it counts as filled when the primary colour
        // is its background. Case is ignored because colour text may be written in either.
        const auto isFilled = [&filled](QPushButton* chip) {
            return chip->styleSheet().contains(filled, Qt::CaseInsensitive);
        };
        // These pointers are taken once and kept through the click, which is valid only as long as
        // the chips are not made again.
        auto* school = f.find<QPushButton>(QStringLiteral("designerClassDefault"));
        auto* eight = f.find<QPushButton>(QStringLiteral("designerClass_8"));
        auto* nine = f.find<QPushButton>(QStringLiteral("designerClass_9"));
        QVERIFY(isFilled(school));
        QVERIFY(!isFilled(eight));
        QVERIFY(!isFilled(nine));
        // The standing answer still has a null selected class, so the fill must follow the user's
        // choice and not the reply.
        QTest::mouseClick(eight, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&st] { return !st.templateLoading; }));
        // Compares the addresses before the old pointers are used again: the same button must
        // still be in place.
        QCOMPARE(f.find<QPushButton>(QStringLiteral("designerClass_8")), eight);
        QVERIFY(!isFilled(school));
        QVERIFY(isFilled(eight));
        QVERIFY(!isFilled(nine));
    }

    // On success the page uses its own text although the scripted server message says otherwise;
    // on refusal it shows the server's message.
    void designerReset_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("done") << 200 << "Marksheet design reset to School Default layout.";
        QTest::newRow("refused") << 404 << "This class has no layout of its own.";
    }
    // Chooses a class with a layout of its own, resets it through the confirmation dialog, and
    // checks both what was sent and what the user is told.
    void designerReset() {
        QFETCH(int, status);
        QFETCH(QString, toast);
        // The list of classes with their own layout holds "8" as text, while the class has the
        // number 8. The tag checked below shows that the two are matched all the same.
        const Json view = Json::parse(
            R"({"active_template":{"template_name":"Class 8 Sheet"}, "classes":[{"id":8,"class_name":"Class 8"}],"custom_class_ids":["8"],"selected_class":{"id":8,"class_name":"Class 8"}})");
        f.server().on("GET", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"data", view}}));
        f.server().on(
            "POST", "/exams/marksheets-templates/reset",
            ScriptedResponse::json(status, Json{{"message", "This class has no layout of its own."}}));
        QVERIFY(f.open(QStringLiteral("designer")));
        QVERIFY(f.shown<DesignerPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerClass_8")), Qt::LeftButton);
        // The first load had no class in its query, so this waits for the request that the click
        // on the chip causes.
        QVERIFY(QTest::qWaitFor([this] {
            return f.last(QStringLiteral("/exams/marksheets-templates"))
                       .queryValue(QStringLiteral("class_id")) == u"8";
        }));
        // A request is recorded before its answer is handled, so the loading flag has to clear as
        // well before the tag is read.
        QVERIFY(QTest::qWaitFor([&st] { return !st.templateLoading; }));
        QCOMPARE(f.text(QStringLiteral("designerTag")), QStringLiteral("Class-Specific Layout Active"));
        auto* reset = f.find<QPushButton>(QStringLiteral("designerReset"));
        QVERIFY(reset->isVisible());
        QTest::mouseClick(reset, Qt::LeftButton);
        AppModalDialog* dialog = nullptr;
        // The assignment inside the condition is intended: it keeps the dialog for the steps below
        // while testing that it exists.
        QVERIFY(QTest::qWaitFor(
            [&] { return (dialog = f.dialog(QStringLiteral("designerResetConfirm"))) != nullptr; }));
        confirm(dialog);
        QVERIFY(QTest::qWaitFor([this, toast] { return f.toast() == toast; }));
        // Compared byte for byte, so the class id has to be sent as a number and as the one field
        // in the body.
        QCOMPARE(bodyOf(f.server(), "POST", QStringLiteral("/exams/marksheets-templates/reset")),
                 QByteArray(R"({"class_id":8})"));
        QCOMPARE(f.toastIsError(), status != 200);
    }

    // Covers the stationery image's buttons and the print preview. None of it needs a save:
    // removal changes the design in the state directly.
    void designerStationeryAndPreview() {
        f.server().on(
            "GET", "/exams/marksheets-templates",
            ScriptedResponse::json(
                200, Json{{"data", {{"active_template", {{"background_image", "https://x.test/b.png"}}}}}}));
        QVERIFY(f.open(QStringLiteral("designer")));
        QVERIFY(f.shown<DesignerPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
        QVERIFY(f.designerBuilt());
        // The label tells whether the design has an image: Replace with one, Upload without. The
        // same button is read again after the removal, so its text has to change in place.
        auto* upload = f.find<QPushButton>(QStringLiteral("designerUpload"));
        QCOMPARE(upload->text(), QStringLiteral("Replace Stationery Image"));
        QVERIFY(QTest::qWaitFor([upload] { return upload->isEnabled() && upload->isVisible(); }));
        QTest::mouseClick(upload, Qt::LeftButton);
        // A toast of the load may still be shown: this one follows it.
        QVERIFY(QTest::qWaitFor([this] {
            return f.toast() ==
                   QStringLiteral(
                       "Uploading a stationery image is not available: the server offers no upload for it.");
        }));
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerRemoveBackground")), Qt::LeftButton);
        // Checked right after the click, so the removal has to take effect at once and leave the
        // value unset, not merely blank.
        QVERIFY(!st.design.backgroundImage);
        QCOMPARE(upload->text(), QStringLiteral("Upload Stationery Image"));

        QString previewed;
        int height = 0;
        // Stands in for the preview window. The height is copied out inside the hook because the
        // writer ends with it; a positive value shows that the hook got through its painting.
        DocumentPrinter::setPreviewHook([&](const QString& title, const DocumentPrinter::PagePainter& paint) {
            previewed = title;
            QTemporaryDir dir;
            QPdfWriter pdf(dir.filePath(QStringLiteral("p.pdf")));
            paint(pdf);
            height = pdf.height();
        });
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerPrintPreview")), Qt::LeftButton);
        // Read without a wait, so the preview hook has to run within the click itself.
        QCOMPARE(previewed, QStringLiteral("Marksheet Print Preview"));
        QVERIFY(height > 0);
    }
};

// Supplies a main function that creates the application object and runs the slots. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MarksheetsScreenTest)
#include "tst_marksheets_screen.moc"
