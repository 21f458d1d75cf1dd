// Complete before nlohmann/json meets QTest's comparison overloads.
#include <QtCore/qfloat16.h>

#include "core/portal/PortalRows.h"
#include "core/storage/LocalStorage.h"
#include "print/DocumentPrinter.h"
#include "providers/AuthProvider.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "screens/portal/PortalAttendancePage.h"
#include "screens/portal/PortalBanner.h"
#include "screens/portal/PortalFeesPage.h"
#include "screens/portal/PortalNoticesPage.h"
#include "screens/portal/PortalOverviewPage.h"
#include "screens/portal/PortalResultsPage.h"
#include "screens/portal/PortalRoutinePage.h"
#include "screens/portal/StudentPortalScreen.h"
#include "support/screen/ScreenFixture.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormField.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/KpiCard.h"
#include "widgets/shell/AppSidebar.h"
#include "widgets/table/AppErpTable.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace ScreenDrivers;

namespace {

// The tests script the reply to this path, look up requests by it and compare it with the endpoint
// of the queued entry. A changed path must also be changed in the literal "POST
// /portal/fees/pay-proof" of proofIsSentFromARow().
const QString kProofPath = QStringLiteral("/portal/fees/pay-proof");
// Toast for a proof the server accepted. The online and offline tests tell the two outcomes apart
// by the exact text of this toast and the next one.
const QString kSent = QStringLiteral("Payment proof submitted for accountant verification!");
const QString kQueued =
    QStringLiteral("Payment proof saved: it will be sent for verification when you are online.");

// Takes a C string so that raw literals can be passed as they are. Json::parse() throws on
// malformed text, so a typo in test data ends the test instead of turning into an empty value.
Json parse(const char* text) {
    return Json::parse(text);
}

// A signed-in student and the portal screen over the fake server, which serves the portal's five
// views (empty unless a test gives them).
struct Fixture : ScreenFixture<StudentPortalScreen> {
    // Starts from a torn-down state, signs the student in and then scripts the server. A failed
    // sign-in returns false, which init() turns into a test failure before any page is opened.
    bool setUp() {
        tearDown();
        // The first name is in lower case on purpose: pages() expects the banner to keep "asha
        // Verma" as it is but to show the initial "A".
        if (!signedIn.setUp(Json{{"id", 9}, {"role", "STUDENT"}, {"name", "asha Verma"}, {"school_id", 7}}))
            return false;
        // Any path without a reply of its own answers with an empty list, which is how exams,
        // fees, attendance and timetable come out empty unless a test serves them.
        server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        // The dashboard is an object, not a list, so the default reply would have the wrong shape
        // for it. Its empty student leaves the banner with nothing but dashes, the name and the
        // school.
        serve("/portal/dashboard", Json{{"student", Json::object()}});
        return true;
    }
    // Wraps the value in the "data" envelope the server's replies carry, so callers pass only the
    // inner value. Call it before open(): the pages are filled from the fetch that open() waits
    // for.
    void serve(const QString& path, const Json& data) {
        server().on("GET", path, ScriptedResponse::json(200, Json{{"data", data}}));
    }
    // Opens the portal on `key` and waits until the portal fetch after the first frame is shown.
    bool open(const QString& key, int width = 1100, int height = 800) {
        // The spy has to exist before the screen is opened, otherwise a change announced while it
        // opens would be missed and the wait would run on without an end condition.
        QSignalSpy changed(&store(), &SchoolDataProvider::changed);
        return openScreen(key, width, height, [this, &changed] {
            // Both conditions are needed. The recorded request shows only that the portal was
            // asked, and a change of the store alone does not show that the portal's views were
            // fetched.
            return !server().requests("GET", "/portal/exams").isEmpty() && changed.count() > 0;
        });
    }
    template <typename P> P* shown() const { return page<P>(); }
    // Looks the page up at each call, so call it again after setSubpage() to read the table of the
    // page now shown. The current page must be a PortalPage, as the cast's result is used
    // unchecked.
    AppErpTable* table() const { return qobject_cast<PortalPage*>(screen->currentPage())->table(); }
};

// Three invoices and one entry that is none: a paid one with a timestamp, an unpaid one that
// spells its title, reference and date through other fields, one with a title only, and the number
// 7, which is dropped. Tests rely on this as 3 rows of which exactly 1 is unpaid, with the row
// indexes 0, 1 and 2 in this order.
Json fees() {
    return parse(R"({"payment_history":[
        {"title":"Term 2 Tuition","receipt_number":"REC-9","paid_amount":4500,"payment_date":"2026-07-10T09:30:00",
         "status":"paid"},
        {"fee_type":{"name":"Lab Fee"},"reference_no":"INV-4","amount":"1200.50","created_at":"2026-10-15",
         "status":"Due"},
        {"title":"Bus Fee"},
        7]})");
}

} // namespace

// The first half calls the PortalRows functions directly with JSON from data tables and checks the
// texts they return. The second half drives the real screen: a test scripts the fake server, opens
// a page, clicks, and then reads tables, toasts, dialogs, printed documents and the requests the
// server recorded. The one fixture is shared by all tests, so init() and cleanup() rebuild and
// clear it around each of them.
class PortalScreenTest final : public QObject {
    Q_OBJECT

    Fixture f;

private Q_SLOTS:
    // Qt Test runs this before every test function and again before every data row, so replies
    // scripted for one row do not reach the next. If it fails, the test function itself is not
    // run.
    void init() { QVERIFY(f.setUp()); }
    void cleanup() {
        // The hook outlives the fixture, and the tests install lambdas that hold references to
        // their own local variables. Left in place, a later print would write to variables that
        // are gone. cleanup() also runs after a failed check has left the test early, so the
        // removal belongs here and not at the end of each test.
        DocumentPrinter::setHook({});
        f.tearDown();
    }

    // ---- What the views make of the portal data ----

    void banner_data() {
        QTest::addColumn<QByteArray>("dashboard");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("line");
        // Both "class" and "class_name" are given and the line shows "Class 7", not "VII", so
        // "class" wins.
        QTest::newRow("full") << QByteArray(
                                     R"({"student":{"class":"Class 7","class_name":"VII","section_name":"B",
                                      "admission_number":"ADM-77"}})")
                              << "ravi"
                              << "R"
                              << "Class 7 - B • Admission No: ADM-77 • Hill School";
        // With an empty name the initial falls back to "S", and each unknown part of the line
        // becomes a dash while its separators stay.
        QTest::newRow("nothing known") << QByteArray("{}") << ""
                                       << "S"
                                       << "— - — • Admission No: — • Hill School";
        // A student that is a string counts as no student at all: the same dashes as for an empty
        // dashboard, and no error.
        QTest::newRow("student not an object") << QByteArray(R"({"student":"x"})") << "Zoe"
                                               << "Z"
                                               << "— - — • Admission No: — • Hill School";
        // Numbers are turned into text (10 and 12), and "section" stands in where "section_name"
        // is absent.
        QTest::newRow("number") << QByteArray(
                                       R"({"student":{"class":10,"section":"A","admission_number":12}})")
                                << "Asha"
                                << "A"
                                << "10 - A • Admission No: 12 • Hill School";
    }
    void banner() {
        QFETCH(QByteArray, dashboard);
        QFETCH(QString, name);
        QFETCH(QString, initial);
        QFETCH(QString, line);
        // The name and the school are passed in by the caller; only the class, the section and the
        // admission number are read from the dashboard.
        const PortalRows::Banner b =
            PortalRows::banner(Json::parse(dashboard.toStdString()), name, QStringLiteral("Hill School"));
        QCOMPARE(b.name, name);
        QCOMPARE(b.initial, initial);
        QCOMPARE(b.line, line);
    }

    void figures_data() {
        QTest::addColumn<QByteArray>("dashboard");
        QTest::addColumn<QString>("attendance");
        QTest::addColumn<QString>("fee");
        // Numbers are shown with the digits they were sent with: 92.456 is not rounded and 1200
        // gains no decimals.
        QTest::newRow("numbers") << QByteArray(R"({"attendance_percentage":92.456,"pending_fee":1200})")
                                 << "92.456%"
                                 << "₹1200";
        // Zero is a known figure and must not be mistaken for a missing one, which shows a dash.
        QTest::newRow("zero") << QByteArray(R"({"attendance_percentage":0,"pending_fee":0})") << "0%"
                              << "₹0";
        // An amount that arrives as text keeps its own grouping and decimals, so "4,500.00" only
        // gains the currency sign.
        QTest::newRow("text") << QByteArray(R"({"attendance_percentage":"88","pending_fee":"4,500.00"})")
                              << "88%"
                              << "₹4,500.00";
        QTest::newRow("missing") << QByteArray("{}") << "—"
                                 << "—";
        QTest::newRow("null") << QByteArray(R"({"attendance_percentage":null,"pending_fee":null})") << "—"
                              << "—";
        // One form for negatives; a fee that is no number is not shown as an amount.
        QTest::newRow("negative fee")
            << QByteArray(R"({"attendance_percentage":1,"pending_fee":-2500})") << "1%"
            << "-₹2500.00";
        // The minus goes before the currency sign and the grouping of the text is kept. The number
        // -2500 in the row above comes out with two decimals, as -₹2500.00.
        QTest::newRow("negative fee text")
            << QByteArray(R"({"attendance_percentage":1,"pending_fee":"-4,500.00"})") << "1%"
            << "-₹4,500.00";
        // A positive amount is not rounded to paise; compare the next row, where the same digits
        // with a minus are.
        QTest::newRow("0.125 as sent")
            << QByteArray(R"({"attendance_percentage":1,"pending_fee":0.125})") << "1%"
            << "₹0.125";
        // Negative amounts are written with two decimals, and the half is rounded away from zero:
        // -0.125 becomes -₹0.13.
        QTest::newRow("negative half")
            << QByteArray(R"({"attendance_percentage":1,"pending_fee":"-0.125"})") << "1%"
            << "-₹0.13";
        // Guards against exponent notation and lost digits: all twelve digits before the point and
        // the half after it must appear.
        QTest::newRow("large as sent")
            << QByteArray(R"({"attendance_percentage":1,"pending_fee":123456789012.5})") << "1%"
            << "₹123456789012.5";
        // Some number parsers accept the text "NaN", so it is checked separately that it ends as a
        // dash and not as ₹NaN.
        QTest::newRow("NaN fee") << QByteArray(R"({"attendance_percentage":1,"pending_fee":"NaN"})") << "1%"
                                 << "—";
    }
    void figures() {
        QFETCH(QByteArray, dashboard);
        QFETCH(QString, attendance);
        QFETCH(QString, fee);
        const Json d = Json::parse(dashboard.toStdString());
        QCOMPARE(PortalRows::attendanceFigure(d), attendance);
        QCOMPARE(PortalRows::pendingFeeFigure(d), fee);
    }

    void grading_data() {
        QTest::addColumn<QByteArray>("subject");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("obtained");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("grade");
        // The percentage is marks divided by maximum, with one decimal: 45 / 50 gives 90.0%, which
        // is graded A+.
        QTest::newRow("45 of 50") << QByteArray(R"({"subject":"Maths","max_marks":50,"marks_obtained":45})")
                                  << "50"
                                  << "45"
                                  << "90.0%"
                                  << "A+";
        // Marks that are present but not a number count as 0 once there is a maximum, giving 0.0%
        // and D, while the column still shows the text "AB".
        QTest::newRow("absent") << QByteArray(R"({"max_marks":100,"marks_obtained":"AB"})") << "100"
                                << "AB"
                                << "0.0%"
                                << "D";
        // Without a maximum there is nothing to divide by, so percentage and grade are dashes
        // although marks of 72 are known.
        QTest::newRow("no maximum") << QByteArray(R"({"marks_obtained":72})") << "—"
                                    << "72"
                                    << "—"
                                    << "—";
        QTest::newRow("maximum not a number") << QByteArray(R"({"max_marks":"x","marks_obtained":72})") << "x"
                                              << "72"
                                              << "—"
                                              << "—";
        // Missing marks are not the same as the "AB" above: the result is unknown, so it gets
        // dashes and not a D.
        QTest::newRow("no marks") << QByteArray(R"({"max_marks":100})") << "100"
                                  << "—"
                                  << "—"
                                  << "—";
        // A maximum of 0 must not lead to a division. The result is the plain text "0%", without
        // the decimal that computed percentages carry.
        QTest::newRow("maximum 0") << QByteArray(R"({"max_marks":0,"marks_obtained":10})") << "0"
                                   << "10"
                                   << "0%"
                                   << "D";
        // Rounding and grade have to agree: 59.95 is shown as 60.0% and is graded B, so a student
        // never sees 60.0% beside the grade of a lower band.
        QTest::newRow("rounds up to B") << QByteArray(R"({"max_marks":100,"marks_obtained":59.95})") << "100"
                                        << "59.95"
                                        << "60.0%"
                                        << "B";
        // The counterpart just below a band: 49.94 rounds down to 49.9% and stays D, while the
        // "bands" row shows 50.0% as C.
        QTest::newRow("49.94") << QByteArray(R"({"max_marks":100,"marks_obtained":49.94})") << "100"
                               << "49.94"
                               << "49.9%"
                               << "D";
        // 89.96 rounds up to 90.0% and gets the same A+ as the exact 90.0% of "45 of 50".
        QTest::newRow("89.96") << QByteArray(R"({"max_marks":100,"marks_obtained":89.96})") << "100"
                               << "89.96"
                               << "90.0%"
                               << "A+";
        QTest::newRow("79.94") << QByteArray(R"({"max_marks":100,"marks_obtained":79.94})") << "100"
                               << "79.94"
                               << "79.9%"
                               << "B+";
        // A maximum sent as text is read with its spaces ignored, 2 / 3 giving 66.7%, but the
        // column shows the text unchanged, spaces included.
        QTest::newRow("2 of 3") << QByteArray(R"({"max_marks":" 3 ","marks_obtained":2})") << " 3 "
                                << "2"
                                << "66.7%"
                                << "B";
        QTest::newRow("bands") << QByteArray(R"({"max_marks":100,"marks_obtained":50})") << "100"
                               << "50"
                               << "50.0%"
                               << "C";
    }
    void grading() {
        QFETCH(QByteArray, subject);
        QFETCH(QString, max);
        QFETCH(QString, obtained);
        QFETCH(QString, percent);
        QFETCH(QString, grade);
        // PortalRows::results() takes the list of exams, so the one subject under test is put into
        // a list inside a single exam.
        Json exams = Json::array({Json{{"exam_name", "Term 1"}, {"subjects", Json::array()}}});
        exams[0]["subjects"].push_back(Json::parse(subject.toStdString()));
        const PortalRows::Results r = PortalRows::results(exams);
        // A failed QCOMPARE leaves the function, so this check also keeps the lines below from
        // indexing an empty list.
        QCOMPARE(int(r.rows.size()), 1);
        QCOMPARE(r.rows[0].max, max);
        QCOMPARE(r.rows[0].obtained, obtained);
        QCOMPARE(r.rows[0].percent, percent);
        QCOMPARE(r.rows[0].grade, grade);
    }

    void results_data() {
        QTest::addColumn<QByteArray>("exams");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("subjects");
        // Only the first exam counts: "Art" of the second is not listed. Within it the entry 5 is
        // skipped because it is no object, while a subject without a name stays as a row with a
        // dash.
        QTest::newRow("first exam only")
            << QByteArray(R"([{"exam_name":"Mid Term","total_obtained":140,"total_max":150,
                 "subjects":[{"subject":"Maths","max_marks":50,"marks_obtained":45},5,
                             {"max_marks":100,"marks_obtained":95}]},
                {"exam_name":"Final","subjects":[{"subject":"Art"}]}])")
            << "Mid Term Mark Sheet (Score: 140 / 150)" << QStringList{"Maths", "—"};
        // An exam without totals still gets its name in the title, with a dash for each missing
        // total.
        QTest::newRow("no subjects") << QByteArray(R"([{"exam_name":"Mid Term","subjects":[]}])")
                                     << "Mid Term Mark Sheet (Score: — / —)" << QStringList();
        // An object where the list of subjects belongs yields no rows, and an exam without a name
        // is titled "Examination".
        QTest::newRow("subjects not a list") << QByteArray(R"([{"subjects":{"a":1}}])")
                                             << "Examination Mark Sheet (Score: — / —)" << QStringList();
        // With no exam the title carries no score at all, unlike an exam whose totals are merely
        // missing.
        QTest::newRow("no exam") << QByteArray("[]") << "Exam Results" << QStringList();
        QTest::newRow("exam not an object") << QByteArray("[3]") << "Exam Results" << QStringList();
    }
    void results() {
        QFETCH(QByteArray, exams);
        QFETCH(QString, title);
        QFETCH(QStringList, subjects);
        const PortalRows::Results r = PortalRows::results(Json::parse(exams.toStdString()));
        QCOMPARE(r.title, title);
        QStringList shown;
        for (const auto& row : r.rows)
            shown << row.subject;
        QCOMPARE(shown, subjects);
    }

    void feeRows_data() {
        QTest::addColumn<QByteArray>("cached");
        // Each row is joined into one string so that a whole list is compared at once, and a
        // failure shows the row that differs. The last part is 1 for paid and 0 otherwise.
        QTest::addColumn<QStringList>("rows"); // title|ref|amount|date|status|paid
        // The three rows take their values from different fields: the title from "title" or the
        // name inside "fee_type", the amount from "paid_amount" or "amount". A timestamp is cut to
        // its day, 2026-07-10T09:30:00 becoming 2026-07-10.
        QTest::newRow("history") << QByteArray(fees().dump().c_str())
                                 << QStringList{"Term 2 Tuition|REC-9|₹4500|2026-07-10|paid|1",
                                                "Lab Fee|INV-4|₹1200.50|2026-10-15|Due|0",
                                                "Bus Fee|—|—|—|—|0"};
        // An empty history means that there are no fees. The list under "invoices" must not be
        // used in its place.
        QTest::newRow("empty history beside other lists")
            << QByteArray(R"({"payment_history":[],"invoices":[{"title":"X","status":"Due"}]})")
            << QStringList();
        // The value may also be the list itself, without an object around it, and "PAID" in
        // capitals counts as paid.
        QTest::newRow("plain list") << QByteArray(R"([{"title":"Exam Fee","amount":300,"status":"PAID",
                                                     "payment_date":"2026-04-02"}])")
                                    << QStringList{"Exam Fee|—|₹300|2026-04-02|PAID|1"};
        // A "fee_type" that is plain text is not taken as the title; only the name inside an
        // object is, as for "Lab Fee" above. The row falls back to "Fee Collection".
        QTest::newRow("no title") << QByteArray(R"([{"fee_type":"Lab","status":"Due"}])")
                                  << QStringList{"Fee Collection|—|—|—|Due|0"};
        QTest::newRow("nothing") << QByteArray("null") << QStringList();
        // The same rules as for the pending fee on the overview: two decimals for a negative
        // amount, zero shown as ₹0, no rounding of 0.125, no exponent for a large amount, and a
        // dash for "nan".
        QTest::newRow("negative, zero, 0.125, large and NaN amounts")
            << QByteArray(
                   R"([{"title":"A","amount":-2500,"status":"Due"},{"title":"B","amount":0,"status":"Due"},
                              {"title":"C","paid_amount":0.125,"status":"Due"},
                              {"title":"D","amount":"123456789012.5","status":"Due"},
                              {"title":"E","amount":"nan","status":"Due"}])")
            << QStringList{"A|—|-₹2500.00|—|Due|0", "B|—|₹0|—|Due|0", "C|—|₹0.125|—|Due|0",
                           "D|—|₹123456789012.5|—|Due|0", "E|—|—|—|Due|0"};
    }
    void feeRows() {
        QFETCH(QByteArray, cached);
        QFETCH(QStringList, rows);
        const Json value = Json::parse(cached.toStdString());
        // An object in the data table must have a "payment_history" key, because reading a missing
        // key of a constant Json is not allowed. A value that is no object is passed on as it is,
        // null included.
        const Json list = value.is_object() ? value["payment_history"] : value;
        QStringList shown;
        // feeRows() takes the fees object and a separate list. An object is passed with its
        // history as the list, and a bare list with an empty object beside it, so both shapes run
        // through the one call.
        for (const PortalRows::FeeRow& r :
             PortalRows::feeRows(value.is_object() ? value : Json::object(), value.is_array() ? value : list))
            shown << QStringList{r.title, r.reference, r.amount, r.date, r.status, r.paid ? "1" : "0"}.join(
                u'|');
        QCOMPARE(shown, rows);
    }

    void attendanceAndRoutine() {
        // Four entries give three days: the text "x" is dropped, while the entry with only a date
        // is kept.
        const Json attendance = parse(R"([{"date":"2026-09-18","status":"present","note":"n",
            "remarks":"On time"},{"date":"2026-09-17","status":"Late","note":"Bus late"},{"date":"2026-09-16"},"x"])");
        const auto days = PortalRows::attendanceRows(attendance);
        QCOMPARE(int(days.size()), 3);
        // "remarks" wins over "note" here; the next day, which has only a note, shows that note.
        QCOMPARE(days[0].remarks, QStringLiteral("On time"));
        QVERIFY(days[0].present);
        QCOMPARE(days[1].remarks, QStringLiteral("Bus late"));
        QVERIFY(!days[1].present);
        QCOMPARE(days[2].status, QStringLiteral("—"));
        QVERIFY(!days[2].present);
        QCOMPARE(days[2].remarks, QStringLiteral("—"));
        // The day without a status is counted in the total but not as present, and neither is
        // "Late", hence 1 of 3.
        QCOMPARE(PortalRows::attendanceCaption(attendance), QStringLiteral("Present: 1 / 3 Days"));
        QCOMPARE(PortalRows::attendanceCaption(Json::array()), QStringLiteral("No attendance recorded"));

        // Each period spells its fields differently to fix which one wins. The name inside a
        // "subject" object beats "subject_name", but "title" beats a subject that is plain text.
        // "room_number" beats "room", and "teacher_name" beats a plain "teacher".
        const auto periods = PortalRows::routineRows(parse(R"([
            {"period_name":"P1","subject":{"name":"Maths"},"subject_name":"M","start_time":"09:00","end_time":"09:40",
             "room":"Lab 1","teacher":{"name":"Ms. Rao"}},
            {"subject":"Art","title":"Drawing","start_time":"10:00","room_number":"12","room":"x","teacher":"Mr. K",
             "teacher_name":"Mr. Kumar"},
            {"subject_name":"Music"}])"));
        QCOMPARE(int(periods.size()), 3);
        QCOMPARE(periods[0].subject, QStringLiteral("Maths"));
        QCOMPARE(periods[0].time, QStringLiteral("09:00 - 09:40"));
        QCOMPARE(periods[0].room, QStringLiteral("Lab 1"));
        QCOMPARE(periods[0].teacher, QStringLiteral("Ms. Rao"));
        QCOMPARE(periods[1].period, QStringLiteral("—"));
        QCOMPARE(periods[1].subject, QStringLiteral("Drawing"));
        // A missing end is shown as a dash after the start, but when both times are missing the
        // whole interval is one dash, as in the third period.
        QCOMPARE(periods[1].time, QStringLiteral("10:00 - —"));
        QCOMPARE(periods[1].room, QStringLiteral("12"));
        QCOMPARE(periods[1].teacher, QStringLiteral("Mr. Kumar"));
        QCOMPARE(periods[2].subject, QStringLiteral("Music"));
        QCOMPARE(periods[2].time, QStringLiteral("—"));
        QCOMPARE(periods[2].teacher, QStringLiteral("—"));
    }

    void csvTexts() {
        // The byte order mark each export begins with. It lets spreadsheet programs recognise the
        // text as UTF-8, which matters for the rupee sign and the dashes.
        const QString bom = QStringLiteral("\uFEFF");
        PortalRows::Banner b;
        b.name = QStringLiteral("Asha");
        b.line = QStringLiteral("7 - B");
        // The overview is written from texts that are already formatted, so the export repeats
        // what the cards show. The banner's line serves as the remark beside the student's name.
        QCOMPARE(PortalRows::overviewCsv(b, "—", "No attendance recorded", "₹0", "No fee records").text,
                 bom + "Parameter,Value,Remarks\n\"Student Name\",\"Asha\",\"7 - B\"\n"
                       "\"Overall Attendance\",\"—\",\"No attendance recorded\"\n"
                       "\"Pending Fees Due\",\"₹0\",\"No fee records\"\n");
        const PortalRows::Export notices = PortalRows::noticesCsv(PortalRows::boardNotices());
        QCOMPARE(notices.count, 5);
        // Five notices and the header line make six line ends, which also shows that no notice's
        // text contains a line break of its own.
        QCOMPARE(notices.text.count(u'\n'), 6);
        QVERIFY(notices.text.startsWith(bom +
                                        "Notice Title,Category,Publish Date,Status,Description\n"
                                        "\"Parent-Teacher Meeting on Saturday\",\"Academic\",\"20 Sep 2026\","
                                        "\"Active\",\"All parents are requested"));
        Json subjects =
            parse(R"([{"max_marks":100,"marks_obtained":98},{"subject":"Art","marks_obtained":"AB"}])");
        // A quote inside a value is doubled in CSV: Maths "A" is written as "Maths ""A""". Marks
        // that are numbers stay without quotes, while "AB" and the dashes are quoted.
        subjects[0]["subject"] = "Maths \"A\"";
        const auto results = PortalRows::results(Json::array({Json{{"subjects", subjects}}}));
        QCOMPARE(PortalRows::resultsCsv(results.rows).text,
                 bom + "Subject,Max Marks,Marks Obtained,Percentage,Grade\n\"Maths "
                       "\"\"A\"\"\",100,98,\"98.0%\",\"A+\"\n"
                       "\"Art\",\"—\",\"AB\",\"—\",\"—\"\n");
        // The second argument is null here, so the rows must be found through the
        // "payment_history" of the object alone.
        const auto feeRows = PortalRows::feeRows(fees(), Json());
        QCOMPARE(PortalRows::feesCsv(feeRows).text,
                 bom + "Fee Description,Receipt / Reference No,Date,Amount,Status\n"
                       "\"Term 2 Tuition\",\"REC-9\",\"2026-07-10\",\"₹4500\",\"paid\"\n"
                       "\"Lab Fee\",\"INV-4\",\"2026-10-15\",\"₹1200.50\",\"Due\"\n"
                       "\"Bus Fee\",\"—\",\"—\",\"—\",\"—\"\n");
        // A day of the week that is not known is written as an empty quoted value, not as the dash
        // used for other missing values.
        QCOMPARE(
            PortalRows::attendanceCsv(PortalRows::attendanceRows(parse(R"([{"date":"1 Sep","status":"Absent",
                     "remarks":"Ill"}])")))
                .text,
            bom + "Date,Day of Week,Status,Teacher Remarks\n\"1 Sep\",\"\",\"Absent\",\"Ill\"\n");
        QCOMPARE(PortalRows::routineCsv(PortalRows::routineRows(parse(R"([{"period_name":"Period 1",
                     "subject_name":"Maths","start_time":"09:00 AM","end_time":"09:45 AM","room":"101",
                     "teacher_name":"Mr. T"}])")))
                     .text,
                 bom + "Period,Subject Name,Time Interval,Room / Lab,Assigned Teacher\n"
                       "\"Period 1\",\"Maths\",\"09:00 AM - 09:45 AM\",\"101\",\"Mr. T\"\n");
        // With no rows the header line is still written, so an export of an empty page has its
        // columns.
        QCOMPARE(PortalRows::routineCsv({}).text,
                 bom + "Period,Subject Name,Time Interval,Room / Lab,Assigned Teacher\n");
    }

    void proofForm_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("amountError");
        QTest::addColumn<QString>("referenceError");
        const QString valid = QStringLiteral("Please enter a valid amount");
        const QString shortRef =
            QStringLiteral("Please enter a valid reference number (at least 6 characters)");
        // Spaces alone count as an empty amount, and each field has its own message for being
        // empty, separate from the one for a wrong value.
        QTest::newRow("empty") << "  "
                               << ""
                               << "Please enter paid amount"
                               << "Please enter UPI UTR or reference number";
        QTest::newRow("zero") << "0"
                              << "123456" << valid << "";
        QTest::newRow("negative") << "-5"
                                  << "123456" << valid << "";
        QTest::newRow("text") << "abc"
                              << "123456" << valid << "";
        // Many number parsers read "inf" as a number that is greater than zero, so a check for a
        // positive amount would not be enough to refuse it.
        QTest::newRow("infinite") << "inf"
                                  << "123456" << valid << "";
        // Read as a number, 1e3 would be 1000. It is refused with a message that shows the form
        // expected.
        QTest::newRow("exponent") << "1e3"
                                  << "123456"
                                  << "Enter the amount in rupees as digits, e.g. 150 or 150.50"
                                  << "";
        // Dropping the comma would turn 12,50 into 1250, a hundred times the amount meant. It is
        // therefore refused, and the message explains how commas are read.
        QTest::newRow("decimal comma")
            << "12,50"
            << "123456"
            << "Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)"
            << "";
        // The length is taken without the spaces around the text: " 12345 " has seven characters
        // but only five that count.
        QTest::newRow("five characters") << "4500"
                                         << " 12345 "
                                         << "" << shortRef;
        // Spaces around the amount are allowed, and six characters are just enough for a
        // reference.
        QTest::newRow("valid") << " 4500.50 "
                               << "123456"
                               << ""
                               << "";
    }
    void proofForm() {
        QFETCH(QString, amount);
        QFETCH(QString, reference);
        QFETCH(QString, amountError);
        QFETCH(QString, referenceError);
        QCOMPARE(PortalRows::amountError(amount), amountError);
        QCOMPARE(PortalRows::referenceError(reference), referenceError);
    }

    void proofBody() {
        // Both texts come with spaces around them and must be sent without. The amount goes out as
        // a number, 4500.0, and the reference appears twice, by itself and inside the remarks.
        const Json body = PortalRows::proofBody(QStringLiteral(" 4500 "), QStringLiteral(" UTR123456 "));
        QCOMPARE(keysOf(body), (QStringList{"amount", "payment_mode", "transaction_reference", "remarks"}));
        // The dumped text is compared as a whole, so the order of the keys and the number's form
        // are checked along with the values.
        QCOMPARE(
            QString::fromStdString(body.dump()),
            QStringLiteral(R"({"amount":4500.0,"payment_mode":"UPI","transaction_reference":"UTR123456",)"
                           R"("remarks":"UPI Ref: UTR123456"})"));
    }

    // ---- The screen ----

    void pages_data() {
        f.pageColumns();
        QTest::newRow("dashboard") << "dashboard"
                                   << "dashboard"
                                   << "Student Learning Portal" << QStringList{"Export"};
        QTest::newRow("timetable") << "timetable"
                                   << "timetable"
                                   << "Class Routine & Timetable" << QStringList{"Export"};
        // "routine" is a second name for the timetable: the page that opens reports the key
        // "timetable".
        QTest::newRow("routine") << "routine"
                                 << "timetable"
                                 << "Class Routine & Timetable" << QStringList{"Export"};
        QTest::newRow("attendance") << "attendance"
                                    << "attendance"
                                    << "Attendance Register History" << QStringList{"Export"};
        QTest::newRow("fees") << "fees"
                              << "fees"
                              << "Fee Dues & Payment Receipts"
                              << QStringList{"Export", "Pay Online / Upload Proof"};
        QTest::newRow("exams") << "exams"
                               << "exams"
                               << "Exams & Performance Results" << QStringList{"Export"};
        QTest::newRow("messages") << "messages"
                                  << "messages"
                                  << "School Notices & Circulars" << QStringList{"Export"};
        // Page keys are matched by case. "Fees" is not known and opens the dashboard, as an
        // unknown key does.
        QTest::newRow("capital Fees") << "Fees"
                                      << "dashboard"
                                      << "Student Learning Portal" << QStringList{"Export"};
    }
    void pages() {
        QFETCH(QString, key);
        QVERIFY(f.open(key));
        auto* shown = qobject_cast<PortalPage*>(f.screen->currentPage());
        QVERIFY(shown);
        f.verifyPage(shown);
        QCOMPARE(shown->banner()->name(), QStringLiteral("asha Verma"));
        QCOMPARE(shown->banner()->initial(), QStringLiteral("A"));
        // An "&" of a pill's title is shown, not taken as a shortcut mark.
        QCOMPARE(f.screen->pill(QStringLiteral("fees"))->text(), QStringLiteral("Fee Dues && Receipts"));
        // The route of another page moves the same screen.
        StudentPortalScreen* screen = f.screen;
        screen->setSubpage(QStringLiteral("attendance"));
        QCOMPARE(screen->currentPage()->key(), QStringLiteral("attendance"));
    }

    // An empty portal shows no figure and no row that the server did not send.
    void emptyPortalInventsNothing() {
        QVERIFY(f.open("dashboard"));
        auto* overview = f.shown<PortalOverviewPage>();
        QCOMPARE(overview->attendanceCard()->value(), QStringLiteral("—"));
        QCOMPARE(overview->feeCard()->value(), QStringLiteral("—"));
        QCOMPARE(overview->attendanceCard()->caption(), QStringLiteral("No attendance recorded"));
        QCOMPARE(overview->feeCard()->caption(), QStringLiteral("No fee records"));
        // The school's name comes from the signed-in session, which is why it is known although
        // the dashboard is empty.
        QCOMPARE(overview->banner()->line(),
                 QStringLiteral("— - — • Admission No: — • ") + f.signedIn.context().auth.schoolName());
        // The notices do not depend on the portal's data: the overview lists three even when the
        // server has sent nothing.
        QCOMPARE(f.table()->countLabel(), QStringLiteral("3 Notices"));
        const std::pair<const char*, const char*> empties[] = {
            {"exams", "No results published yet"},
            {"fees", "No fee records"},
            {"attendance", "No attendance recorded yet"},
            {"timetable", "No class routine published yet"}};
        for (const auto& [key, text] : empties) {
            f.screen->setSubpage(QString::fromLatin1(key));
            // The table is looked up again on each attempt, so the wait also covers the switch to
            // the new page.
            QTRY_VERIFY(f.table()->isEmptyStateShown());
            QCOMPARE(f.table()->rowCount(), 0);
            QCOMPARE(f.table()->emptyText(), QString::fromUtf8(text));
        }
        // No proof for an invoice that does not exist.
        f.screen->setSubpage(QStringLiteral("fees"));
        QTest::mouseClick(f.shown<PortalFeesPage>()->header()->actionButton(), Qt::LeftButton);
        // The button stays clickable without an invoice and answers with an error toast, which
        // must come instead of the dialog and not in addition to it.
        QVERIFY(!f.anyDialogOpen());
        QVERIFY(f.toastIsError());
        QVERIFY(f.toast().startsWith(QStringLiteral("No fee records")));
        // Nothing to print.
        f.screen->setSubpage(QStringLiteral("exams"));
        bool printed = false;
        // The assignment is also the return value, so the hook notes the call and reports the
        // print as done.
        DocumentPrinter::setHook([&printed](const DocumentPrinter::Document&) { return printed = true; });
        QTest::mouseClick(f.find<QPushButton>("portalPrintReportCard"), Qt::LeftButton);
        QVERIFY(!printed);
        QTRY_COMPARE(f.toast(), QStringLiteral("No results published yet"));
    }

    void overviewShowsTheStudentsFigures() {
        // The server's percentage is 0 while the register below has one of two days present. The
        // card must show "0%" and the caption "Present: 1 / 2 Days", so the figure is not worked
        // out from the register. The same holds for the fee: ₹4,500.00 is the dashboard's amount,
        // and only the caption counts the invoices.
        f.serve("/portal/dashboard", parse(R"({"attendance_percentage":0,"pending_fee":"4,500.00",
            "student":{"class_name":"Class 8","section":"C","admission_number":"ADM-8"}})"));
        f.serve("/portal/attendance",
                parse(R"([{"date":"1","status":"PRESENT"},{"date":"2","status":"Absent"}])"));
        f.serve("/portal/fees", fees());
        QVERIFY(f.open("dashboard"));
        auto* overview = f.shown<PortalOverviewPage>();
        QCOMPARE(overview->attendanceCard()->value(), QStringLiteral("0%"));
        QCOMPARE(overview->attendanceCard()->caption(), QStringLiteral("Present: 1 / 2 Days"));
        QCOMPARE(overview->feeCard()->value(), QStringLiteral("₹4,500.00"));
        // Of the three invoices in fees() only "Lab Fee" is due. The paid one and the one without
        // a status are left out.
        QCOMPARE(overview->feeCard()->caption(), QStringLiteral("1 unpaid invoice"));
        QCOMPARE(overview->banner()->line(), QStringLiteral("Class 8 - C • Admission No: ADM-8 • ") +
                                                 f.signedIn.context().auth.schoolName());
        clickNamed(f.table(), 1, 4, QStringLiteral("view"));
        QCOMPARE(f.toast(), QStringLiteral("Annual Sports Meet Trials Schedule: Sports trials for football, "
                                           "athletics and cricket begin next Monday."));
    }

    void cardsStackBelow520() {
        QVERIFY(f.open("dashboard", 1100, 800));
        CardRow* cards = f.shown<PortalOverviewPage>()->cards();
        // Checked first, because otherwise the test would pass for cards that were stacked from
        // the start and never changed.
        QVERIFY(cards->isSideBySide());
        f.window->resize(560, 800); // the row is narrower than 520 inside the page padding
        QTRY_VERIFY(!cards->isSideBySide());
    }

    void resultsAndRoutineFollowTheStore() {
        f.serve("/portal/exams", parse(R"([{"exam_name":"Mid Term","total_obtained":45,"total_max":50,
            "subjects":[{"subject":"Maths","max_marks":50,"marks_obtained":45}]}])"));
        f.serve("/portal/timetable", parse(R"([{"period_name":"P1","subject_name":"Maths","start_time":"9",
            "end_time":"10","room":"101","teacher_name":"Ms. Rao"}])"));
        QVERIFY(f.open("exams"));
        QCOMPARE(f.table()->title(), QStringLiteral("Mid Term Mark Sheet (Score: 45 / 50)"));
        QCOMPARE(f.table()->countLabel(), QStringLiteral("1 Subject"));
        QCOMPARE(cellText(f.table(), 0, 3), QStringLiteral("90.0%"));
        QCOMPARE(cellText(f.table(), 0, 4), QStringLiteral("A+"));
        DocumentPrinter::Document printed;
        // Keeps a copy of the document in place of real printing, so that its heading and lines
        // can be checked after the click.
        DocumentPrinter::setHook([&printed](const DocumentPrinter::Document& d) {
            printed = d;
            return true;
        });
        QTest::mouseClick(f.find<QPushButton>("portalPrintReportCard"), Qt::LeftButton);
        QCOMPARE(printed.subtitle, QStringLiteral("Mid Term Mark Sheet (Score: 45 / 50)"));
        // Headed by the school, naming the student before the marks.
        QCOMPARE(printed.heading, f.signedIn.auth().schoolName());
        // Three lines about the student come before the single subject, which is why its marks are
        // expected at index 3. The check also guards the indexes used below.
        QCOMPARE(int(printed.lines.size()), 4);
        QCOMPARE(printed.lines[0].first, QStringLiteral("Student"));
        QCOMPARE(printed.lines[0].second, QStringLiteral("asha Verma"));
        QCOMPARE(printed.lines[3].second, QStringLiteral("45/50 (90.0%, A+)"));

        f.screen->setSubpage(QStringLiteral("routine"));
        QCOMPARE(f.table()->countLabel(), QStringLiteral("1 Periods / Day"));
        clickNamed(f.table(), 0, 5, QStringLiteral("view"));
        QCOMPARE(f.toast(), QStringLiteral("P1 - Maths with Ms. Rao in 101"));

        // A new list from a sync reaches the page shown.
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("portal_timetable"), Json::array()));
        Q_EMIT f.store().changed();
        QTRY_COMPARE(f.table()->countLabel(), QStringLiteral("0 Periods / Day"));
    }

    void attendanceStatusFlags() {
        f.serve("/portal/attendance", parse(R"([{"date":"18 Sep","status":"present","remarks":"On Time"},
            {"date":"17 Sep","status":"Late"},{"date":"16 Sep"}])"));
        QVERIFY(f.open("attendance"));
        QCOMPARE(f.table()->countLabel(), QStringLiteral("3 Recorded Days"));
        // Column 2 holds the status. The items are read anew for each call, so the helper gives
        // what the row shows at that moment.
        const auto flagsOf = [this](int row) { return items(f.table(), row, 2); };
        QCOMPARE(flagsOf(0).size(), std::size_t(1));
        QCOMPARE(cellText(f.table(), 0, 2).toLower(), QStringLiteral("present"));
        QCOMPARE(cellText(f.table(), 2, 2), QStringLiteral("—"));
        // Only a known status is drawn as a pill; the dash for a missing one is plain text, so it
        // does not look like a status.
        QCOMPARE(flagsOf(2)[0].kind, AppCellItem::Kind::Text);
        QCOMPARE(flagsOf(0)[0].kind, AppCellItem::Kind::Pill);
        // The two colours are compared with each other and not with fixed values, so a change of
        // the theme does not break the test.
        QVERIFY(flagsOf(0)[0].background != flagsOf(1)[0].background); // success against danger
        clickNamed(f.table(), 1, 4, QStringLiteral("view"));
        QCOMPARE(f.toast(), QStringLiteral("Attendance on 17 Sep: Late (—)"));
    }

    void feesRowsAndSlip() {
        f.serve("/portal/fees", fees());
        QVERIFY(f.open("fees"));
        AppErpTable* table = f.table();
        QCOMPARE(table->countLabel(), QStringLiteral("3 Invoices"));
        // itemIndex() gives the position of a named action in the cell, or -1 when the row does
        // not have it. Here "slip" has to be the first action.
        QCOMPARE(itemIndex(table, 0, 5, QStringLiteral("slip")), 0); // "paid" in any case is paid
        QCOMPARE(itemIndex(table, 1, 5, QStringLiteral("pay")), 0);
        // No status: neither taken as paid nor as unpaid.
        QCOMPARE(itemIndex(table, 2, 5, QStringLiteral("pay")), -1);
        QCOMPARE(itemIndex(table, 2, 5, QStringLiteral("slip")), -1);
        QCOMPARE(cellText(table, 2, 4), QStringLiteral("—"));
        DocumentPrinter::Document printed;
        DocumentPrinter::setHook([&printed](const DocumentPrinter::Document& d) {
            printed = d;
            return true;
        });
        clickNamed(table, 0, 5, QStringLiteral("slip"));
        QCOMPARE(printed.title, QStringLiteral("Fee Receipt"));
        QCOMPARE(printed.subtitle, QStringLiteral("REC-9"));
        // Whose it is: the school above, the student and their class before the fee's lines.
        QCOMPARE(printed.heading, f.signedIn.auth().schoolName());
        QVERIFY(!printed.heading.isEmpty());
        // Student, class and admission number take the first three lines and the fee's own begin
        // at index 3. Checking the number first keeps the indexes below in range.
        QCOMPARE(int(printed.lines.size()), 8);
        QCOMPARE(printed.lines[0], std::make_pair(QStringLiteral("Student"), QStringLiteral("asha Verma")));
        QCOMPARE(printed.lines[1].first, QStringLiteral("Class"));
        QCOMPARE(printed.lines[2].first, QStringLiteral("Admission No"));
        QCOMPARE(printed.lines[3], std::make_pair(QStringLiteral("Fee"), QStringLiteral("Term 2 Tuition")));
        QCOMPARE(printed.lines[6].second, QStringLiteral("₹4500"));
    }

    // Only a row whose status asks for a payment is an unpaid invoice with "Pay Online": one
    // without a status, whose proof awaits verification ("Pending"), or that counts for nothing
    // (cancelled, refunded, void, waived) is neither; the overview's
    // count and the header's proof button follow.
    void unpaidInvoices_data() {
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<QStringList>("actions"); // per row: "slip", "pay" or "" for none
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("proofOffered");
        QTest::newRow("due and paid") << QByteArray(R"([{"status":"Due"},{"status":"paid"}])")
                                      << QStringList{"pay", "slip"} << "1 unpaid invoice" << true;
        // A missing status, an empty one and null are treated alike: no action, no unpaid invoice
        // and no offer of a proof.
        QTest::newRow("no status") << QByteArray(R"([{"title":"Bus"},{"status":""},{"status":null}])")
                                   << QStringList{"", "", ""} << "No unpaid invoices" << false;
        // One of the three is paid, yet the caption is not "All invoices paid": that text is kept
        // for a list such as the one in "all paid", while here two proofs are still being checked.
        QTest::newRow("awaiting verification")
            << QByteArray(R"([{"status":"Pending"},{"status":"PENDING"},{"status":"Paid"}])")
            << QStringList{"", "", "slip"} << "No unpaid invoices" << false;
        QTest::newRow("pending beside overdue")
            << QByteArray(R"([{"status":"Pending"},{"status":"Overdue"}])") << QStringList{"", "pay"}
            << "1 unpaid invoice" << true;
        QTest::newRow("all paid") << QByteArray(R"([{"status":"Paid"}])") << QStringList{"slip"}
                                  << "All invoices paid" << false;
        QTest::newRow("cancelled and waived")
            << QByteArray(R"([{"status":"Cancelled"},{"status":"waived"},{"status":"CANCELLED"}])")
            << QStringList{"", "", ""} << "No unpaid invoices" << false;
        QTest::newRow("waived beside due")
            << QByteArray(R"([{"status":"Waived"},{"status":"Due"},{"status":"Cancelled"}])")
            << QStringList{"", "pay", ""} << "1 unpaid invoice" << true;
        // Covers the spelling "Canceled" with one l and a status with spaces around it: " Paid "
        // still counts as paid and gets its slip.
        QTest::newRow("refunded, canceled and void")
            << QByteArray(
                   R"([{"status":"Refunded"},{"status":"Canceled"},{"status":"void"},{"status":" Paid "}])")
            << QStringList{"", "", "", "slip"} << "No unpaid invoices" << false;
    }
    void unpaidInvoices() {
        QFETCH(QByteArray, history);
        QFETCH(QStringList, actions);
        QFETCH(QString, caption);
        QFETCH(bool, proofOffered);
        // This local value hides the helper fees() for the rest of the function, so the rows here
        // come only from the data table.
        const Json fees = Json{{"payment_history", parse(history.constData())}};
        f.serve("/portal/fees", fees);
        // Opened on the overview to read its caption first, then moved to the fees page, so one
        // fetch feeds both and they have to agree.
        QVERIFY(f.open("dashboard"));
        QCOMPARE(f.shown<PortalOverviewPage>()->feeCard()->caption(), caption);
        f.screen->setSubpage(QStringLiteral("fees"));
        AppErpTable* table = f.table();
        // Waits for the rows of the new page and ties their number to the expected list, so that
        // actions[row] stays in range in the loop.
        QTRY_COMPARE(table->rowCount(), int(actions.size()));
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString want = actions[row];
            // Each row is checked for both actions, so a row that offered "pay" and "slip"
            // together would fail.
            QCOMPARE(itemIndex(table, row, 5, QStringLiteral("pay")), want == QLatin1String("pay") ? 0 : -1);
            QCOMPARE(itemIndex(table, row, 5, QStringLiteral("slip")),
                     want == QLatin1String("slip") ? 0 : -1);
        }
        QTest::mouseClick(f.shown<PortalFeesPage>()->header()->actionButton(), Qt::LeftButton);
        // The header's button follows the same rule as the rows: the dialog opens only when at
        // least one invoice is unpaid, and otherwise a toast tells why not.
        QCOMPARE(f.dialog("portalPayProof") != nullptr, proofOffered);
        if (!proofOffered)
            QVERIFY(f.toast().startsWith(QStringLiteral("No unpaid invoice")));
    }

    // An amount no reader takes is told under the field and no proof is sent.
    void proofRefusesUnreadableAmounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("exponent") << "1e3"
                                  << "Enter the amount in rupees as digits, e.g. 150 or 150.50";
        // The largest amount allowed has eleven digits before the point; this one has seventeen.
        QTest::newRow("seventeen nines") << "99999999999999999"
                                         << "Enter an amount of at most ₹99,99,99,99,999.99";
        // A third decimal is refused and not rounded, since 0.001 would otherwise become an amount
        // of zero.
        QTest::newRow("thousandth") << "0.001"
                                    << "Enter at most two decimals (paise), e.g. 150.50";
    }
    void proofRefusesUnreadableAmounts() {
        QFETCH(QString, text);
        QFETCH(QString, error);
        f.serve("/portal/fees", fees());
        QVERIFY(f.open("fees"));
        // Row 1 is "Lab Fee", the only one of the three invoices that offers "pay".
        clickNamed(f.table(), 1, 5, QStringLiteral("pay"));
        AppModalDialog* d = f.dialog("portalPayProof");
        QVERIFY(d);
        typeInto(d->findChild<QLineEdit*>("portalProofAmount"), text);
        typeInto(d->findChild<QLineEdit*>("portalProofReference"), "UTR987654");
        // Forgets the requests made while the screen was opening, so that what is recorded from
        // here on comes from the confirmation.
        f.server().clear();
        confirm(d);
        QStringList errors;
        for (FormField* field : d->findChildren<FormField*>())
            errors << field->error();
        // The valid reference keeps its field without an error, so the amount alone must hold the
        // proof back.
        QCOMPARE(errors, (QStringList{error, ""}));
        QVERIFY(f.dialog("portalPayProof"));
        QVERIFY(changesSent(f.server()).isEmpty());
    }

    void proofIsSentFromARow() {
        f.serve("/portal/fees", fees());
        QVERIFY(f.open("fees"));
        f.server().on("POST", kProofPath, ScriptedResponse::json(200, Json{{"message", "ok"}}));
        clickNamed(f.table(), 1, 5, QStringLiteral("pay"));
        AppModalDialog* d = f.dialog("portalPayProof");
        QVERIFY(d);
        auto* amount = d->findChild<QLineEdit*>("portalProofAmount");
        auto* reference = d->findChild<QLineEdit*>("portalProofReference");
        QCOMPARE(amount->text(), QStringLiteral("1200.50")); // the invoice's own amount
        // Checked only on confirm; nothing is sent while a field fails.
        typeInto(reference, "12345");
        // Also needed for the last check of this test: opening the screen has already asked for
        // /portal/exams, and with that request still recorded the wait for a second fetch would
        // end at once.
        f.server().clear();
        confirm(d);
        QStringList errors;
        for (FormField* field : d->findChildren<FormField*>())
            errors << field->error();
        QCOMPARE(errors, (QStringList{"", "Please enter a valid reference number (at least 6 characters)"}));
        QVERIFY(f.dialog("portalPayProof"));
        QVERIFY(changesSent(f.server()).isEmpty());
        typeInto(reference, " UTR987654 ");
        confirm(d);
        QTRY_VERIFY(!f.dialog("portalPayProof"));
        QTRY_COMPARE(f.toast(), kSent);
        QCOMPARE(changesSent(f.server()), QStringList{"POST /portal/fees/pay-proof"});
        const QByteArray body = bodyOf(f.server(), "POST", kProofPath);
        QCOMPARE(keysOf(body), (QStringList{"amount", "payment_mode", "transaction_reference", "remarks"}));
        // Compared as parsed values and not as text, so the invoice's "1200.50" matches the number
        // 1200.5. The spaces typed around the reference must be gone.
        QCOMPARE(Json::parse(body.toStdString()),
                 parse(R"({"amount":1200.5,"payment_mode":"UPI","transaction_reference":"UTR987654",
                           "remarks":"UPI Ref: UTR987654"})"));
        // The key lets a server recognise a repeated request as the same proof. Its value is not
        // fixed, so only its presence is checked.
        QVERIFY(!f.server().requests("POST", kProofPath).first().header("Idempotency-Key").isEmpty());
        // The portal is fetched again after an accepted proof.
        QTRY_VERIFY(!f.server().requests("GET", "/portal/exams").isEmpty());
    }

    void proofRefusedKeepsTheDialog() {
        f.serve("/portal/fees", fees());
        QVERIFY(f.open("fees"));
        f.server().on("POST", kProofPath,
                      ScriptedResponse::json(422, Json{{"message", "This reference was already used"}}));
        // Opened from the header there is no invoice behind the dialog, unlike the click on a row,
        // which fills in the amount.
        QTest::mouseClick(f.shown<PortalFeesPage>()->header()->actionButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("portalPayProof");
        QVERIFY(d);
        QCOMPARE(d->findChild<QLineEdit*>("portalProofAmount")->text(), QString()); // no invented amount
        typeInto(d->findChild<QLineEdit*>("portalProofAmount"), "300");
        typeInto(d->findChild<QLineEdit*>("portalProofReference"), "UTR555555");
        confirm(d);
        // The wait is for exactly one request, so a refused proof that was sent again at once
        // would be noticed here.
        QTRY_VERIFY(f.server().requests("POST", kProofPath).size() == 1);
        // Searches the visible labels by their text, so the test does not depend on where in the
        // dialog the refusal is placed. The dialog must still exist when this runs, which holds
        // because a refusal keeps it open.
        const auto refusalShown = [d] {
            for (QLabel* l : d->findChildren<QLabel*>())
                if (l->isVisible() && l->text() == QStringLiteral("This reference was already used"))
                    return true;
            return false;
        };
        QTRY_VERIFY(refusalShown());
        QVERIFY(f.dialog("portalPayProof"));
        QCOMPARE(d->findChild<QLineEdit*>("portalProofReference")->text(), QStringLiteral("UTR555555"));
    }

    // Offline the proof waits in the queue (one entry, one key); a later refusal reaches the
    // student as a notice.
    void proofOfflineIsQueuedAndALaterRefusalIsTold() {
        f.serve("/portal/fees", fees());
        QVERIFY(f.open("fees"));
        // The network is cut only after the page has its invoices, as the row to click comes from
        // that fetch.
        f.cutNetwork();
        f.server().clear();
        clickNamed(f.table(), 1, 5, QStringLiteral("pay"));
        AppModalDialog* d = f.dialog("portalPayProof");
        typeInto(d->findChild<QLineEdit*>("portalProofReference"), "UTR123456");
        confirm(d);
        QTRY_VERIFY(!f.dialog("portalPayProof"));
        QTRY_COMPARE(f.toast(), kQueued);
        QVERIFY(!f.toastIsError());
        QVERIFY(changesSent(f.server()).isEmpty());
        const auto queue = LocalStorage::getSyncQueue();
        // One confirmation must leave one entry. The size is checked before queue[0] is read.
        QCOMPARE(int(queue.size()), 1);
        QCOMPARE(queue[0]["endpoint"], Json(kProofPath.toStdString()));
        QCOMPARE(queue[0]["payload"]["transaction_reference"], Json("UTR123456"));

        // The order matters: the connection is back and the 422 is scripted before the queue is
        // flushed, and the spy below is set up in time to catch the notice.
        f.signedIn.env().connectivity().setOnline(true);
        f.server().setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
        f.server().on("POST", kProofPath,
                      ScriptedResponse::json(422, Json{{"message", "Amount does not match"}}));
        QSignalSpy notices(&f.signedIn.sync(), &SyncService::notice);
        // Runs the event loop until the flush has finished, so the checks after it need no waiting
        // of their own.
        QCoro::waitFor(f.signedIn.sync().flushPushQueue());
        QCOMPARE(f.server().requests("POST", kProofPath).size(), 1);
        QVERIFY(!f.server().requests("POST", kProofPath).first().header("Idempotency-Key").isEmpty());
        QCOMPARE(notices.count(), 1);
        QVERIFY(notices.at(0).at(0).toString().contains(QStringLiteral("Amount does not match")));
        QVERIFY(notices.at(0).at(1).toBool());
        // A proof the server has refused leaves the queue, so the next flush does not send it
        // again and the student is told once.
        QCOMPARE(f.signedIn.sync().queueCount(), 0);
    }

    void exportsWriteTheRowsShown_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("copied");
        QTest::newRow("fees") << "fees"
                              << "Export Fee Receipts & Invoices to CSV"
                              << "3 invoices and slips exported"
                              << "3 Fee Slips items ready for spreadsheet import."
                              << "Fee Slips CSV copied to clipboard!";
        // The 3 counts the lines of the scorecard (name, attendance and fees), not entries from
        // the server.
        QTest::newRow("overview") << "dashboard"
                                  << "Export Student Progress Overview to CSV"
                                  << "Summary scorecard and status metrics exported"
                                  << "3 Student Progress items ready for spreadsheet import."
                                  << "Student Progress CSV copied to clipboard!";
        QTest::newRow("notices") << "messages"
                                 << "Export School Notices & Circulars to CSV"
                                 << "5 notices exported"
                                 << "5 Notices items ready for spreadsheet import."
                                 << "Notices CSV copied to clipboard!";
        // A page without rows can still be exported: the dialog opens as usual and counts 0 items.
        QTest::newRow("results") << "exams"
                                 << "Export Academic Results to CSV"
                                 << "0 subject grades exported"
                                 << "0 Report Card items ready for spreadsheet import."
                                 << "Report Card CSV copied to clipboard!";
        QTest::newRow("attendance") << "attendance"
                                    << "Export Attendance History Register to CSV"
                                    << "0 attendance records exported"
                                    << "0 Attendance Register items ready for spreadsheet import."
                                    << "Attendance Register CSV copied to clipboard!";
        QTest::newRow("routine") << "timetable"
                                 << "Export Class Timetable Routine to CSV"
                                 << "0 daily periods exported"
                                 << "0 Timetable Routine items ready for spreadsheet import."
                                 << "Timetable Routine CSV copied to clipboard!";
    }
    void exportsWriteTheRowsShown() {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, notice);
        QFETCH(QString, copied);
        f.serve("/portal/fees", fees());
        QVERIFY(f.open(key));
        auto* page = qobject_cast<PortalPage*>(f.screen->currentPage());
        const QString expected = page->csv().text;
        // Compares the page's export with one built directly from the same data. Without this, the
        // checks below would only compare the page with itself.
        if (key == QLatin1String("fees"))
            QCOMPARE(expected, PortalRows::feesCsv(PortalRows::feeRows(fees(), Json())).text);
        // The figure is a dash because the dashboard sends no pending fee, while the remark counts
        // the unpaid invoice from the fees view.
        if (key == QLatin1String("dashboard"))
            QVERIFY(expected.contains(QStringLiteral("\"Pending Fees Due\",\"—\",\"1 unpaid invoice\"\n")));
        // Empties what an earlier data row may have copied, so that the text found later can only
        // come from this confirmation.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(page->header()->exportButton(), Qt::LeftButton);
        AppModalDialog* d = f.dialog("portalExport");
        QVERIFY(d);
        QCOMPARE(d->titleLabel()->text(), title);
        QCOMPARE(d->subtitleLabel()->text(), subtitle);
        QCOMPARE(d->findChild<QLabel*>("previewNotice")->text(), notice);
        // The preview stops after 1500 characters, whereas the clipboard below must receive the
        // whole text.
        QCOMPARE(d->findChild<QPlainTextEdit*>("previewText")->toPlainText(), expected.left(1500));
        confirm(d);
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QVERIFY(expected.startsWith(QChar(0xFEFF)));
        QCOMPARE(f.toast(), copied);
        QVERIFY(f.dialog("portalExport")); // stays open
    }

    // A signed-in student sees only the portal, whatever route is asked.
    void studentSessionSeesOnlyThePortal() {
        QWidget* window = f.newWindow();
        window->resize(1200, 800);
        auto* shell = new MainLayoutScreen(f.signedIn.context(), window);
        window->layout()->addWidget(shell);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(shell->currentRoute(), QStringLiteral("student_dashboard"));
        QCOMPARE(shell->currentScreenName(), QStringLiteral("StudentPortalScreen"));
        QVERIFY(shell->sidebar() && shell->sidebar()->isStudentMenu());
        // The list mixes routes of other modules, the plain "dashboard" and a name that is no
        // route. In each case both the route and the screen must stay as they were.
        for (const char* route : {"fees_types", "students_list", "system_settings", "dashboard", "bogus"}) {
            shell->onRouteSelected(QString::fromLatin1(route), QStringLiteral("Other"));
            QCOMPARE(shell->currentRoute(), QStringLiteral("student_dashboard"));
            QCOMPARE(shell->currentScreenName(), QStringLiteral("StudentPortalScreen"));
        }
        // Keeps the pointer so that the next route can be shown to reuse this screen. Comparing
        // names alone would not notice a screen that was built anew.
        ModuleScreen* portal = shell->currentPage();
        shell->onRouteSelected(QStringLiteral("student_fees"), QStringLiteral("Fee Dues & Receipts"));
        QCOMPARE(shell->currentPage(), portal); // the same screen, another page
        QCOMPARE(portal->subpage(), QStringLiteral("fees"));
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(PortalScreenTest)
#include "tst_portal_screen.moc"
