// Every printed document is readable on paper: its text at 9 pt or more, words never broken over
// two lines, wide tables on landscape pages, letters drawn without ligatures (a ligature's glyph
// reads back from the printed file as nothing), and the file name a print offers.

#include "core/attendance/AttendanceExport.h"
#include "core/attendance/AttendanceSummary.h"
#include "core/exams/MarksheetSheet.h"
#include "core/finance/FinanceEntry.h"
#include "core/reports/ReportFormat.h"
#include "print/DocumentPrinter.h"
#include "screens/exams/MarksheetSheetPainter.h"
#include "screens/fees/finance/FinancePrint.h"
#include "screens/students/CertificateDialogs.h"
#include "screens/students/DirectorySheetPainter.h"
#include "screens/students/IdCardDialogs.h"
#include "support/TestSupport.h"
#include "support/screen/PrintProbe.h"
#include "widgets/attendance/AttendanceSheetActions.h"

#include <QGlyphRun>
#include <QPageLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <vector>

namespace {

// Builds rows that serve every printout in this file: one row holds the same person under several
// spellings of a key, such as "admission_number" and "admission_no", or "class_name" and "class".
// A count of 0 gives an empty array.
Json students(int count) {
    Json rows = Json::array();
    for (int i = 1; i <= count; ++i) {
        // The number is appended without padding, so codes grow with it: row 1 is "MPS-2024-0001"
        // and row 150 is "MPS-2024-000150". The expected words and codes in the tests below are
        // spelled to match; a change of prefix here must be made there too.
        const std::string n = std::to_string(i);
        rows.push_back(Json{{"id", i},
                            {"admission_number", "MPS-2024-000" + n},
                            {"admission_no", "MPS-2024-000" + n},
                            {"name", "Aarav Ramachandran " + n},
                            {"student_name", "Aarav Ramachandran " + n},
                            {"class_name", "Class 10"},
                            {"section_name", "A"},
                            {"father_name", "Venkataraman Ramachandran"},
                            {"mother_name", "Lakshmi Ramachandran"},
                            {"mobile_number", "9876543210"},
                            {"dob", "2010-04-12"},
                            {"gender", "Male"},
                            {"category", "General"},
                            {"subjects", "Mathematics, Physics, Chemistry"},
                            {"status", "Active"},
                            {"receipt_number", "RCPT-2024-00" + n},
                            {"amount", 8250},
                            {"paid_amount", 8250},
                            {"payment_mode", "Online"},
                            {"collected_by", "Office Administrator"},
                            {"date", "2024-05-01"},
                            {"department", "Administration"},
                            {"roll_number", n},
                            {"class", "Class 10"},
                            {"section", "A"}});
    }
    return rows;
}

// One printout and what its pages must show. The cases are filled by position, so one that sets
// its own smallest size must spell out the orientation before it, even when that is the default
// portrait, as the ID cards do.
struct Case {
    const char* name;
    // Draws on the device it is given and returns nothing; readableOnPaper judges the result from
    // what the probe recorded.
    std::function<void(QPagedPaintDevice&)> paint;
    QStringList words; // drawn whole
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double smallest = DocumentPrinter::smallestPoints;
};

// Makes a register the way a report is printed: the table, title and orientation come from
// ReportFormat for the given type, while the heading holds fixed text. "today" stands where a date
// would, so the document does not change with the day the test runs.
DocumentPrinter::Register reportRegister(const QString& type, int count) {
    const ReportFormat::PrintedTable printed =
        ReportFormat::printTable(type, students(count), Json::object());
    DocumentPrinter::Register document;
    document.heading.school = QStringLiteral("Green Valley Public School");
    document.heading.title = ReportFormat::fullTitle(type);
    document.heading.session = QStringLiteral("2024-2025");
    document.heading.printedOn = QStringLiteral("today");
    // Filled by position: columns, rows, then the two lists named whole and right. The order must
    // follow the table's own members.
    document.table = {printed.columns, printed.rows, printed.whole, printed.right};
    document.footer = printed.totals;
    document.orientation =
        ReportFormat::printsLandscape(type) ? QPageLayout::Landscape : QPageLayout::Portrait;
    return document;
}

void report(QPagedPaintDevice& device, const QString& type) {
    DocumentPrinter::printRegister(device, reportRegister(type, 30));
}

// A print entry point run on the device: the pages hook hands its painter over.
void throughPrintDialog(QPagedPaintDevice& device, const std::function<void(QWidget*)>& print) {
    // The hook takes the place of sending: it paints straight on the caller's device and returns a
    // default Sent. It holds the device by reference, so it must be removed before this function
    // returns.
    DocumentPrinter::setSentHook([&device](const QString&, const DocumentPrinter::PagePainter& paint) {
        paint(device);
        return DocumentPrinter::Sent{};
    });
    // The print entry points take a widget, so a plain one stands in for the screen. It lives on
    // the stack and outlasts the call to print.
    QWidget context;
    print(&context);
    // An empty hook ends the redirection. Left in place, it would refer to a device that is gone
    // once the test's probe is destroyed.
    DocumentPrinter::setSentHook({});
}

// A mark sheet whose figures agree: eight subjects at 78 of 100 make 624 of 800, which is 78
// percent. Adding a subject or changing a mark means changing the result below as well. The last
// subject has a long name, so the sheet has to fit it without breaking a word.
MarksheetSheet::Sheet markSheet() {
    MarksheetSheet::Data data;
    data.school = Json{{"name", "Green Valley Public School"}, {"address", "Station Road, Pune"}};
    data.exam = Json{{"id", 2}, {"name", "Annual Examination"}};
    data.student = students(1)[0];
    Json subjects = Json::array();
    for (const char* subject :
         {"Mathematics", "Physics", "Chemistry", "English Literature", "Hindi", "Computer Science",
          "Physical Education", "Environmental Studies and Social Science"})
        subjects.push_back(Json{{"subject_name", subject},
                                {"subject_code", "SUB"},
                                {"full_marks", 100},
                                {"pass_marks", 33},
                                {"marks_obtained", 78},
                                {"grade", "B+"}});
    data.subjects = subjects;
    data.result = Json{{"total_marks", 624}, {"percentage", 78}, {"grade", "B+"}, {"result", "PASS"}};
    return MarksheetSheet::compose(data);
}

// Built on the first call and kept for the rest of the run. readableOnPaper_data names the rows by
// position and readableOnPaper looks them up by the same position, so both must read this one
// list.
const std::vector<Case>& cases() {
    static const std::vector<Case> all{
        {"student directory report",
         [](QPagedPaintDevice& d) { report(d, QStringLiteral("students")); },
         {"MPS-2024-0001", "Venkataraman", "Ramachandran", "Mathematics", "9876543210"},
         QPageLayout::Landscape},
        {"fee collection report",
         [](QPagedPaintDevice& d) { report(d, QStringLiteral("fees")); },
         {"RCPT-2024-001", "Ramachandran", "₹8250.00", "Administrator"},
         QPageLayout::Landscape},
        {"salary report",
         [](QPagedPaintDevice& d) { report(d, QStringLiteral("salary")); },
         {"Administration", "Deductions"}},
        {"students directory",
         [](QPagedPaintDevice& d) {
             // The painter takes pointers to rows, so the array must stay alive and unchanged
             // until paint returns. The loop below goes by reference for the same reason: the
             // address of a loop copy would be dead after each step.
             const Json rows = students(30);
             std::vector<const Json*> pointers;
             for (const Json& row : rows)
                 pointers.push_back(&row);
             StudentDirectoryPrint::Page page;
             page.schoolName = QStringLiteral("Green Valley Public School");
             DirectorySheetPainter::paint(d, pointers, page);
         },
         {"MPS-2024-0001", "Ramachandran", "Venkataraman"}},
        {"finance entries",
         [](QPagedPaintDevice& d) {
             // Filled by position: title, count line, column headings, rows, total line. The row
             // has four cells, one for each heading.
             FinanceEntry::Printout printout{QStringLiteral("Income Transactions"),
                                             QStringLiteral("2 Entries"),
                                             {QStringLiteral("Date"), QStringLiteral("Title"),
                                              QStringLiteral("Category"), QStringLiteral("Amount")},
                                             {{QStringLiteral("2024-05-01"), QStringLiteral("Admission fees"),
                                               QStringLiteral("Tuition"), QStringLiteral("₹1710.50")}},
                                             QStringLiteral("Total Operational Income: ₹1710.50")};
             DocumentPrinter::Heading about;
             about.school = QStringLiteral("Green Valley Public School");
             // The lambda holds the printout and heading by reference, which works because
             // throughPrintDialog runs it before returning.
             throughPrintDialog(
                 d, [&printout, &about](QWidget* w) { FinancePrint::printEntries(w, printout, about); });
         },
         {"Transactions", "Admission", "₹1710.50"}},
        {"finance report",
         [](QPagedPaintDevice& d) {
             // This report is one block of plain text, with runs of spaces setting the amounts
             // apart and a line break between entries, so the expected words are parts of its
             // lines rather than table cells.
             throughPrintDialog(d, [](QWidget* w) {
                 FinancePrint::printText(
                     w, QStringLiteral("Finance Report"),
                     QStringLiteral("Total income      ₹1710.50\nTotal expense     ₹250.00"));
             });
         },
         {"income", "₹1710.50"}},
        {"attendance register",
         [](QPagedPaintDevice& d) {
             Json rows = Json::array();
             // The temporary array lives until the loop ends, because the range-for binds it
             // directly. Each student is nested under "student", beside counts that add up: 18
             // present, 2 absent, 1 late and 1 half day make 22.
             for (const Json& s : students(30))
                 rows.push_back(Json{{"student", s},
                                     {"present", 18},
                                     {"absent", 2},
                                     {"late", 1},
                                     {"half_day", 1},
                                     {"total", 22}});
             // The summary reads its rows from under the "summary" key and shares ownership of the
             // JSON, so the local array is wrapped in a new object here.
             const AttendanceSummary summary(AttendanceSummary::Policy::studentsTab(),
                                             std::make_shared<const Json>(Json{{"summary", rows}}));
             DocumentPrinter::Heading about;
             about.school = QStringLiteral("Green Valley Public School");
             about.title = AttendanceExport::registerTitle();
             about.session = QStringLiteral("2024-2025");
             about.period = QStringLiteral("01 Jul 2024 to 31 Jul 2024");
             about.filters = {{QStringLiteral("Class"), QStringLiteral("Class 5")}};
             DocumentPrinter::printRegister(d, AttendanceSheetActions::registerDocument(summary, about));
         },
         {"Ramachandran", "Half-Day", "Attendance"},
         QPageLayout::Landscape},
        {"receipt",
         [](QPagedPaintDevice& d) {
             // The receipt number stands inside a longer line, after "#", and must still come out
             // in one piece.
             DocumentPrinter::Document receipt{
                 QStringLiteral("Fee Collection Receipt"),
                 QStringLiteral("Receipt #RCPT-2024-001 • Paid via Online"),
                 {{QStringLiteral("Student Name"), QStringLiteral("Aarav Ramachandran")}},
                 QStringLiteral("Green Valley Public School")};
             DocumentPrinter::paintDocument(d, receipt);
         },
         {"RCPT-2024-001", "Ramachandran", "Collection"}},
        {"certificate",
         [](QPagedPaintDevice& d) {
             // A copy is needed: students(1) is a temporary that dies at the end of this
             // statement, and the record is changed on the next lines.
             Json record = students(1)[0];
             record["certificate_type"] = "Bonafide Certificate";
             record["certificate_number"] = "BC-2024-0001";
             auto document = CertificateDialogs::sheetDocument(
                 record, Json{{"name", "Green Valley Public School"}, {"address", "Station Road, Pune"}});
             DocumentPrinter::printTextDocument(d, *document);
         },
         {"Ramachandran"}},
        {"mark sheet",
         [](QPagedPaintDevice& d) { MarksheetSheetPainter::print(d, {markSheet()}); },
         {"Mathematics", "Environmental", "Social", "Science", "Ramachandran", "Marks", "Scored"}},
        {"id cards",
         [](QPagedPaintDevice& d) {
             // Two cards with a fixed issue time, so the output does not depend on the clock. This
             // case is held to the smaller-format limit, cardSmallestPoints, instead of the one
             // for full documents.
             const Json rows = students(2);
             IdCardDialogs::paintPages(d, {rows[0], rows[1]}, Json{{"name", "Green Valley Public School"}},
                                       QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
         },
         {"Ramachandran"},
         QPageLayout::Portrait,
         DocumentPrinter::cardSmallestPoints},
    };
    return all;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot whose name ends in "_data" fills the table
// for the slot it is named after. Tests make their own probe, so no drawn text carries over from
// one to the next.
class PrintedDocumentsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readableOnPaper_data() {
        // A row holds just the position in cases(); the case's name labels it in the test output.
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].name) << static_cast<int>(i);
    }
    void readableOnPaper() {
        QFETCH(int, index);
        const Case& c = cases()[static_cast<std::size_t>(index)];
        PrintProbe probe;
        c.paint(probe);
        // Null means no text was found, as when a print entry point did not reach the hook. The
        // check below must come before the pointer is used.
        const PrintProbe::Text* smallest = probe.smallest();
        QVERIFY(smallest);
        // The margin of 0.05 pt absorbs rounding in font sizes: against a limit of 9 pt, 8.96
        // passes and 8.9 fails.
        QVERIFY2(smallest->points >= c.smallest - 0.05,
                 qPrintable(QStringLiteral("\"%1\" at %2 pt").arg(smallest->text).arg(smallest->points)));
        for (const QString& word : c.words)
            QVERIFY2(probe.drewWhole(word), qPrintable(word + QStringLiteral(" is not drawn whole")));
        // Shaped text is allowed where the probe does not count it as readable; readable text must
        // be unshaped. The ellipsis check has no such exception and applies to each text drawn.
        for (const PrintProbe::Text& t : probe.texts()) {
            QVERIFY2(!PrintProbe::readable(t.text) || !t.shaped,
                     qPrintable(QStringLiteral("\"%1\" drawn with ligatures").arg(t.text)));
            QVERIFY2(!t.text.contains(u'…'), qPrintable(QStringLiteral("\"%1\" is cut").arg(t.text)));
        }
        // Read after painting, since the print code sets the page's orientation on the device
        // itself.
        QCOMPARE(probe.pageLayout().orientation(), c.orientation);
    }

    // A register of many pages: its heading says what it covers and that it is this computer's copy;
    // the column headings head every page; every row lies whole inside one page's body; receipt and
    // admission numbers are never broken at their hyphens.
    void registerPages_data() {
        // The codes belong to row 150 of the 200 printed: "MPS-2024-000" or "RCPT-2024-00"
        // followed by 150. Both reports start with the same "S.No." column, which makes that text
        // a marker for the heading row.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("code");
        QTest::newRow("students") << "students"
                                  << "S.No."
                                  << "MPS-2024-000150";
        QTest::newRow("fees") << "fees"
                              << "S.No."
                              << "RCPT-2024-00150";
    }
    void registerPages() {
        QFETCH(QString, type);
        QFETCH(QString, heading);
        QFETCH(QString, code);
        DocumentPrinter::Register document = reportRegister(type, 200);
        document.heading.period = QStringLiteral("01 Apr 2024 to 31 Mar 2025");
        document.heading.filters = {{QStringLiteral("Class"), QStringLiteral("Class 10")},
                                    {QStringLiteral("Status"), QStringLiteral("Active")}};
        // Turns on the note that the data is a saved copy; the first page is checked for its text
        // below.
        document.heading.fromCache = true;
        // A long cell wraps: its row is taller than the others.
        const qsizetype name = document.table.columns.indexOf(QStringLiteral("Student Name"));
        // Both report types must have a "Student Name" column, or indexOf gives -1 and the cell
        // does not exist. The forty-first row gets 12 times 13 characters, 156 in all, set after
        // the table was made so that the other rows keep their height.
        document.table.rows[40][name] = QStringLiteral("Ramachandran ").repeated(12);

        PrintProbe probe;
        DocumentPrinter::printRegister(probe, document);
        // Three pages or more give a first, a middle and a last page, so the checks on repeated
        // headings and page breaks have something to test.
        QVERIFY2(probe.pages() >= 3, qPrintable(QString::number(probe.pages())));
        // Pages count from 1. Exactly one match per page catches a missing heading row as well as
        // one drawn twice.
        for (int page = 1; page <= probe.pages(); ++page)
            QVERIFY2(probe.countOn(page, heading) == 1, qPrintable(QStringLiteral("page %1").arg(page)));
        for (const QString& line :
             {QStringLiteral("Green Valley Public School"), QStringLiteral("Academic Session: 2024-2025"),
              QStringLiteral("Period: 01 Apr 2024 to 31 Mar 2025"),
              QStringLiteral("Filters: Class: Class 10 · Status: Active"), DocumentPrinter::cacheNote()})
            QVERIFY2(probe.countOn(1, line) == 1, qPrintable(line));
        QVERIFY(probe.drewWhole(code));
        // Both places marked %1 take the same number, so a register of 7 pages must end with "Page
        // 7 of 7". This fails if the total was fixed before the tall row pushed others onto a
        // later page.
        QVERIFY(probe.countOn(probe.pages(), QStringLiteral("Page %1 of %1").arg(probe.pages())) == 1);

        // Lays out the same document on the same device again to get row positions, which the
        // drawn text alone does not give. The page counts must agree, or the positions checked
        // here would not describe the pages that were printed.
        const DocumentPrinter::LaidOutRegister laid = DocumentPrinter::layOutRegister(probe, document);
        QCOMPARE(static_cast<int>(laid.pages.size()), probe.pages());
        // Runs on across pages: each row must carry the next index, so a row lost, repeated or out
        // of order at a page break fails at once. The final comparison with 200 catches rows
        // missing from the end.
        int next = 0;
        for (const auto& page : laid.pages) {
            QVERIFY(page.headingsTop >= laid.bodyTop);
            for (const auto& row : page.rows) {
                QCOMPARE(row.index, next++);
                // A row may touch the headings above it or the end of the body below it, but may
                // not cross either.
                QVERIFY(row.top >= page.headingsBottom && row.bottom <= laid.bodyBottom);
            }
        }
        QCOMPARE(next, 200);
    }

    // The students directory wraps a long name, father's name and class within their cells instead
    // of cutting them: every word is printed whole, nothing ends in an ellipsis, the column
    // headings head every page and the page numbers count the taller rows.
    void directoryWrapsLongTexts() {
        Json rows = students(120);
        // The sixth row gets the long name under both "first_name" and "name", so the directory
        // prints it whichever key it reads. Its closing words, such as "Chidambaram" and
        // "Applications", are looked for below because a cut would remove those first.
        rows[5]["first_name"] = "Venkatalakshmi Subramanian Ramachandran Iyengar Chidambaram";
        rows[5]["name"] = "Venkatalakshmi Subramanian Ramachandran Iyengar Chidambaram";
        rows[5]["father_name"] = "Srinivasaraghavan Padmanabhan Ramachandran Iyengar Chidambaram";
        rows[5]["class_name"] = "Class 10 Science Stream with Computer Applications";
        std::vector<const Json*> pointers;
        // Pointers are taken after the edits above, and the array is not touched again before
        // painting.
        for (const Json& row : rows)
            pointers.push_back(&row);
        StudentDirectoryPrint::Page page;
        page.schoolName = QStringLiteral("Green Valley Public School");
        PrintProbe probe;
        const int pages = DirectorySheetPainter::paint(probe, pointers, page);
        // The count paint returns must match the pages the probe saw, because the "at/pages"
        // numbers below are checked against it. With 4 pages, the second must show "2/4" exactly
        // once.
        QCOMPARE(probe.pages(), pages);
        QVERIFY(pages >= 3);
        for (const char* word : {"Venkatalakshmi", "Chidambaram", "Srinivasaraghavan", "Padmanabhan",
                                 "Applications", "MPS-2024-000120"})
            QVERIFY2(probe.drewWhole(QString::fromLatin1(word)), word);
        for (const PrintProbe::Text& t : probe.texts())
            QVERIFY2(!t.text.contains(u'…'), qPrintable(QStringLiteral("\"%1\" is cut").arg(t.text)));
        for (int at = 1; at <= pages; ++at) {
            QVERIFY2(probe.countOn(at, QStringLiteral("Admission No")) == 1, qPrintable(QString::number(at)));
            QVERIFY2(probe.countOn(at, QStringLiteral("%1/%2").arg(at).arg(pages)) == 1,
                     qPrintable(QString::number(at)));
        }
    }

    // Bulk ID cards print at card size, as many pairs a page as the dialog promises, and the
    // watermark is drawn as shapes: no text of it reaches the printed file.
    void idCardsAtCardSize() {
        PrintProbe probe;
        // Set before sheetOf, which works out the card grid from the device; the expected four
        // cards a page hold for margins of 12 mm.
        probe.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
        const IdCardDialogs::Sheet sheet = IdCardDialogs::sheetOf(probe);
        // Device dots per millimetre: an inch is 25.4 mm, so 254 dots per inch would give 10.
        const double perMm = probe.logicalDpiX() / 25.4;
        // Compared in tenths of a millimetre, so that part of a dot does not matter: 856 is 85.6
        // mm wide and 540 is 54.0 mm high.
        QCOMPARE(qRound(sheet.face.width() / perMm * 10), 856);
        QCOMPARE(qRound(sheet.face.height() / perMm * 10), 540);
        QCOMPARE(sheet.perPage(), 4);
        // Nine cards at four a page fill two pages and leave one card for a third. Card 4 must
        // therefore close page 1 and card 5 open page 2.
        const Json rows = students(9);
        const std::vector<Json> cards(rows.begin(), rows.end());
        const Json school{{"name", "Greenfield Valley Public School"}};
        IdCardDialogs::paintPages(probe, cards, school, QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
        QCOMPARE(probe.pages(), 3);
        QCOMPARE(probe.countOn(1, QStringLiteral("Aarav Ramachandran 4")), 1);
        QCOMPARE(probe.countOn(2, QStringLiteral("Aarav Ramachandran 5")), 1);
        // Compares whole texts, so the full school name may still be printed; what must not appear
        // is its first word standing alone, in either spelling.
        for (const PrintProbe::Text& t : probe.texts())
            QVERIFY2(t.text != QStringLiteral("GREENFIELD") && t.text != QStringLiteral("Greenfield"),
                     qPrintable(t.text));
    }

    // The paper font draws "office" with one glyph per letter: no "ffi" ligature.
    void paperFontDrawsEveryLetter() {
        // The text has 12 characters, counting the space, and "ffi" occurs twice. If each were
        // drawn as one glyph, the count would drop from 12 to 8.
        QTextLayout layout(QStringLiteral("office affix"), DocumentPrinter::paperFont(QFont(), 12));
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qsizetype glyphs = 0;
        // One line can be split into several glyph runs, so their glyphs are added up.
        for (const QGlyphRun& run : layout.glyphRuns())
            glyphs += run.glyphIndexes().size();
        QCOMPARE(glyphs, qsizetype(12));
        // A request below the limit is raised to it: asking for 6 pt returns smallestPoints.
        QCOMPARE(DocumentPrinter::paperFont(QFont(), 6).pointSizeF(), DocumentPrinter::smallestPoints);
    }

    // Titles and the names expected from them. A dot stays, so the ".2" of "RCPT-1.2" is not taken
    // for an extension. Slash, colon, backslash, star and question mark each become one dash,
    // which is why "B*?" ends as "B--". A title of blanks alone falls back to "document.pdf".
    void fileNames_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Fee Collection Report"
                               << "Fee Collection Report.pdf";
        QTest::newRow("dots kept") << "Receipt RCPT-1.2"
                                   << "Receipt RCPT-1.2.pdf";
        QTest::newRow("path characters") << "Report 2024/25: A\\B*?"
                                         << "Report 2024-25- A-B--.pdf";
        QTest::newRow("empty") << "  "
                               << "document.pdf";
    }
    void fileNames() {
        QFETCH(QString, title);
        QFETCH(QString, file);
        QCOMPARE(DocumentPrinter::fileNameOf(title), file);
    }
};

// Creates the application object before the tests run, which the widget and the fonts used above
// need. The include after it brings in the code moc generates for a Q_OBJECT class declared in a
// source file.
QTEST_MAIN(PrintedDocumentsTest)
#include "tst_printed_documents.moc"
