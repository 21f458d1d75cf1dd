/*
 * Qt Test cases that feed small JSON attendance reports to AttendanceSummary and compare the
 * display texts, bands and states it derives. Most cases name one of two policies, the attendance
 * screen or the students tab, because the same report gives different results under each. The data
 * tables pin those differences: whose percentage wins, what replaces a missing value, how a query
 * matches. The last two tests pass a summary on to AttendanceExport and check the heading, totals
 * and rows of the printed register.
 */
#include "core/attendance/AttendanceExport.h"
#include "core/attendance/AttendanceSummary.h"

#include <QTest>

namespace {

using Policy = AttendanceSummary::Policy;
using Band = AttendanceSummary::Band;

// Lets data rows pick a policy by plain text, since a QString column needs no metatype
// registration. Any name other than "attendance" selects the tab policy, so a misspelt screen name
// would run against the tab.
const Policy& policyNamed(const QString& name) {
    return name == u"attendance" ? Policy::attendanceScreen() : Policy::studentsTab();
}

// Parses a JSON text into the shared, read-only form that the AttendanceSummary constructor takes.
// The text goes through UTF-8, so non-ASCII names survive.
JsonPtr view(const QString& text) {
    return std::make_shared<const Json>(Json::parse(text.toStdString()));
}

// One report row around a given row body.
JsonPtr oneRow(const QString& row) {
    // The row is pasted in as JSON text, so it must be a complete object. The empty stats leave
    // the row as the sole source of figures.
    return view(QStringLiteral(R"({"stats": {}, "summary": [%1]})").arg(row));
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data fills the table for the slot it is named after, which then runs once per
// table row.
class TestAttendanceReport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Where a row's percentage comes from under each policy, and what follows from it. The screen
    // takes the sent percentage and computes one when it is missing; the tab computes its own even
    // when one was sent.
    void rowPercentages_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("band");
        QTest::addColumn<QString>("total");
        // Filled share of the bar, from 0 to 1, not a percentage.
        QTest::addColumn<double>("bar");
        // The sent 74.96 deliberately disagrees with the counts, which give 4 of 5, or 80%, so the
        // result shows which source was used.
        const QString given = R"({"present": 3, "late": 1, "half_day": 1, "total": 5, "percentage": 74.96})";
        // The band comes from the unrounded value: 74.96 is printed as 75.0% yet stays Average,
        // because Good starts at 75. The bar also keeps the unrounded 0.7496.
        QTest::newRow("screen shows the server's 74.96") << "attendance" << given << "75.0%"
                                                         << "Average"
                                                         << "5" << 0.7496;
        QTest::newRow("tab computes its own") << "students" << given << "80.0%"
                                              << "Good"
                                              << "5" << 0.8;
        QTest::newRow("screen, exactly 75") << "attendance"
                                            << R"({"total": 4, "percentage": 75})"
                                            << "75%"
                                            << "Good"
                                            << "4" << 0.75;
        // No percentage is sent, so both policies compute 12 of 16, or 75%. They differ in the
        // text alone: "75%" on the screen, "75.0%" on the tab.
        const QString computed = R"({"present": 10, "late": 2, "half_day": 2, "absent": 2, "total": 16})";
        QTest::newRow("screen computes a missing one") << "attendance" << computed << "75%"
                                                       << "Good"
                                                       << "16" << 0.75;
        QTest::newRow("tab, one decimal") << "students" << computed << "75.0%"
                                          << "Good"
                                          << "16" << 0.75;
        // A total of 0 must give a rate of 0 instead of a division by zero. The tab row below
        // reaches the same result with no fields at all.
        QTest::newRow("screen, nothing marked") << "attendance"
                                                << R"({"total": 0})"
                                                << "0%"
                                                << "Low"
                                                << "0" << 0.0;
        QTest::newRow("tab, nothing marked") << "students"
                                             << R"({})"
                                             << "0.0%"
                                             << "Low"
                                             << "0" << 0.0;
        // With one present and one absent but no total, the screen adds the counts to 2 and gets
        // 50%. The tab leaves the total at 0, so its rate is 0 although a presence was recorded.
        const QString noTotal = R"({"present": 1, "absent": 1})";
        QTest::newRow("screen sums a missing total") << "attendance" << noTotal << "50%"
                                                     << "Average"
                                                     << "2" << 0.5;
        QTest::newRow("tab keeps a missing total at 0") << "students" << noTotal << "0.0%"
                                                        << "Low"
                                                        << "0" << 0.0;
        // The text keeps the 120 as sent, while the bar is capped at 1.0. The total is 0 because
        // there are no counts to add up.
        QTest::newRow("over 100 fills the bar") << "attendance"
                                                << R"({"percentage": 120})"
                                                << "120%"
                                                << "Good"
                                                << "0" << 1.0;
    }
    void rowPercentages() {
        QFETCH(QString, policy);
        QFETCH(QString, row);
        QFETCH(QString, percent);
        QFETCH(QString, band);
        QFETCH(QString, total);
        QFETCH(double, bar);
        const AttendanceSummary summary(policyNamed(policy), oneRow(row));
        // QCOMPARE returns from the test on failure, so front() below is not reached with an empty
        // list.
        QCOMPARE(summary.rows().size(), std::size_t(1));
        const AttendanceSummary::Row& r = summary.rows().front();
        QCOMPARE(r.percentText, percent);
        QCOMPARE(AttendanceSummary::bandWord(r.band), band);
        QCOMPARE(r.total, total);
        // The bar results from floating-point division, so it is compared within a tolerance
        // instead of exactly.
        QVERIFY(qAbs(r.bar - bar) < 1e-9);
    }

    // Pins both sides of each limit: 75 and 50 belong to the higher band, 74.9 and 49.9 to the
    // lower one. Bands travel as int so that the enum needs no metatype declaration.
    void bands_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("band");
        QTest::newRow("75") << 75.0 << int(Band::Good);
        QTest::newRow("74.9") << 74.9 << int(Band::Average);
        QTest::newRow("50") << 50.0 << int(Band::Average);
        QTest::newRow("49.9") << 49.9 << int(Band::Low);
        QTest::newRow("0") << 0.0 << int(Band::Low);
    }
    void bands() {
        QFETCH(double, value);
        QFETCH(int, band);
        QCOMPARE(int(AttendanceSummary::band(value)), band);
    }

    void bandTones() {
        QCOMPARE(AttendanceSummary::bandTone(Band::Good), Tone::Green);
        QCOMPARE(AttendanceSummary::bandTone(Band::Average), Tone::Amber);
        QCOMPARE(AttendanceSummary::bandTone(Band::Low), Tone::Red);
    }

    // Without oneDecimal a whole value loses its decimal and others are rounded to one place, so
    // 87.46 becomes "87.5%". With it, the decimal stays even on 90 and 0.
    void percentTexts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("oneDecimal");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 90.0 << false << "90%";
        QTest::newRow("rounded") << 87.46 << false << "87.5%";
        QTest::newRow("whole, one decimal") << 90.0 << true << "90.0%";
        QTest::newRow("zero, one decimal") << 0.0 << true << "0.0%";
    }
    void percentTexts() {
        QFETCH(double, value);
        QFETCH(bool, oneDecimal);
        QFETCH(QString, text);
        QCOMPARE(AttendanceSummary::percentText(value, oneDecimal), text);
    }

    // How the footer figures are filled when stats are complete, partial or missing. The screen
    // relies on the stats, while the tab fills gaps from the rows.
    void grandTotals_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QStringList>("figures"); // present, absent, late, half-day, grand, rate
        QTest::addColumn<int>("band");
        const QString rows = R"([{"present": 6, "absent": 2, "late": 2, "half_day": 0, "total": 10},
                                 {"present": 2, "absent": 4, "late": 0, "half_day": 2, "total": 8}])";
        // A count sent as 8.0 is shown as "8", without a decimal.
        QTest::newRow("screen, from stats as sent")
            << "attendance"
            << R"({"total_present": 8.0, "total_absent": 6, "total_late": 2, "total_half_day": 2,
                                  "grand_total": 18, "overall_rate": 87.46})"
            << QStringList{"8", "6", "2", "2", "18", "87.5%"} << int(Band::Good);
        // The rows hold 8 presences, but the screen does not fall back to them: missing stats show
        // as 0.
        QTest::newRow("screen, missing stats stay 0")
            << "attendance"
            << "{}" << QStringList{"0", "0", "0", "0", "0", "0%"} << int(Band::Low);
        // The grand total is the one figure the screen derives, here 3 + 1 = 4 from the sent
        // stats. The overall rate is not computed and stays at 0%, unlike a missing percentage in
        // a single row.
        QTest::newRow("screen, grand total summed")
            << "attendance"
            << R"({"total_present": 3, "total_late": 1})" << QStringList{"3", "0", "1", "0", "4", "0%"}
            << int(Band::Low);
        // The tab sums the two rows: 6 + 2 present, 2 + 4 absent, 10 + 8 in total. The rate is
        // then 10 of 18, or 55.6%.
        QTest::newRow("tab, missing stats from rows")
            << "students"
            << "{}" << QStringList{"8", "6", "2", "2", "18", "55.6%"} << int(Band::Average);
        // Gaps are filled one by one: just the late count comes from the rows, as 2, while the
        // sent 9 and 20 are kept. The rate uses this mix, 11 of 20, or 55.0%.
        QTest::newRow("tab, one missing total from rows")
            << "students"
            << R"({"total_present": 9, "total_absent": 6, "total_half_day": 2, "grand_total": 20})"
            << QStringList{"9", "6", "2", "2", "20", "55.0%"} << int(Band::Average);
        // A sent overall rate beats the 55.6% the tab would compute. This is the reverse of its
        // single rows, where a sent percentage is ignored.
        QTest::newRow("tab, server rate wins")
            << "students"
            << R"({"overall_rate": 75})" << QStringList{"8", "6", "2", "2", "18", "75.0%"} << int(Band::Good);
    }
    void grandTotals() {
        QFETCH(QString, policy);
        QFETCH(QString, stats);
        QFETCH(QStringList, figures);
        QFETCH(int, band);
        // The tab's expected figures are sums over these two rows, so changing a count here means
        // recalculating them.
        const QString rows = R"([{"present": 6, "absent": 2, "late": 2, "half_day": 0, "total": 10},
                                 {"present": 2, "absent": 4, "late": 0, "half_day": 2, "total": 8}])";
        // The two-argument form of arg() replaces both markers in one pass, so text inserted for
        // the first is not searched for the second.
        const AttendanceSummary summary(
            policyNamed(policy), view(QStringLiteral(R"({"stats": %1, "summary": %2})").arg(stats, rows)));
        const AttendanceSummary::Totals& t = summary.totals();
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE((QStringList{t.present, t.absent, t.late, t.halfDay, t.grand, t.rateText}), figures);
        QCOMPARE(int(t.band), band);
        // The student count follows the rows, whatever the stats or the policy.
        QCOMPARE(t.students, 2);
    }

    // Expected results are row indexes into the three students built in search(). Matching ignores
    // case under both policies, but the tab trims the query and also looks at admission numbers.
    void search_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("screen, blanks") << "attendance"
                                        << "   " << QList<int>{0, 1, 2};
        QTest::newRow("screen, any case") << "attendance"
                                          << "RAO" << QList<int>{0};
        QTest::newRow("screen, roll number") << "attendance"
                                             << "12" << QList<int>{1};
        // The screen does not trim, yet this matches because "Asha Rao" has a blank before "Rao".
        // The next query fails since nothing precedes "Asha"; a query of blanks alone still shows
        // all rows.
        QTest::newRow("screen, leading blank") << "attendance"
                                               << " rao" << QList<int>{0};
        QTest::newRow("screen, leading blank on a first word") << "attendance"
                                                               << " asha" << QList<int>{};
        QTest::newRow("screen, not by admission") << "attendance"
                                                  << "adm-7" << QList<int>{};
        QTest::newRow("tab, trimmed") << "students"
                                      << " asha " << QList<int>{0};
        QTest::newRow("tab, by admission") << "students"
                                           << "adm-7" << QList<int>{2};
        QTest::newRow("tab, no match") << "students"
                                       << "zz" << QList<int>{};
    }
    void search() {
        QFETCH(QString, policy);
        QFETCH(QString, query);
        QFETCH(QList<int>, rows);
        // Roll numbers appear both as a number and as a string, and the third student has neither
        // name nor roll number, so searching must cope with mixed and missing fields.
        const AttendanceSummary summary(
            policyNamed(policy), view(R"({"summary": [{"student": {"name": "Asha Rao", "roll_number": 1}},
                                 {"student": {"name": "Bilal", "roll_number": "12"}},
                                 {"student": {"admission_number": "ADM-7"}}]})"));
        const std::vector<int> shown = summary.shown(query);
        QCOMPARE(QList<int>(shown.begin(), shown.end()), rows);
    }

    // Separates a missing field from an empty one. The tab replaces missing fields alone and shows
    // empty texts as they are. The screen also turns an empty roll number into "N/A" and drops the
    // admission line when there is no number, but it keeps an empty name.
    void rowTexts_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("student");
        QTest::addColumn<QStringList>("texts"); // roll, name, admission line
        QTest::newRow("screen, missing") << "attendance"
                                         << "{}" << QStringList{"N/A", "Unnamed", ""};
        QTest::newRow("tab, missing") << "students"
                                      << "{}" << QStringList{"N/A", "Student", "Adm No: N/A"};
        QTest::newRow("screen, empty texts")
            << "attendance"
            << R"({"name": "", "roll_number": "", "admission_number": ""})" << QStringList{"N/A", "", ""};
        QTest::newRow("tab, empty texts") << "students"
                                          << R"({"name": "", "roll_number": "", "admission_number": ""})"
                                          << QStringList{"", "", "Adm No: "};
        QTest::newRow("screen, given") << "attendance"
                                       << R"({"name": "Asha", "roll_number": 7, "admission_number": "A1"})"
                                       << QStringList{"7", "Asha", "Adm No: A1"};
    }
    void rowTexts() {
        QFETCH(QString, policy);
        QFETCH(QString, student);
        QFETCH(QStringList, texts);
        const AttendanceSummary summary(policyNamed(policy),
                                        oneRow(QStringLiteral(R"({"student": %1})").arg(student)));
        const AttendanceSummary::Row& r = summary.rows().front();
        QCOMPARE((QStringList{r.roll, r.name, r.admissionLine}), texts);
    }

    // Which body is displayed for a given report, loading flag and selection. Loading wins even
    // when rows are available, and a report with rows gives the table even when nothing is chosen.
    void bodyStates_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("report"); // "" for none
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<int>("state");
        using S = AttendanceSummary::BodyState;
        const QString rows = R"({"summary": [{"present": 1}]})";
        // The stats claim 4 presences but there are no rows; the state follows the rows, so this
        // counts as empty.
        const QString empty = R"({"stats": {"total_present": 4}, "summary": []})";
        QTest::newRow("loading") << "students" << rows << true << true << int(S::Loading);
        QTest::newRow("screen, not generated") << "attendance"
                                               << "" << false << true << int(S::Ready);
        QTest::newRow("screen, empty despite stats")
            << "attendance" << empty << false << true << int(S::Empty);
        QTest::newRow("screen, table") << "attendance" << rows << false << false << int(S::Table);
        // Without a report the tab looks at the selection: Ready before a choice, Empty after one.
        // The screen stays Ready even with a choice made.
        QTest::newRow("tab, unselected") << "students"
                                         << "" << false << false << int(S::Ready);
        QTest::newRow("tab, none answered") << "students"
                                            << "" << false << true << int(S::Empty);
        QTest::newRow("tab, table") << "students" << rows << false << false << int(S::Table);
    }
    void bodyStates() {
        QFETCH(QString, policy);
        QFETCH(QString, report);
        QFETCH(bool, loading);
        QFETCH(bool, chosen);
        QFETCH(int, state);
        // A table row without report text passes a null pointer, which stands for no report at
        // all, unlike a report whose summary is empty.
        const AttendanceSummary summary(policyNamed(policy), report.isEmpty() ? JsonPtr() : view(report));
        QCOMPARE(int(summary.bodyState(loading, chosen)), state);
    }

    // Both columns hold JSON text, so the inner quotes matter: they mark a string. The screen
    // sends the id unchanged, while the tab turns the string "9" into the number 9 and an id that
    // is not numeric into null.
    void requestIds_data() {
        QTest::addColumn<QString>("policy");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("sent");
        QTest::newRow("screen keeps the id") << "attendance"
                                             << R"("loc_9")"
                                             << R"("loc_9")";
        QTest::newRow("tab, digits") << "students"
                                     << R"("9")"
                                     << "9";
        QTest::newRow("tab, local id") << "students"
                                       << R"("loc_9")"
                                       << "null";
    }
    void requestIds() {
        QFETCH(QString, policy);
        QFETCH(QString, id);
        QFETCH(QString, sent);
        // Comparing the dumped text also catches a change of type, since a string keeps its quotes
        // and a number has none.
        QCOMPARE(QString::fromStdString(
                     AttendanceSummary::requestId(policyNamed(policy), Json::parse(id.toStdString())).dump()),
                 sent);
    }

    void printHeadingUsesTheComputedRate() {
        // The print dialog shows the same rate as the tab, also when the server sent none.
        const AttendanceSummary summary(
            Policy::studentsTab(),
            view(R"({"summary": [{"present": 3, "late": 1, "half_day": 1, "total": 5}]})"));
        const Json classes = Json::parse(R"([{"id": 4, "name": "Class 4"}, {"id": 5, "class_name": "V"}])");
        // The id is the string "4" while the list holds the number 4, so the lookup must match
        // across types. It also accepts "name" where the given key is "class_name". For the
        // section, the empty list leads to the "Selected Section" fallback.
        const AttendanceExport::Heading heading{
            AttendanceExport::groupName(classes, Json("4"), "class_name", "Selected Class", "Class"),
            AttendanceExport::groupName(Json::array(), Json(2), "section_name", "Selected Section",
                                        "Section"),
            QStringLiteral("01 Jul 2025"), QStringLiteral("14 Jul 2025")};
        QCOMPARE(heading.className, QStringLiteral("Class 4"));
        QCOMPARE(heading.sectionName, QStringLiteral("Selected Section"));
        // No rate was sent, so this is computed from the row: 4 of 5.
        QCOMPARE(summary.totals().rateText, QStringLiteral("80.0%"));
        // The message names the class and the dates but not the section.
        QCOMPARE(AttendanceExport::registerExportedText(heading),
                 QStringLiteral("Attendance Register exported for Class 4 (01 Jul 2025 to 14 Jul 2025)"));
        // The totals come as two lines, the counts first and the overall rate second. The size
        // check must precede the indexing below.
        const QStringList totals = AttendanceExport::registerTotals(summary);
        QCOMPARE(totals.size(), 2);
        QVERIFY2(totals[1].contains(QStringLiteral("Overall Attendance: 80.0%")), qPrintable(totals[1]));
        QVERIFY2(totals[0].startsWith(QStringLiteral("Grand Totals: Present 3")), qPrintable(totals[0]));
    }

    // The printed register: a row per student under the nine headings, each value as plain text
    // exactly as received (nothing is read as markup), the admission line after the name.
    void printedRegisterRows() {
        // Markup characters in the name and roll number would show up changed if any step escaped
        // or interpreted them.
        const AttendanceSummary summary(
            Policy::attendanceScreen(),
            view(R"({"summary": [{"student": {"name": "<script>alert(1)</script>", "roll_number": "a&b",
                     "admission_number": "A-9"}, "present": 3, "absent": 1, "total": 4}]})"));
        // Headings and cells are matched by position, so both must number nine.
        QCOMPARE(AttendanceExport::registerColumns().size(), 9);
        const std::vector<QStringList> rows = AttendanceExport::registerRows(summary);
        QCOMPARE(rows.size(), std::size_t(1));
        QCOMPARE(rows[0].size(), 9);
        // The first cell is 1 for the first row and is separate from the roll number, which
        // follows it.
        QCOMPARE(rows[0][0], QStringLiteral("1"));
        QCOMPARE(rows[0][1], QStringLiteral("a&b"));
        QVERIFY2(rows[0][2].startsWith(QStringLiteral("<script>alert(1)</script> · ")),
                 qPrintable(rows[0][2]));
        QVERIFY2(rows[0][2].contains(QStringLiteral("A-9")), qPrintable(rows[0][2]));
        QCOMPARE(rows[0][3], QStringLiteral("3"));
        // The last cell joins rate and band word with a blank, here "75% Good" from 3 of 4. Taking
        // the expected text from the summary ties the print to what the row itself shows.
        QCOMPARE(rows[0][8],
                 summary.rows()[0].percentText + u' ' + AttendanceSummary::bandWord(summary.rows()[0].band));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file instead of a header.
QTEST_GUILESS_MAIN(TestAttendanceReport)
#include "tst_attendance_report.moc"
