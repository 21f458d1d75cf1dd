#include "core/exams/MarksheetDesign.h"
#include "core/exams/MarksheetRoster.h"
#include "core/exams/MarksheetSheet.h"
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
#include "screens/exams/MarksheetState.h"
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
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

using namespace ScreenDrivers;

#define QCOMPARE_JSON(actual, expected)                                                                      \
    QCOMPARE(QString::fromStdString((actual).dump()), QString::fromStdString((expected).dump()))

namespace {

struct Fixture : ScreenFixture<ExamsScreen> {
    bool setUp() {
        tearDown();
        if (!signedIn.setUp())
            return false;
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        lists = std::make_unique<ListServer>(
            server(), ListServer::Collections{
                          {QStringLiteral("/exams"), CacheKeys::examsList},
                          {QStringLiteral("/academics/classes"), CacheKeys::academicsClasses},
                          {QStringLiteral("/academics/sections"), CacheKeys::academicsSections},
                          {QStringLiteral("/academics/subjects"), CacheKeys::academicsSubjects},
                          {QStringLiteral("/students"), CacheKeys::studentsList},
                      });
        seed(
            QStringLiteral("/exams"),
            Json::parse(
                R"([{"id":2,"name":"Half Yearly","exam_type":"Term"}, {"id":3,"name":"Annual","exam_type":"Term"}])"));
        seed(QStringLiteral("/academics/classes"),
             Json::parse(R"([{"id":8,"class_name":"Class 8"}, {"id":9,"class_name":"Class 9"}])"));
        seed(QStringLiteral("/academics/sections"),
             Json::parse(R"([{"id":1,"section_name":"A","class_id":8}])"));
        seed(QStringLiteral("/students"),
             Json::parse(
                 R"([{"id":7,"name":"Ram Kumar","class_id":8, "father_name":"Hari","roll_number":"4"}])"));
        return true;
    }
    bool open(const QString& subpage, int width = 1280, int height = 900) {
        return openScreen(
            subpage, width, height, [] { return true; }, 50);
    }
    int count(const QByteArray& method, const QString& path) {
        int n = 0;
        for (const RecordedRequest& r : server().requests())
            n += r.method == method && r.path == path ? 1 : 0;
        return n;
    }
    // The last GET to `path`; an empty request when none was made.
    RecordedRequest last(const QString& path) {
        const QList<RecordedRequest> made = server().requests("GET", path);
        return made.isEmpty() ? RecordedRequest() : made.last();
    }
    template <typename P> P* shown() const { return qobject_cast<P*>(screen->currentPage()); }
};

Json roster() {
    return Json::parse(
        R"({"exams":[{"id":2,"name":"Half Yearly","exam_type":"Term"}], "classes":[{"id":8,"class_name":"Class 8"}], "students":[ {"id":7,"roll_number":"4","admission_number":"A-7","name":"Ram Kumar","father_name":"Hari", "section_name":"A","result":{"total_obtained_marks":412.125,"total_max_marks":500,"percentage":82.5, "overall_grade":"b+","result_status":"Pass"}}, {"id":"loc_5","name":"Sita","father_name":"Ramesh","result":null}, {"id":9,"name":"Gita","roll_number":11,"result":{"total_obtained_marks":77,"percentage":40.0, "result_status":"pass"}}], "selected_exam":{"id":2},"selected_class":{"id":8}})");
}

Json sheet() {
    return Json::parse(
        R"({"school":{"name":"Morvesk Public School","address":"14 Station Road", "school_code":"MPS01","contact_number":""}, "exam":{"id":2,"name":"Half Yearly"}, "student":{"name":"Ram Kumar","roll_number":"4","admission_number":"A-7","father_name":"N/A", "class_name":"Class 8","section_name":"A","session_name":"2026-2027"}, "template":{"primary_color":"\u00230284c7","signatory_2_title":""}, "result":{"total_obtained_marks":77,"total_max_marks":100.0,"percentage":38.5,"overall_grade":"C", "result_status":"Pass","rank":3,"verification_token":"JC-8983-YWIXQS-232"}, "subjects":[ {"subject_code":"ENG","subject_name":"English Language and Literature","full_marks":100, "passing_marks":33,"theory_marks":45,"practical_marks":0,"total_marks":45,"marks_obtained":45,"grade":"C"}, {"subject_code":"SCI","subject_name":"Science","full_marks":"100","pass_marks":35,"theory_marks":null, "total_marks":32,"is_absent":true,"grade":"E"}, {"subject_name":"Maths","full_marks":100.0,"is_absent":1,"obtained":"30"}]})");
}

} // namespace

class MarksheetsScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() {
        DocumentPrinter::setSentHook({});
        DocumentPrinter::setPreviewHook({});
        f.tearDown();
    }

    // ---- The roster's cells ----

    void rosterCells_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("grade");
        QTest::addColumn<int>("gradeTone");
        QTest::addColumn<QString>("status");
        using T = MarksheetRoster::Tone;
        QTest::newRow("computed")
            << R"({"total_obtained_marks":412.125,"total_max_marks":500,"percentage":82, "overall_grade":"b+","result_status":"Pass"})"
            << "412.13 / 500.00"
            << "82%"
            << "B+" << int(T::blue) << "PASSED";
        QTest::newRow("one decimal") << R"({"percentage":38.5,"overall_grade":"E","result_status":"Fail"})"
                                     << "Not Computed"
                                     << "38.5%"
                                     << "E" << int(T::red) << "FAILED";
        QTest::newRow("whole real")
            << R"({"total_obtained_marks":77,"percentage":40.0,"overall_grade":"A1", "result_status":"Compartment"})"
            << "Not Computed"
            << "40%"
            << "A1" << int(T::green) << "COMPARTMENT";
        QTest::newRow("lower-case status") << R"({"overall_grade":"d","result_status":"pass"})"
                                           << "Not Computed"
                                           << "-"
                                           << "D" << int(T::amber) << "Pending";
        QTest::newRow("no result") << "null"
                                   << "Not Computed"
                                   << "-"
                                   << "-" << int(T::red) << "Pending";
        QTest::newRow("text totals")
            << R"({"total_obtained_marks":"77","total_max_marks":"100","overall_grade":"c2"})"
            << "Not Computed"
            << "-"
            << "C2" << int(T::orange) << "Pending";
    }
    void rosterCells() {
        QFETCH(QString, result);
        QFETCH(QString, total);
        QFETCH(QString, percent);
        QFETCH(QString, grade);
        QFETCH(int, gradeTone);
        QFETCH(QString, status);
        const Json r = Json::parse(result.toStdString());
        QCOMPARE(MarksheetRoster::totalText(r), total);
        QCOMPARE(MarksheetRoster::percentText(r), percent);
        const Json g = r.is_object() && r.contains("overall_grade") ? r["overall_grade"] : Json();
        QCOMPARE(MarksheetRoster::gradeText(g), grade);
        QCOMPARE(int(MarksheetRoster::gradeTone(grade)), gradeTone);
        QCOMPARE(MarksheetRoster::statusText(r.is_object() ? r.value("result_status", Json()) : Json()),
                 status);
    }

    void rosterSelectionAndSearch() {
        const Json exams = Json::parse(R"([{"id":7,"name":"A"},{"id":"7","name":"B"},{"id":9}])");
        QCOMPARE_JSON(MarksheetRoster::effectiveId(exams, Json("9")), Json("9"));
        QCOMPARE_JSON(MarksheetRoster::effectiveId(exams, Json(4)), Json(7));
        QCOMPARE_JSON(MarksheetRoster::effectiveId(Json::array(), Json(4)), Json());
        QCOMPARE(MarksheetRoster::selectionKey(Json(12), Json("4"), Json()), QStringLiteral("12_4_all"));
        QCOMPARE(MarksheetRoster::selectionKey(Json(), Json(), Json(2)), QStringLiteral("def_def_2"));
        QCOMPARE(MarksheetRoster::rosterTitle(Json::parse(R"([{"id":8,"class_name":"Class 8"}])"), Json("8"),
                                              Json::parse(R"([{"id":2,"name":"Half Yearly"}])"), Json(2)),
                 QStringLiteral("Class 8 — Half Yearly"));
        const Json row = Json::parse(R"({"name":"Sita","father_name":"RAMESH","roll_number":12})");
        QVERIFY(MarksheetRoster::matches(row, QStringLiteral("  RAM ")));
        QVERIFY(MarksheetRoster::matches(row, QStringLiteral("   ")));
        QVERIFY(MarksheetRoster::matches(row, QStringLiteral("12")));
        QVERIFY(!MarksheetRoster::matches(row, QStringLiteral("gita")));
        QVERIFY(!MarksheetRoster::matches(Json(5), QString()));
    }

    // ---- The single sheet's texts ----

    void sheetTexts() {
        MarksheetSheet::Cached cached;
        cached.students = Json::parse(
            R"([{"id":7,"name":"Ram","father_name":"Hari Kumar","dob":"2012-01-02", "class_id":8}])");
        const MarksheetSheet::Data data = MarksheetSheet::assemble(Json{{"data", sheet()}}, 7, 2, cached);
        const MarksheetSheet::Sheet s = MarksheetSheet::compose(data);
        QCOMPARE(s.primary.value_or(0), quint32(0xFF0284C7));
        QCOMPARE(s.schoolName, QStringLiteral("Morvesk Public School"));
        QCOMPARE(s.schoolLine, QStringLiteral("14 Station Road | Code: MPS01"));
        QCOMPARE(s.title, QStringLiteral("PROGRESS REPORT / MARKSHEET — HALF YEARLY"));
        QCOMPARE(s.session, QStringLiteral("Academic Session: 2026-2027"));
        QCOMPARE(s.pairs[0].value, QStringLiteral("Ram Kumar"));
        QCOMPARE(s.pairs[2].value, QStringLiteral("Hari Kumar")); // "N/A" falls back to the cache
        QCOMPARE(s.pairs[3].value, QStringLiteral("2012-01-02"));
        QCOMPARE(s.pairs[5].value, QStringLiteral("Class 8 — A"));
        QCOMPARE(s.pairs[6].value, QStringLiteral("—")); // nothing invented
        QCOMPARE(s.pairs[7].value, QStringLiteral("—")); // no attendance figures
        QCOMPARE(s.rows.size(), std::size_t(3));
        const QStringList english{
            "1", "ENG", "English Language and Literature", "100.00", "33.00", "45.00", "", "45.00", "C"};
        const QStringList science{"2", "SCI", "Science", "100", "35.00", "0.00", "0.00", "ABS", "E"};
        // Only "obtained" given: shown as the transcript shows it.
        const QStringList maths{"3", "-", "Maths", "100.00", "—", "-", "", "30", "—"};
        for (int c = 0; c < 9; ++c) {
            QCOMPARE(s.rows[0].cells[size_t(c)], english[c]);
            QCOMPARE(s.rows[1].cells[size_t(c)], science[c]);
            QCOMPARE(s.rows[2].cells[size_t(c)], maths[c]);
        }
        QVERIFY(s.rows[1].absent);
        QVERIFY(!s.rows[2].absent); // 1 is not the boolean true
        QCOMPARE(s.summary[0], QStringLiteral("77 / 100.0"));
        QCOMPARE(s.summary[1], QStringLiteral("38.5%"));
        QCOMPARE(s.summary[3], QStringLiteral("PASS"));
        QVERIFY(s.passed);
        QCOMPARE(s.rank, QStringLiteral("Class Rank: #3"));
        QCOMPARE(s.remark, QStringLiteral("—"));
        QCOMPARE(s.captions[0], QStringLiteral("Class Teacher"));
        QCOMPARE(s.captions[1], QString()); // present but empty stays empty
        QCOMPARE(s.verification, QStringLiteral("Verification ID: JC-8983-YW"));
    }

    void sheetFallbacks_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("schoolName");
        QTest::addColumn<QString>("schoolLine");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("navy");
        QTest::addColumn<QString>("verification");
        QTest::newRow("empty school and exam")
            << R"({"school":{},"exam":{},"template":{"primary_color":"\u00230284c"},"result":{"verification_token":"abc"}})"
            << "Signed School"
            << "1 Main Road | Code: SS1 | Phone: 98765"
            << "PROGRESS REPORT / MARKSHEET — HALF YEARLY" << true << "Verification ID: ABC";
        QTest::newRow("nothing") << "{}"
                                 << "Signed School"
                                 << "1 Main Road | Code: SS1 | Phone: 98765"
                                 << "PROGRESS REPORT / MARKSHEET — HALF YEARLY" << true << "";
        QTest::newRow("bad colour") << R"({"template":{"primary_color":"\u0023zz84c7"}})"
                                    << "Signed School"
                                    << "1 Main Road | Code: SS1 | Phone: 98765"
                                    << "PROGRESS REPORT / MARKSHEET — HALF YEARLY" << true << "";
    }
    void sheetFallbacks() {
        QFETCH(QString, record);
        QFETCH(QString, schoolName);
        QFETCH(QString, schoolLine);
        QFETCH(QString, title);
        QFETCH(bool, navy);
        QFETCH(QString, verification);
        MarksheetSheet::Cached cached;
        cached.exams = Json::parse(R"([{"id":1,"name":"Unit"},{"id":2,"name":"Half Yearly"}])");
        cached.school = Json::parse(
            R"({"name":"Signed School","address":"1 Main Road","school_code":"SS1", "contact_number":"98765"})");
        const auto s = MarksheetSheet::compose(
            MarksheetSheet::assemble(Json::parse(record.toStdString()), 7, 2, cached));
        QCOMPARE(s.schoolName, schoolName);
        QCOMPARE(s.schoolLine, schoolLine);
        QCOMPARE(s.title, title);
        QCOMPARE(!s.primary.has_value(), navy);
        QCOMPARE(s.verification, verification);
        QCOMPARE(s.pairs[0].value, QStringLiteral("Student"));
        QCOMPARE(s.pairs[4].value, QStringLiteral("—")); // no invented roll number
    }

    // Blank rows come only in place of the store's placeholder row: an empty list stays empty.
    void placeholderRows() {
        MarksheetSheet::Cached cached;
        cached.students = Json::parse(R"([{"id":7,"class_id":8}])");
        cached.subjects = Json::parse(
            R"([{"id":1,"subject_name":"Hindi","class_id":8,"full_marks":80,"pass_marks":27}, {"id":2,"subject_name":"Art","class_id":8,"status":"Inactive"}, {"id":3,"class_id":8,"passing_marks":30,"pass_marks":10}, {"id":4,"subject_name":"Other","class_id":9}])");
        const Json placeholder = Json::parse(
            R"({"subjects":[{"subject_name":"MATHS, SCIENCE, SOCIALS SCIENCE ,HINDI,ENGLISH,ARTS,"}]})");
        const auto filled = MarksheetSheet::compose(MarksheetSheet::assemble(placeholder, 7, 2, cached));
        QCOMPARE(filled.rows.size(), std::size_t(2));
        QCOMPARE(filled.rows[0].cells[2], QStringLiteral("Hindi"));
        QCOMPARE(filled.rows[0].cells[3], QStringLiteral("80.00"));
        QCOMPARE(filled.rows[0].cells[4], QStringLiteral("27.00"));
        QCOMPARE(filled.rows[0].cells[7], QStringLiteral("—"));
        QCOMPARE(filled.rows[1].cells[2], QStringLiteral("Subject 2"));
        QCOMPARE(filled.rows[1].cells[1], QStringLiteral("3"));
        QCOMPARE(filled.rows[1].cells[3], QStringLiteral("—")); // no invented full marks
        QCOMPARE(filled.rows[1].cells[4], QStringLiteral("30.00"));
        const auto empty = MarksheetSheet::compose(
            MarksheetSheet::assemble(Json{{"subjects", Json::array()}}, 7, 2, cached));
        QVERIFY(empty.rows.empty());
        const Json long57 = Json::parse(
            R"({"subjects":[{"subject_name": "Hindi English Mathematics Science Social Science Sanskrit"}]})");
        QCOMPARE(MarksheetSheet::compose(MarksheetSheet::assemble(long57, 7, 2, cached)).rows.size(),
                 std::size_t(1));
    }

    // ---- Transcripts ----

    void singleTranscript() {
        const Json s = sheet();
        const Json student = Json::parse(
            R"({"name":"Ram Kumar","roll_number":"4","admission_number":"A-7", "father_name":"Hari"})");
        const QString text =
            MarksheetTranscript::single(s["school"], s["exam"], student, s["result"], s["subjects"]);
        const QString expected = QStringLiteral("========================================\n"
                                                "MORVESK PUBLIC SCHOOL\n"
                                                "OFFICIAL STATEMENT OF MARKS\n"
                                                "========================================\n"
                                                "Exam: Half Yearly\n"
                                                "Student Name: Ram Kumar\n"
                                                "Roll No: 4 | Adm No: A-7\n"
                                                "Father's Name: Hari\n"
                                                "----------------------------------------\n"
                                                "SUBJECT            MAX  OBT  GRADE\n"
                                                "----------------------------------------\n"
                                                "English Language a 100  45   C\n"
                                                "Science            100  ABS  E\n"
                                                "Maths              100.0 30   -\n"
                                                "----------------------------------------\n"
                                                "TOTAL MARKS: 77 / 100.0\n"
                                                "PERCENTAGE:  38.5%\n"
                                                "GRADE:       C\n"
                                                "RESULT:      Pass\n"
                                                "========================================\n"
                                                "\n");
        QCOMPARE(text, expected);
    }

    void transcriptMarksObtained_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("line");
        QTest::newRow("marks_obtained")
            << R"({"name":"Art","max_marks":50,"marks_obtained":41.5,"obtained":1, "total_marks":2,"grade":"A"})"
            << "Art                50   41.5 A\n";
        QTest::newRow("obtained") << R"({"subject_name":"Art","obtained":"39","total_marks":2})"
                                  << "Art                -    39   -\n";
        QTest::newRow("total_marks") << R"({"subject_name":"Art","total_marks":44})"
                                     << "Art                -    44   -\n";
        QTest::newRow("absent") << R"({"subject_name":"Art","total_marks":44,"is_absent":true})"
                                << "Art                -    ABS  -\n";
        QTest::newRow("nothing") << R"({})"
                                 << "Subject            -    -    -\n";
    }
    // The designer's sample sheet shows its headings, labels and the QR badge whole, on either
    // orientation and with the widest margins.
    void designerCanvasCutsNoText_data() {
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
        const QStringList cut = DesignerCanvas::cutTexts(MarksheetCanvas::of(design, nullptr));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    // The sheet's obtained cell reads the keys the transcript reads, in the same order.
    void sheetMarksObtainedAsTranscript_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("cell");
        QTest::newRow("only marks_obtained") << R"({"subject_name":"Art","marks_obtained":41.5})"
                                             << "41.50";
        QTest::newRow("marks_obtained first")
            << R"({"subject_name":"Art","marks_obtained":41.5,"obtained":1,"total_marks":2})"
            << "41.50";
        QTest::newRow("obtained") << R"({"subject_name":"Art","obtained":"39","total_marks":2})"
                                  << "39";
        QTest::newRow("total_marks") << R"({"subject_name":"Art","total_marks":44})"
                                     << "44.00";
        QTest::newRow("nothing") << R"({"subject_name":"Art"})"
                                 << "—";
    }
    void sheetMarksObtainedAsTranscript() {
        QFETCH(QString, row);
        QFETCH(QString, cell);
        Json view = Json::object();
        view["subjects"] = Json::array({Json::parse(row.toStdString())});
        const auto s =
            MarksheetSheet::compose(MarksheetSheet::assemble(view, 7, 2, MarksheetSheet::Cached()));
        QCOMPARE(s.rows.size(), std::size_t(1));
        QCOMPARE(s.rows[0].cells[7], cell);
    }

    void transcriptMarksObtained() {
        QFETCH(QString, row);
        QFETCH(QString, line);
        Json rows = Json::array();
        rows.push_back(Json::parse(row.toStdString()));
        rows.push_back(5); // not a record: skipped
        const QString text =
            MarksheetTranscript::single(Json::object(), Json::object(), Json::object(), Json(), rows);
        QVERIFY2(text.contains(u"GRADE\n----------------------------------------\n" + line +
                               u"----------------------------------------\n"),
                 qPrintable(text));
        QVERIFY(text.startsWith(
            QStringLiteral("========================================\nOFFICIAL STATEMENT OF MARKS\n"
                           "OFFICIAL STATEMENT OF MARKS\n")));
        QVERIFY(text.contains(
            QStringLiteral("TOTAL MARKS: - / -\nPERCENTAGE:  -\nGRADE:       -\nRESULT:      -\n")));
        QVERIFY(!text.contains(QStringLiteral("Father's Name")));
    }

    void bulkTranscript() {
        const Json sheets = Json::parse(
            R"([{"student":{"name":"A","father_name":"-"},"subjects":[]},7, {"student":{"name":"B","father_name":""}}])");
        const QString text = MarksheetTranscript::bulk(Json{{"name", "Morvesk"}}, Json::object(),
                                                       QStringLiteral("Class 8"), sheets);
        QVERIFY(text.startsWith(QStringLiteral("==================================================\n"
                                               "Morvesk — BULK MARKSHEETS\n"
                                               "Class: Class 8 | Exam: Exam\n"
                                               "Total Students: 3\n"
                                               "==================================================\n\n")));
        QCOMPARE(text.count(QStringLiteral("OFFICIAL STATEMENT OF MARKS\n")), 2);
        QVERIFY(text.contains(QStringLiteral("Father's Name: \n")));
        QVERIFY(text.endsWith(QStringLiteral("========================================\n\n\n")));
    }

    // ---- The design ----

    void designLoad() {
        MarksheetDesign d;
        d.setBlock(QStringLiteral("title"), false);
        d.load(Json::parse(
            R"({"template_name":"Term Sheet","page_width":210.5,"show_qr_code":1,"show_rank":"1", "show_attendance":true,"background_image":"https:\/\/x.test/bg.png", "layout_positions":{"mode":"free","blocks":{"summary":{"visible":false},"title":true, "seal":{"visible":true}}}})"));
        QCOMPARE(d.templateName, QStringLiteral("Term Sheet"));
        QCOMPARE(d.pageWidth, QStringLiteral("210.5"));
        QCOMPARE(d.pageSize, QStringLiteral("A4"));
        QVERIFY(!d.showLogo); // missing reads as off
        QVERIFY(d.showQrCode);
        QVERIFY(!d.showRank);
        QVERIFY(d.showAttendance);
        QCOMPARE(d.layoutMode, QStringLiteral("free"));
        QVERIFY(!d.blockShown(QStringLiteral("summary")));
        QVERIFY(!d.blockShown(QStringLiteral("title"))); // a bare value is skipped
        QCOMPARE(d.blocks.size(), std::size_t(8));
        QCOMPARE(d.backgroundImage.value_or(QString()), QStringLiteral("https://x.test/bg.png"));
        d.load(Json::parse(R"({"template_name":"X"})"));
        QVERIFY(!d.backgroundImage);
        QCOMPARE(d.layoutMode, QStringLiteral("free")); // no positions: kept
        d.load(Json(3));
        QCOMPARE(d.templateName, QStringLiteral("X"));
    }

    void designSaveBody() {
        MarksheetDesign d;
        d.templateName = QStringLiteral("   ");
        d.pageWidth = QStringLiteral("210.5");
        d.pageHeight = QString();
        d.marginTop = QStringLiteral(" -5 ");
        d.footerContent = QStringLiteral("Note {grade}   ");
        d.backgroundImage = QStringLiteral("https://x.test/bg.png");
        const Json body = d.saveBody(7);
        QCOMPARE(keysOf(body), QStringList({"class_id",
                                            "template_name",
                                            "layout_style",
                                            "page_size",
                                            "page_orientation",
                                            "page_width",
                                            "page_height",
                                            "margin_top",
                                            "margin_bottom",
                                            "margin_left",
                                            "margin_right",
                                            "font_family",
                                            "font_size",
                                            "line_height",
                                            "primary_color",
                                            "accent_color",
                                            "header_style",
                                            "show_logo",
                                            "show_watermark",
                                            "watermark_text",
                                            "show_student_photo",
                                            "show_attendance",
                                            "show_grade_summary",
                                            "show_rank",
                                            "show_theory_practical_split",
                                            "show_subject_code",
                                            "show_qr_code",
                                            "signatory_1_title",
                                            "signatory_2_title",
                                            "signatory_3_title",
                                            "header_content",
                                            "footer_content",
                                            "layout_positions"}));
        QCOMPARE_JSON(body["class_id"], Json(7));
        QCOMPARE_JSON(body["template_name"], Json("Standard Marksheet"));
        QCOMPARE_JSON(body["page_width"], Json(210));
        QCOMPARE_JSON(body["page_height"], Json(297));
        QCOMPARE_JSON(body["margin_top"], Json(-5));
        QCOMPARE_JSON(body["font_size"], Json("14px"));
        QCOMPARE_JSON(body["line_height"], Json("1.5"));
        QCOMPARE_JSON(body["footer_content"], Json("Note {grade}"));
        QCOMPARE_JSON(body["layout_positions"]["blocks"]["header"], Json({{"visible", true}}));
        QVERIFY(!d.saveBody(std::nullopt).contains("class_id"));
    }

    void paperSizes_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("size");
        QTest::newRow("a4 landscape") << "a4_landscape"
                                      << "landscape"
                                      << "297x210";
        QTest::newRow("letter landscape") << "letter_landscape"
                                          << "landscape"
                                          << "279x216";
        QTest::newRow("A4") << "A4"
                            << "portrait"
                            << "210x297";
        QTest::newRow("a3 portrait") << "a3_portrait"
                                     << "portrait"
                                     << "297x420";
        QTest::newRow("a5 portrait") << "a5_portrait"
                                     << "portrait"
                                     << "148x210";
        QTest::newRow("custom keeps the size") << "custom"
                                               << "portrait"
                                               << "297x210";
    }
    void paperSizes() {
        QFETCH(QString, value);
        QFETCH(QString, orientation);
        QFETCH(QString, size);
        MarksheetDesign d;
        d.choosePaper(QStringLiteral("a4_landscape"));
        d.choosePaper(value);
        QCOMPARE(d.orientation, orientation);
        QCOMPARE(d.pageWidth + u'x' + d.pageHeight, size);
        QCOMPARE(d.pageSize, value);
    }

    void canvasFollowsTheDesign() {
        MarksheetDesign d;
        d.marginTop = QStringLiteral("abc");
        d.marginLeft = QStringLiteral("-5");
        d.marginRight = QStringLiteral("80");
        d.showSubjectCode = false;
        d.showTheoryPracticalSplit = false;
        d.showRank = false;
        d.showWatermark = true;
        d.primaryColor = QStringLiteral("not a colour");
        d.setBlock(QStringLiteral("title"), false);
        d.signatory1 = QStringLiteral("  ");
        d.footerContent = QStringLiteral("Grading {grade}");
        d.backgroundImage = QStringLiteral("images/bg.png");
        MarksheetCanvas c = MarksheetCanvas::of(d, nullptr);
        QCOMPARE(c.marginTop, 15.0);
        QCOMPARE(c.marginLeft, 0.0);
        QCOMPARE(c.marginRight, 50.0);
        QCOMPARE(c.width, 540.0);
        QVERIFY(!c.primary);
        QCOMPARE(c.schoolName, QStringLiteral("MORVESK INTERNATIONAL ACADEMY"));
        QCOMPARE(c.schoolLine, QStringLiteral("School Campus, Main Road | Code: SCH001"));
        QCOMPARE(c.infoRight[1].second, QStringLiteral("Class 10 - A"));
        QCOMPARE(c.columns, std::vector<QString>({"Subject Name", "Max Marks", "Marks Obtained", "Grade"}));
        QCOMPARE(c.cards.size(), std::size_t(3));
        QCOMPARE(c.watermark, QStringLiteral("OFFICIAL MARKSHEET"));
        QCOMPARE(c.captions[0], QStringLiteral("  "));
        QCOMPARE(c.footer, QStringLiteral("Grading {grade}"));
        QVERIFY(c.background.isEmpty());
        QCOMPARE(c.blocks, std::vector<QString>(
                               {"header", "student_info", "marks_table", "summary", "signatures", "footer"}));
        d.choosePaper(QStringLiteral("a3_landscape"));
        d.backgroundImage = QStringLiteral(" https://x.test/bg.png ");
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
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        const RecordedRequest request = f.last(QStringLiteral("/exams/marksheets"));
        QCOMPARE(request.path, QStringLiteral("/exams/marksheets"));
        QCOMPARE(request.queryValue(QStringLiteral("exam_id")), QStringLiteral("2"));
        QCOMPARE(request.queryValue(QStringLiteral("class_id")), QStringLiteral("8"));
        QCOMPARE(f.text(QStringLiteral("marksheetsTitle")), QStringLiteral("Class 8 — Half Yearly"));
        QCOMPARE(f.text(QStringLiteral("marksheetsEnrolled")),
                 QStringLiteral("3 students enrolled in active session"));
        auto* table = f.find<AppErpTable>(QStringLiteral("marksheetsTable"));
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(cellText(table, 0, 4), QStringLiteral("412.13 / 500.00"));
        QCOMPARE(cellText(table, 0, 5), QStringLiteral("82.5%"));
        QCOMPARE(cellText(table, 0, 6), QStringLiteral("B+"));
        QCOMPARE(cellText(table, 0, 7), QStringLiteral("PASSED"));
        QCOMPARE(cellText(table, 1, 3), QStringLiteral("Default"));
        QCOMPARE(cellText(table, 2, 7), QStringLiteral("Pending"));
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
        const int column = 4;
        QCOMPARE(table->columns()[column].label, QStringLiteral("Total Marks"));
        const QStringList cut = Waits::settled([&] {
            QStringList found;
            const std::vector<int> shown = table->visibleColumnIndices();
            // A narrow page may leave the column out; where the room is there it is shown whole.
            if (std::find(shown.begin(), shown.end(), column) == shown.end()) {
                if (width >= 1000)
                    found << QStringLiteral("the column is left out");
                return found;
            }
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

    // The roster is asked for again on a selector or a sync, never on a mere rebuild.
    void rosterReloads() {
        f.server().on("GET", "/exams/marksheets",
                      ScriptedResponse::json(200, Json{{"data", {{"students", Json::array()}}}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        QVERIFY(f.shown<MarksheetsPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        Waits::quiet([&st] { return st.loads; });
        const int loads = st.loads;
        QVERIFY(f.find<QWidget>(QStringLiteral("marksheetsNoStudents"))->isVisible());
        for (int i = 0; i < 3; ++i) {
            Q_EMIT f.store().changed();
            Waits::quiet([&st] { return st.loads; });
        }
        QCOMPARE(st.loads, loads);
        f.choose(QStringLiteral("marksheetsClass"), QStringLiteral("Class 9"));
        QVERIFY(QTest::qWaitFor([&st, loads] { return st.loads == loads + 1 && !st.loading; }));
        QCOMPARE(f.last(QStringLiteral("/exams/marksheets")).queryValue(QStringLiteral("class_id")),
                 QStringLiteral("9"));
        QCoro::waitFor(f.store().refreshAll());
        QVERIFY(QTest::qWaitFor([&st, loads] { return st.loads == loads + 2; }));
    }

    void singleSheetPrintsAndCopies() {
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        f.server().on("GET", "/exams/2/marksheets/7", ScriptedResponse::json(200, Json{{"data", sheet()}}));
        QVERIFY(f.open(QStringLiteral("marksheets")));
        QVERIFY(f.shown<MarksheetsPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.view && !st.loading; }));
        auto* table = f.find<AppErpTable>(QStringLiteral("marksheetsTable"));
        clickNamed(table, 0, 8, QStringLiteral("print"));
        AppModalDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = f.dialog(QStringLiteral("marksheetPreview"));
            return dialog && dialog->findChild<MarksheetSheetView*>();
        }));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Marksheet Preview — Ram Kumar"));
        const auto* view = dialog->findChild<MarksheetSheetView*>();
        QCOMPARE(view->sheet().verification, QStringLiteral("Verification ID: JC-8983-YW"));

        QTemporaryDir dir;
        int pages = 0;
        QString printedTitle;
        DocumentPrinter::setSentHook(
            [&](const QString& title, const DocumentPrinter::PagePainter& paint) -> DocumentPrinter::Sent {
                QPdfWriter pdf(dir.filePath(QStringLiteral("sheet.pdf")));
                paint(pdf);
                ++pages;
                printedTitle = title;
                return DocumentPrinter::Sent{DocumentPrinter::Sent::To::file,
                                             dir.filePath(QStringLiteral("sheet.pdf"))};
            });
        confirm(dialog);
        QCOMPARE(pages, 1);
        QCOMPARE(printedTitle, QStringLiteral("Marksheet — Ram Kumar"));
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("sheet.pdf"))).size() > 1000);
        QCOMPARE(f.toast(), QStringLiteral("Marksheet — Ram Kumar saved to ") +
                                dir.filePath(QStringLiteral("sheet.pdf")) + u'.');

        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("marksheetCopyTranscript")),
                          Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.contains(QStringLiteral("Student Name: Ram Kumar\n")));
        QVERIFY(copied.contains(QStringLiteral("Science            100  ABS  E\n")));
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
        f.cutNetwork();
        clickNamed(f.find<AppErpTable>(QStringLiteral("marksheetsTable")), 0, 8, QStringLiteral("view"));
        AppModalDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = f.dialog(QStringLiteral("marksheetPreview"));
            return dialog && dialog->findChild<QLabel*>(QStringLiteral("marksheetUnavailable"));
        }));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("marksheetUnavailable"))->text(),
                 MarksheetStore::marksheetOfflineText);
        QVERIFY(!dialog->findChild<MarksheetSheetView*>());
        QVERIFY(!dialog->confirmButton()->isEnabled());
    }

    void bulkPrint() {
        f.server().on("GET", "/exams/marksheets", ScriptedResponse::json(200, Json{{"data", roster()}}));
        Json bulk = Json::object();
        bulk["school"] = Json{{"name", "Morvesk"}};
        bulk["exam"] = Json{{"name", "Half Yearly"}};
        bulk["class"] = Json{{"class_name", "Class 8"}};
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
        QCOMPARE(QApplication::clipboard()->text(),
                 MarksheetTranscript::bulk(bulk["school"], bulk["exam"], QStringLiteral("Class 8"),
                                           bulk["marksheets"]));
    }

    // ---- The designer ----

    void designerLoadsEditsAndSaves() {
        Json view = Json::parse(
            R"({"active_template":{"template_name":"Term Sheet","primary_color":"\u00230f766e", "show_rank":true,"signatory_1_title":"Teacher"},"classes":[{"id":8,"class_name":"Class 8"}], "custom_class_ids":[],"selected_class":null,"school":{"name":"Morvesk"}})");
        f.server().on("GET", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"data", view}}));
        f.server().on("POST", "/exams/marksheets-templates",
                      ScriptedResponse::json(200, Json{{"message", "saved"}}));
        QVERIFY(f.open(QStringLiteral("designer")));
        auto* page = f.shown<DesignerPage>();
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
        QVERIFY(!f.last(QStringLiteral("/exams/marksheets-templates")).hasQuery);
        QCOMPARE(f.find<QLineEdit>(QStringLiteral("designerTitle"))->text(), QStringLiteral("Term Sheet"));
        QCOMPARE(f.text(QStringLiteral("designerConfiguring")),
                 QStringLiteral("Configuring Layout for: School Default (Global)"));
        auto canvas = [&st] { return MarksheetCanvas::of(st.design, st.templateView.get()); };
        QCOMPARE(canvas().title, QStringLiteral("TERM SHEET"));
        QCOMPARE(canvas().schoolName, QStringLiteral("Morvesk"));
        QCOMPARE(canvas().primary.value_or(0), quint32(0xFF0F766E));
        typeInto(f.find<QLineEdit>(QStringLiteral("designerTitle")), QStringLiteral("Final Report"));
        QCOMPARE(canvas().title, QStringLiteral("FINAL REPORT"));
        f.find<QCheckBox>(QStringLiteral("designerShowRank"))->click();
        QCOMPARE(canvas().cards.size(), std::size_t(3));
        f.find<QCheckBox>(QStringLiteral("designerBlock_footer"))->click();
        const std::vector<QString> blocks = canvas().blocks;
        QVERIFY(std::find(blocks.begin(), blocks.end(), QStringLiteral("footer")) == blocks.end());
        f.choose(QStringLiteral("designerPaper"), QStringLiteral("US Letter Landscape (279 × 216 mm)"));
        QCOMPARE(f.text(QStringLiteral("designerSizeLine")),
                 QStringLiteral("letter_landscape Landscape • 279 × 216 mm"));
        QCOMPARE(canvas().width, 720.0);

        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerSave")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor(
            [this] { return f.count("POST", QStringLiteral("/exams/marksheets-templates")) == 1; }));
        const Json body = Json::parse(
            bodyOf(f.server(), "POST", QStringLiteral("/exams/marksheets-templates")).toStdString());
        QCOMPARE(keysOf(body).first(), QStringLiteral("template_name"));
        QCOMPARE_JSON(body["template_name"], Json("Final Report"));
        QCOMPARE_JSON(body["page_width"], Json(279));
        QCOMPARE_JSON(body["show_rank"], Json(false));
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
        if (offline)
            f.cutNetwork();
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerSave")), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([this, &st] { return !st.templateSaving && !f.toast().isEmpty(); }));
        QVERIFY(f.toastIsError());
        if (!offline)
            QCOMPARE(f.toast(), QStringLiteral("Template name is taken."));
        QCOMPARE(f.signedIn.sync().queueCount(), 0); // never queued
        QVERIFY(f.find<QPushButton>(QStringLiteral("designerSave"))->isEnabled());
    }

    // Until its first answer the designer says it is loading; then each class has its chip, the
    // chosen one filled, and a choice moves the fill without making the chips again.
    void designerWaitsForItsDesignAndMarksTheChosenClass() {
        const Json view = Json::parse(
            R"({"active_template":{"template_name":"Term Sheet"},"classes":[{"id":8,"class_name":"Class 8"},{"id":9,"class_name":"Class 9"}],"custom_class_ids":[],"selected_class":null})");
        f.server().on("GET", "/exams/marksheets-templates",
                      ScriptedResponse::delayed(300, ScriptedResponse::json(200, Json{{"data", view}})));
        QVERIFY(f.open(QStringLiteral("designer")));
        QVERIFY(f.shown<DesignerPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(!st.templateView);
        QVERIFY(f.find<QLabel>(QStringLiteral("designerLoading"))->isVisible());
        QVERIFY(!f.find<QWidget>(QStringLiteral("designerCard"))->isVisible());
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
        QVERIFY(!f.find<QLabel>(QStringLiteral("designerLoading"))->isVisible());
        QVERIFY(f.find<QWidget>(QStringLiteral("designerCard"))->isVisible());

        const QString filled = QStringLiteral("background: ") + AppTheme::cssColor(AppColors::primary);
        const auto isFilled = [&filled](QPushButton* chip) {
            return chip->styleSheet().contains(filled, Qt::CaseInsensitive);
        };
        auto* school = f.find<QPushButton>(QStringLiteral("designerClassDefault"));
        auto* eight = f.find<QPushButton>(QStringLiteral("designerClass_8"));
        auto* nine = f.find<QPushButton>(QStringLiteral("designerClass_9"));
        QVERIFY(isFilled(school));
        QVERIFY(!isFilled(eight));
        QVERIFY(!isFilled(nine));
        QTest::mouseClick(eight, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&st] { return !st.templateLoading; }));
        QCOMPARE(f.find<QPushButton>(QStringLiteral("designerClass_8")), eight);
        QVERIFY(!isFilled(school));
        QVERIFY(isFilled(eight));
        QVERIFY(!isFilled(nine));
    }

    void designerReset_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("done") << 200 << "Marksheet design reset to School Default layout.";
        QTest::newRow("refused") << 404 << "This class has no layout of its own.";
    }
    void designerReset() {
        QFETCH(int, status);
        QFETCH(QString, toast);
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
        QVERIFY(QTest::qWaitFor([this] {
            return f.last(QStringLiteral("/exams/marksheets-templates"))
                       .queryValue(QStringLiteral("class_id")) == u"8";
        }));
        QVERIFY(QTest::qWaitFor([&st] { return !st.templateLoading; }));
        QCOMPARE(f.text(QStringLiteral("designerTag")), QStringLiteral("Class-Specific Layout Active"));
        auto* reset = f.find<QPushButton>(QStringLiteral("designerReset"));
        QVERIFY(reset->isVisible());
        QTest::mouseClick(reset, Qt::LeftButton);
        AppModalDialog* dialog = nullptr;
        QVERIFY(QTest::qWaitFor(
            [&] { return (dialog = f.dialog(QStringLiteral("designerResetConfirm"))) != nullptr; }));
        confirm(dialog);
        QVERIFY(QTest::qWaitFor([this, toast] { return f.toast() == toast; }));
        QCOMPARE(bodyOf(f.server(), "POST", QStringLiteral("/exams/marksheets-templates/reset")),
                 QByteArray(R"({"class_id":8})"));
        QCOMPARE(f.toastIsError(), status != 200);
    }

    void designerStationeryAndPreview() {
        f.server().on(
            "GET", "/exams/marksheets-templates",
            ScriptedResponse::json(
                200, Json{{"data", {{"active_template", {{"background_image", "https://x.test/b.png"}}}}}}));
        QVERIFY(f.open(QStringLiteral("designer")));
        QVERIFY(f.shown<DesignerPage>());
        const MarksheetState& st = f.screen->state().marksheets;
        QVERIFY(QTest::qWaitFor([&st] { return st.templateView && !st.templateLoading; }));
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
        QVERIFY(!st.design.backgroundImage);
        QCOMPARE(upload->text(), QStringLiteral("Upload Stationery Image"));

        QString previewed;
        int height = 0;
        DocumentPrinter::setPreviewHook([&](const QString& title, const DocumentPrinter::PagePainter& paint) {
            previewed = title;
            QTemporaryDir dir;
            QPdfWriter pdf(dir.filePath(QStringLiteral("p.pdf")));
            paint(pdf);
            height = pdf.height();
        });
        QTest::mouseClick(f.find<QPushButton>(QStringLiteral("designerPrintPreview")), Qt::LeftButton);
        QCOMPARE(previewed, QStringLiteral("Marksheet Print Preview"));
        QVERIFY(height > 0);
    }
};

QTEST_MAIN(MarksheetsScreenTest)
#include "tst_marksheets_screen.moc"
