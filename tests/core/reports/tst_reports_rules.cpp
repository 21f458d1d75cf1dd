/*
 * Checks the text that ReportFormat produces for export and for print, from JSON written out in
 * the test. One data-driven test picks the rows out of a report, passes them to exportOf and
 * compares the whole CSV text and its row count. The other calls printTable and looks at cells,
 * totals and the column sets that steer the layout.
 */
#include "core/reports/ReportFormat.h"

#include <QTest>

namespace {

// The second receipt lacks several members and gives paid_amount as a string, to show how gaps and
// mixed types are exported. The rows sit inside a "data" wrapper, which csvTexts has to remove
// first.
const char* const kFees = R"({"data":{"collections":[
    {"id":1,"receipt_number":"R-1","student_name":"Asha","admission_no":"A-1","class_name":"Class 3","amount":1500,
     "discount":100,"fine":0,"paid_amount":1400,"balance_amount":0,"payment_mode":"UPI","status":"Paid",
     "collected_by":"Sunita","date":"2026-03-05"},
    {"id":2,"receipt_number":"R-2","student_name":"Bala","admission_no":"","class_name":"Class 4","amount":1234567.5,
     "paid_amount":"200","status":"Unpaid"}],
  "summary":{"total_due":1236067.5,"total_paid":1600,"total_discount":100,"total_fine":-50,"total_balance":9}}})";

const char* const kSalary = R"({"departments":[
    {"department":"Science & \u0022Maths\u0022","staff_count":3,"total_gross":90000,"total_deductions":3000,"total_net":87000},
    {"department":"Office","total_gross":1000.5}],
  "grand_total":{"total_gross":91000.5,"total_deductions":3000,"total_net":87000}})";

} // namespace

// The reports' CSV texts and printed page, without a window.
class ReportsRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void csvTexts_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        // The text starts with a byte order mark. Text cells are quoted and numbers are not. In
        // row 2 the missing discount, fine and balance become 0, missing texts become empty
        // quotes, the string "200" is written as the number 200, and 1234567.5 keeps its fraction
        // without grouping.
        QTest::newRow("fees")
            << "fees" << QByteArray(kFees)
            << QStringLiteral(
                   "\uFEFFS.No.,Receipt No,Student Name,Adm No,Class,Amount Due,Discount,Fine,"
                   "Net Paid,Balance,Mode,Status,Collected By,Date\n"
                   "1,\"R-1\",\"Asha\",\"A-1\",\"Class 3\",1500,100,0,1400,0,\"UPI\",\"Paid\","
                   "\"Sunita\",\"2026-03-05\"\n"
                   "2,\"R-2\",\"Bala\",\"\",\"Class 4\",1234567.5,0,0,200,0,\"\",\"Unpaid\",\"\",\"\"\n")
            << 2;
        // Quotes inside a cell are doubled, as CSV requires, while the ampersand stays as it is.
        // Office has no staff_count, so it gets 0.
        QTest::newRow("salary")
            << "salary" << QByteArray(kSalary)
            << QStringLiteral("\uFEFFDepartment,Staff Count,Total Gross,Total Deductions,Total Net Paid\n"
                              "\"Science & \"\"Maths\"\"\",3,90000,3000,87000\n"
                              "\"Office\",0,1000.5,0,0\n")
            << 2;
        // The hub has no rows to pass in; exportOf supplies its three lines itself, and they are
        // still counted.
        QTest::newRow("hub")
            << "hub" << QByteArray()
            << QStringLiteral(
                   "\uFEFFReport Module,Active Description,Status\n"
                   "\"Student Directory\",\"Academic rosters, enrollments and demographics\",\"Available\"\n"
                   "\"Fee Collections\",\"Daily receipts, online collection, and balance\",\"Available\"\n"
                   "\"Salary Summary\",\"Monthly payroll summary grouped by department\",\"Available\"\n")
            << 3;
        // An empty list still gives the header line, with a count of 0.
        QTest::newRow("no rows") << "students" << QByteArray(R"({"students":[]})")
                                 << QStringLiteral(
                                        "\uFEFFS.No.,Student Name,Adm No,Roll No,Class,Section,Father Name,"
                                        "Mother Name,Mobile,DOB,Gender,Category,Subjects,Status\n")
                                 << 0;
    }

    void csvTexts() {
        QFETCH(QString, type);
        QFETCH(QByteArray, rows);
        QFETCH(QString, text);
        QFETCH(int, count);
        // Empty text is not valid JSON and cannot be parsed, so the hub row gets an empty object
        // instead.
        Json report = rows.isEmpty() ? Json::object() : Json::parse(rows.toStdString());
        if (report.contains("data"))
            report = report["data"];
        // The hub also lands on "students", which its empty object lacks; value() then hands over
        // the default empty array.
        const char* member = type == "fees" ? "collections" : type == "salary" ? "departments" : "students";
        const ReportFormat::Csv csv = ReportFormat::exportOf(type, report.value(member, Json::array()));
        QCOMPARE(csv.text, text);
        QCOMPARE(csv.count, count);
    }

    // The printed table: every row as plain text, codes and amounts kept on one line, the totals.
    void printedTable() {
        // The name contains markup characters to show that cells come back unescaped; whoever puts
        // them into HTML has to escape them.
        const Json rows = Json::parse(R"([{"name":"<b>Asha</b> & co","admission_number":"A-1"}])");
        const Json summary = Json::parse(R"({"total":1,"male_count":0,"female_count":1,"active_count":1})");
        const ReportFormat::PrintedTable printed = ReportFormat::printTable("students", rows, summary);
        // The same index is used for the title, the cell and the entry in whole: 1 is the name, 2
        // the admission number. value() gives an empty string when the index is out of range, so a
        // short list fails the comparison instead of reading past its end.
        QCOMPARE(printed.columns.value(2), QStringLiteral("Adm No"));
        // This has to come before the rows[0] lines: QCOMPARE leaves the test on failure, so an
        // empty table is not indexed.
        QCOMPARE(printed.rows.size(), std::size_t(1));
        QCOMPARE(printed.rows[0].value(1), QStringLiteral("<b>Asha</b> & co"));
        QCOMPARE(printed.rows[0].value(2), QStringLiteral("A-1"));
        // The admission number must stay on one line, while a long name may wrap.
        QVERIFY(printed.whole.contains(2));
        QVERIFY(!printed.whole.contains(1));
        QVERIFY(printed.totals.join(u' ').contains(QStringLiteral("Total students: 1")));
        // No rows and no summary are given: the column sets depend on the report type, not on its
        // data. The columns are looked up by title, so the check does not rely on their position.
        const ReportFormat::PrintedTable fees =
            ReportFormat::printTable("fees", Json::array(), Json::object());
        QVERIFY(fees.whole.contains(int(fees.columns.indexOf(QStringLiteral("Receipt No")))));
        QVERIFY(fees.right.contains(int(fees.columns.indexOf(QStringLiteral("Net Paid")))));
    }
};

QTEST_GUILESS_MAIN(ReportsRulesTest)
#include "tst_reports_rules.moc"
