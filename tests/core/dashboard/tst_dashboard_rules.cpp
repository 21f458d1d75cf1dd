/*
 * Checks how dashboard figures are chosen and worded. JSON statistics and four record lists go
 * into DashboardFigures::read; its result then feeds RecentAdmissionText and RecentFeeText for
 * table texts and DashboardSummary for the CSV and its item count. The figures prefer a value in
 * the statistics and otherwise derive one from the lists, and what neither gives is shown as zero,
 * a dash or a fixed word. Tests with a _data partner run once for each named row of that partner.
 */
#include "core/dashboard/DashboardFigures.h"
#include "core/dashboard/DashboardSummary.h"

#include <QTest>

// The dashboard's figures, money texts and CSV summary, without a window.
class DashboardRulesTest final : public QObject {
    Q_OBJECT

private:
    static Json parse(const char* text) { return Json::parse(text); }

    // A null stats pointer stands for statistics that were not sent, which is a different case
    // from an object with empty members. The lists go in as sessions, students, staff, fees, and
    // each defaults to an empty array so that a test names just what it needs.
    static DashboardFigures read(const Json* stats, const Json& sessions = Json::array(),
                                 const Json& students = Json::array(), const Json& staff = Json::array(),
                                 const Json& fees = Json::array()) {
        return DashboardFigures::read(stats, {sessions, students, staff, fees});
    }

private Q_SLOTS:
    void formatCurrency_data() {
        // The column holds JSON source, not the amount itself, so "1000" becomes a number and a
        // text with inner quote marks becomes a JSON string; both kinds must be readable as money.
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << "0" << true << "₹0.00";
        QTest::newRow("999") << "999" << true << "₹999.00";
        QTest::newRow("1000") << "1000" << true << "₹1,000.00";
        QTest::newRow("lakh") << "100000" << true << "₹1,00,000.00";
        // Indian grouping keeps the last three digits together and splits the rest in pairs:
        // 1234567.891 is rounded to 1234567.89 and then written 12,34,567.89.
        QTest::newRow("rounded") << "1234567.891" << true << "₹12,34,567.89";
        QTest::newRow("crore") << "10000000" << true << "₹1,00,00,000.00";
        QTest::newRow("negative") << "-1500" << true << "-₹1,500.00";
        QTest::newRow("no decimals") << "264750" << false << "₹2,64,750";
        QTest::newRow("text") << "\"1500.5\"" << true << "₹1,500.50";
        // 0.125 has an exact binary value, so this is a true tie: going away from zero gives 0.13,
        // where rounding to even would give 0.12. The next row does the same below zero, from -2.5
        // to -3.
        QTest::newRow("half away from zero") << "0.125" << true << "₹0.13";
        QTest::newRow("negative half") << "-2.5" << false << "-₹3";
        // Rounding must come first: 999.999 becomes 1000.00 and needs a comma, which grouping the
        // digits 999 beforehand would leave out.
        QTest::newRow("rounds before grouping") << "999.999" << true << "₹1,000.00";
        QTest::newRow("text no decimals") << "\"12345.67\"" << false << "₹12,346";
        // In this overload unreadable text and null count as zero, so a caller that must show a
        // missing amount as a dash has to use the optional one.
        QTest::newRow("not a number") << "\"abc\"" << true << "₹0.00";
        QTest::newRow("null") << "null" << true << "₹0.00";
    }

    void formatCurrency() {
        QFETCH(QString, json);
        QFETCH(bool, decimals);
        QFETCH(QString, expected);
        QCOMPARE(DashboardSummary::formatCurrency(Json::parse(json.toStdString()), decimals), expected);
    }

    void missingAmountShowsDash() {
        QCOMPARE(DashboardSummary::formatCurrency(std::optional<double>(), false), QStringLiteral("—"));
        QCOMPARE(DashboardSummary::formatCurrency(std::optional<double>(231500), false),
                 QStringLiteral("₹2,31,500"));
    }

    void noStatisticsAndEmptyStore() {
        const DashboardFigures f = read(nullptr);
        // No session known: shown as missing, not as an invented year.
        QCOMPARE(f.sessionName, QStringLiteral("\u2014"));
        QCOMPARE(f.totalStudents, 0);
        QCOMPARE(f.totalStaff, 0);
        QCOMPARE(f.todayFees, 0.0);
        QCOMPARE(f.totalCollectedFees, 0.0);
        // The session totals were not sent: missing, not sample amounts.
        QVERIFY(!f.totalIncome);
        QVERIFY(!f.totalExpense);
        // The month labels are the one chart part filled with sample values here; the series
        // beside them stay empty.
        QCOMPARE(f.months, DashboardFigures::sampleMonths());
        QVERIFY(f.incomeData.isEmpty() && f.expenseData.isEmpty());
        QVERIFY(f.depositData.isEmpty() && f.withdrawalData.isEmpty());
        QVERIFY(f.recentAdmissions.empty());
        QVERIFY(f.recentFees.empty());
    }

    void storeFallbacks() {
        // Six records in three shapes: full with nested class and section, short with a flat class
        // name, and empty. The first has both admission_number and admission_no, and "A-1" must
        // win over "old".
        const Json students = parse(R"([
            {"first_name": "Asha", "last_name": "Rao", "admission_number": "A-1", "admission_no": "old",
             "school_class": {"name": "Class 4"}, "section": {"name": "B"}, "parent_phone": "98450",
             "admission_date": "2026-04-02"},
            {"first_name": "Ravi", "admission_no": "A-2", "class_name": "Class 2"},
            {}, {}, {}, {}])");
        Json fees = Json::array();
        fees.push_back(parse(R"({"receipt_number": "R-1", "student": {"name": "Asha Rao"}})"));
        fees.push_back(parse(R"({"paid_amount": 500, "student_name": "Ravi"})"));
        fees.push_back(parse(R"({"paid_amount": "250.50"})"));
        fees.push_back(parse(R"({"paid_amount": "abc"})"));
        for (int i = 0; i < 4; ++i)
            fees.push_back(Json::object());
        const DashboardFigures f = read(nullptr, Json::array(), students, parse("[{}, {}]"), fees);
        QCOMPARE(f.totalStudents, 6);
        QCOMPARE(f.totalStaff, 2);
        // 500 plus the text "250.50" gives 750.5; records with no amount or with "abc" add nothing
        // and do not stop the sum.
        QCOMPARE(f.totalCollectedFees, 750.5);
        // Six students and eight fees are each cut to five, taken from the front of the lists as
        // the indexes below show.
        QCOMPARE(f.recentAdmissions.size(), std::size_t(5));
        QCOMPARE(f.recentFees.size(), std::size_t(5));

        const RecentAdmissionText asha = RecentAdmissionText::of(f.recentAdmissions[0]);
        QCOMPARE(asha.name, QStringLiteral("Asha Rao"));
        QCOMPARE(asha.mobile, QStringLiteral("98450"));
        QCOMPARE(asha.admissionNo, QStringLiteral("A-1"));
        QCOMPARE(asha.classSection, QStringLiteral("Class 4 - B"));
        QCOMPARE(asha.date, QStringLiteral("2026-04-02"));
        // "admission_no" when "admission_number" is absent; nothing invented for what is missing.
        const RecentAdmissionText ravi = RecentAdmissionText::of(f.recentAdmissions[1]);
        QCOMPARE(ravi.name, QStringLiteral("Ravi"));
        QCOMPARE(ravi.admissionNo, QStringLiteral("A-2"));
        QCOMPARE(ravi.mobile, QStringLiteral("—"));
        QCOMPARE(ravi.classSection, QStringLiteral("Class 2"));
        QCOMPARE(ravi.date, QStringLiteral("—"));
        const RecentAdmissionText empty = RecentAdmissionText::of(f.recentAdmissions[2]);
        QCOMPARE(empty.name, QStringLiteral("Student"));
        QCOMPARE(empty.admissionNo, QStringLiteral("—"));
        QCOMPARE(empty.classSection, QStringLiteral("Class"));

        const RecentFeeText first = RecentFeeText::of(f.recentFees[0]);
        QCOMPARE(first.receipt, QStringLiteral("R-1"));
        QCOMPARE(first.student, QStringLiteral("Asha Rao"));
        // The same missing amount that added nothing to the total is shown as a dash in its row,
        // not as ₹0.00.
        QCOMPARE(first.amount, QStringLiteral("—"));
        QCOMPARE(first.mode, QStringLiteral("Cash"));
        QCOMPARE(first.date, QStringLiteral("—"));
        const RecentFeeText second = RecentFeeText::of(f.recentFees[1]);
        QCOMPARE(second.receipt, QStringLiteral("—"));
        QCOMPARE(second.student, QStringLiteral("Ravi"));
        QCOMPARE(second.amount, QStringLiteral("₹500.00"));
        QCOMPARE(RecentFeeText::of(f.recentFees[2]).amount, QStringLiteral("₹250.50"));
    }

    void statisticsWin() {
        // The lists passed below hold other answers (three students, a fee of 5, a session marked
        // as current), so a figure that came from them would show: 3 students in place of 40, 5 in
        // place of 99000.5.
        const Json stats = parse(R"({
            "metrics": {"total_students": 40, "total_staff": 12, "today_collected_fees": 1500,
                        "total_collected_fees": 99000.5},
            "charts": {"months": ["Jul 2026", "Aug 2026"], "income_data": [100, "200.5", null, "x"],
                       "expense_data": [], "total_income": "12345.67", "total_expense": "n/a"},
            "active_session": {"name": "2025-26"},
            "recent_admissions": [{"name": "A", "admission_no": "S-9", "section_name": ""}, 7],
            "recent_fees": []})");
        const DashboardFigures f =
            read(&stats, parse(R"([{"name": "other", "is_current_session": 1}])"), parse("[{}, {}, {}]"),
                 Json::array(), parse(R"([{"paid_amount": 5}])"));
        QCOMPARE(f.sessionName, QStringLiteral("2025-26"));
        QCOMPARE(f.totalStudents, 40);
        QCOMPARE(f.totalStaff, 12);
        QCOMPARE(f.todayFees, 1500.0);
        QCOMPARE(f.totalCollectedFees, 99000.5);
        QCOMPARE(f.months, (QStringList{"Jul 2026", "Aug 2026"}));
        // Null and "x" become 0 and keep their place; dropping them would shift later values to an
        // earlier month.
        QCOMPARE(f.incomeData, (QList<double>{100, 200.5, 0, 0}));
        QVERIFY(f.expenseData.isEmpty());
        // The text "12345.67" is read as a number and rounded to 12346, while "n/a" leaves the
        // total missing and so gives a dash.
        QCOMPARE(DashboardSummary::formatCurrency(f.totalIncome, false), QStringLiteral("₹12,346"));
        QCOMPARE(DashboardSummary::formatCurrency(f.totalExpense, false), QStringLiteral("—"));
        QCOMPARE(f.recentAdmissions.size(), std::size_t(2));
        QVERIFY(f.recentFees.empty()); // an empty list is used as it is
        const RecentAdmissionText row = RecentAdmissionText::of(f.recentAdmissions[0]);
        QCOMPARE(row.admissionNo, QStringLiteral("S-9"));
        QCOMPARE(row.classSection, QStringLiteral("Class"));
        // An entry that is not an object shows the absent-value texts.
        const RecentAdmissionText other = RecentAdmissionText::of(f.recentAdmissions[1]);
        QCOMPARE(other.name, QStringLiteral("Student"));
        QCOMPARE(other.admissionNo, QStringLiteral("—"));
        QCOMPARE(other.classSection, QStringLiteral("Class"));
    }

    void sessionRule_data() {
        QTest::addColumn<QString>("sessions");
        QTest::addColumn<QString>("expected");
        // The mark may be the boolean true or the number 1, and in both cases the marked second
        // record wins over the first.
        QTest::newRow("marked true") << R"([{"name": "a"}, {"name": "b", "is_current_session": true}])"
                                     << "b";
        QTest::newRow("marked 1") << R"([{"name": "a"}, {"name": "b", "is_current_session": 1}])"
                                  << "b";
        QTest::newRow("none marked") << R"([{"name": "a"}, {"name": "b"}])"
                                     << "a";
        // The marked record is chosen before its name is looked at, so its missing name gives a
        // dash rather than the name of the next session.
        QTest::newRow("chosen has no name") << R"([{"id": 1, "is_current_session": true}, {"name": "b"}])"
                                            << "\u2014";
        QTest::newRow("no sessions") << "[]"
                                     << "\u2014";
    }

    void sessionRule() {
        QFETCH(QString, sessions);
        QFETCH(QString, expected);
        // A null active_session counts as not sent, which makes read fall back to the sessions
        // list.
        const Json stats = parse(R"({"active_session": null})");
        QCOMPARE(read(&stats, Json::parse(sessions.toStdString())).sessionName, expected);
    }

    void schoolName() {
        QCOMPARE(DashboardSummary::schoolName(std::nullopt), QStringLiteral("Quenlow High School"));
        QCOMPARE(DashboardSummary::schoolName(Json{{"id", 1}}), QStringLiteral("Quenlow High School"));
        QCOMPARE(DashboardSummary::schoolName(Json{{"name", "Morvesk"}}), QStringLiteral("Morvesk"));
    }

    void csvByteForByte() {
        Json stats = parse(R"({
            "metrics": {"total_students": 40, "total_staff": 12, "today_collected_fees": 1500,
                        "total_collected_fees": 2500.75},
            "charts": {"total_income": 605550, "total_expense": "653180.5"},
            "recent_admissions": [
                {"name": "Asha Rao", "admission_number": "A-1", "class_name": "Class 4", "section_name": "B",
                 "admission_date": "2026-04-02"},
                {"name": "Ravi", "admission_no": "A-2"},
                "not a row"],
            "recent_fees": [
                {"receipt_number": "R-1", "student_name": "Asha Rao", "paid_amount": 1250, "payment_mode": "UPI",
                 "created_at": "2026-04-03"},
                {"receipt_number": "R-2", "student_name": "Ravi", "paid_amount": 99.5},
                {"student_name": "X", "paid_amount": "250.50"},
                {"student_name": "Y", "paid_amount": "12,50"},
                {"student_name": "Z"}]})");
        // Quote marks inside a value are doubled in the CSV, so 2026-"27" is written as
        // "2026-""27""".
        stats["active_session"] = Json{{"name", "2026-\"27\""}};
        const DashboardFigures f = read(&stats);
        // In data lines texts are quoted and numbers stand bare. The metric amounts are numbers
        // already and print with at least one decimal, so 1500 becomes 1500.0. A row's amount
        // keeps the form in which it was sent: 1250 stays 1250 and the text "250.50" keeps its
        // last zero. "12,50" is no number and is quoted, since a bare comma would start a new
        // column. A missing amount is written as 0.
        const QString expected =
            QStringLiteral("\uFEFFMetric / Item,Value,Category,Details\n"
                           "\"School Name\",\"St. \"\"Mary\"\"\",\"General\",\"Executive Overview\"\n"
                           "\"Academic Session\",\"2026-\"\"27\"\"\",\"General\",\"Current Active Session\"\n"
                           "\"Total Students enrolled\",40,\"Enrollment\",\"Active Students\"\n"
                           "\"Total Staff members\",12,\"HRMS\",\"Active Employees\"\n"
                           "\"Today Fees Collected\",1500.0,\"Finance\",\"Daily Total\"\n"
                           "\"Total Fees Collected\",2500.75,\"Finance\",\"Session Aggregate\"\n"
                           "\"Session Income\",605550.0,\"Finance\",\"Gross Income\"\n"
                           "\"Session Expense\",653180.5,\"Finance\",\"Gross Expenses\"\n"
                           "\n"
                           "--- Recent Admissions ---\n"
                           "Student Name,Admission No,Class,Section,Admission Date\n"
                           "\"Asha Rao\",\"A-1\",\"Class 4\",\"B\",\"2026-04-02\"\n"
                           "\"Ravi\",\"A-2\",\"\",\"\",\"\"\n"
                           "\n"
                           "--- Recent Fee Collections ---\n"
                           "Receipt No,Student Name,Paid Amount,Payment Mode,Date\n"
                           "\"R-1\",\"Asha Rao\",1250,\"UPI\",\"2026-04-03\"\n"
                           "\"R-2\",\"Ravi\",99.5,\"\",\"\"\n"
                           "\"\",\"X\",250.50,\"\",\"\"\n"
                           "\"\",\"Y\",\"12,50\",\"\",\"\"\n"
                           "\"\",\"Z\",0,\"\",\"\"\n");
        QCOMPARE(DashboardSummary::csv(QStringLiteral("St. \"Mary\""), f), expected);
        // Non-object entries give no line but are counted.
        QCOMPARE(DashboardSummary::itemCount(f), 3 + 5 + 8);
        QCOMPARE(DashboardSummary::noticeText(16),
                 QStringLiteral("16 Dashboard Summary items ready for spreadsheet import."));
    }

    void csvWithoutStatistics() {
        // Nothing sent: zero counts, today's fees 0.0, the missing session totals as 0, empty sections.
        const DashboardFigures f = read(nullptr);
        // A missing total has no number to format and is written as a plain 0, unlike the fee
        // sums, which are real numbers and print as 0.0. Empty sections keep their headings, so
        // the layout stays the same.
        const QString expected =
            QStringLiteral("\uFEFFMetric / Item,Value,Category,Details\n"
                           "\"School Name\",\"Quenlow High School\",\"General\",\"Executive Overview\"\n"
                           "\"Academic Session\",\"\u2014\",\"General\",\"Current Active Session\"\n"
                           "\"Total Students enrolled\",0,\"Enrollment\",\"Active Students\"\n"
                           "\"Total Staff members\",0,\"HRMS\",\"Active Employees\"\n"
                           "\"Today Fees Collected\",0.0,\"Finance\",\"Daily Total\"\n"
                           "\"Total Fees Collected\",0.0,\"Finance\",\"Session Aggregate\"\n"
                           "\"Session Income\",0,\"Finance\",\"Gross Income\"\n"
                           "\"Session Expense\",0,\"Finance\",\"Gross Expenses\"\n"
                           "\n"
                           "--- Recent Admissions ---\n"
                           "Student Name,Admission No,Class,Section,Admission Date\n"
                           "\n"
                           "--- Recent Fee Collections ---\n"
                           "Receipt No,Student Name,Paid Amount,Payment Mode,Date\n");
        QCOMPARE(DashboardSummary::csv(DashboardSummary::schoolName(std::nullopt), f), expected);
        QCOMPARE(DashboardSummary::itemCount(f), 8);
    }

    void csvRowsFromStore() {
        // A fee row built from a record without "paid_amount" writes 0, never a made-up amount.
        const Json fees = parse(R"([{"receipt_number": "R-9", "student_name": "Asha"}])");
        const Json students = parse(R"([{"first_name": "Asha", "admission_no": "A-7"}])");
        const DashboardFigures f = read(nullptr, Json::array(), students, Json::array(), fees);
        const QString text = DashboardSummary::csv(QStringLiteral("S"), f);
        QVERIFY(text.contains(QStringLiteral("\"Asha\",\"A-7\",\"\",\"\",\"\"\n")));
        // A fee from the list gets the mode Cash, while one from the statistics leaves that column
        // blank, as "R-2" does in csvByteForByte.
        QVERIFY(text.endsWith(QStringLiteral("\"R-9\",\"Asha\",0,\"Cash\",\"\"\n")));
    }

    void previewIsCut() {
        // The byte order mark counts as one of the 1500 characters, so a text of 2001 is cut to
        // the mark and 1499 letters.
        QString csv(QChar(0xFEFF));
        csv += QString(2000, QLatin1Char('x'));
        QCOMPARE(DashboardSummary::previewText(csv).size(), 1500);
        QCOMPARE(DashboardSummary::previewText(csv).at(0), QChar(0xFEFF));
        QCOMPARE(DashboardSummary::previewText(QStringLiteral("short")), QStringLiteral("short"));
        // The emoji takes two UTF-16 units, so the text has 1501 and a cut at 1500 would keep half
        // of it. The preview stops at 1499 instead, which keeps the text valid.
        QString pair = QString(1499, QLatin1Char('x')) + QString::fromUcs4(U"\U0001F600");
        QCOMPARE(DashboardSummary::previewText(pair).size(), 1499);
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The .moc include after it
// holds the meta-object code for a Q_OBJECT class declared in a source file; without it the class
// would not link.
QTEST_GUILESS_MAIN(DashboardRulesTest)
#include "tst_dashboard_rules.moc"
