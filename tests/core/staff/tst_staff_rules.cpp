/*
 * Checks the staff helpers with Qt Test tables: a slot ending in _data fills rows, and the slot of
 * the same name without that ending runs once for each row, fetching its columns by name. JSON
 * inputs are held as text and parsed inside the test, so a row can state a number, a string, null
 * or a missing member exactly. Where a result is JSON, its dump is compared as text, which makes
 * member order part of what is checked. Two slots have no table and build their data themselves:
 * the payroll total and the undoing of "Mark all present".
 */
#include "core/staff/StaffAttendanceCsv.h"
#include "core/staff/StaffLeaves.h"
#include "core/staff/StaffPayroll.h"
#include "core/staff/StaffRecord.h"

#include <QDate>
#include <QTest>

// The staff rules without a window: the attendance CSV, payroll figures, leave dates and search keys.
class StaffRulesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row holds the CSV text, the exact dump of the records it yields and the problem lines.
    // Because the dump is compared as text, a change in the order of staff_code, staff_name,
    // status, check_in, check_out, date and remarks fails the test even when the values are right.
    void attendanceParse_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("header, fallback date, quoted remark")
            << QStringLiteral(
                   "Emp ID,Staff Name,Department,Designation,Date,Status,Check In,Check Out,Remarks\r\n"
                   "STF-1,Dovrin,Teaching,Math,,p,08:45 AM,,\"Late bus, rain\"\r\n\r\n"
                   ",,,,,,,,\n"
                   ",,,,,Present,,,\n"
                   "STF-2,,,,2026-01-04, Half Day ,,,\n")
            << QByteArray(
                   R"([{"staff_code":"STF-1","staff_name":"Dovrin","status":"Present","check_in":"08:45 AM",)"
                   R"("check_out":"","date":"2026-02-03","remarks":"Late bus, rain"},)"
                   R"({"staff_code":"STF-2","staff_name":"","status":"Half-Day","check_in":"",)"
                   R"("check_out":"","date":"2026-01-04","remarks":""}])")
            << QStringList({"Line 5: no staff code or name"});
        // A bad line costs that line alone: S1 and S2 are reported and left out while S3 and S4
        // still become records. The unknown word is quoted as written, and an empty status has its
        // own wording. "OL" and "Leave" both end as "On Leave".
        QTest::newRow("unknown and empty status are reported")
            << QStringLiteral("Staff Code,Status\nS1,Holiday\nS2,\nS3,OL\nS4,Leave")
            << QByteArray(
                   R"([{"staff_code":"S3","staff_name":"","status":"On Leave","check_in":"","check_out":"",)"
                   R"("date":"2026-02-03","remarks":""},{"staff_code":"S4","staff_name":"","status":"On Leave",)"
                   R"("check_in":"","check_out":"","date":"2026-02-03","remarks":""}])")
            << QStringList({"Line 2: unknown status \"Holiday\"", "Line 3: no status"});
        // The first line names no columns, so it is read as data in the fixed order code, name,
        // department, designation, date, status, check in, check out, remarks. The fifth field is
        // empty, which brings in the fallback date.
        QTest::newRow("no header: by position")
            << QStringLiteral("S9,Vessa,x,y,,A,09:00,17:00,sick")
            << QByteArray(R"([{"staff_code":"S9","staff_name":"Vessa","status":"Absent","check_in":"09:00",)"
                          R"("check_out":"17:00","date":"2026-02-03","remarks":"sick"}])")
            << QStringList();
        // This slot looks at records and problems alone, and both are empty here. That the same
        // text also sets the plan's error is checked by attendanceParseRefusesOtherHeaders, so the
        // two tests belong together when header matching changes.
        QTest::newRow("Emp Code maps to nothing")
            << QStringLiteral("Emp Code,Status\nS1,P") << QByteArray("[]") << QStringList();
        // Shared by both bad lines below, since a day missing from the calendar and a real day
        // outside the range are reported with the same words.
        const QString dateReason =
            QStringLiteral("Date must be a real date written YYYY-MM-DD, from 1970-01-01 to 2100-01-01");
        // 2026-02-30 does not exist, and 0001-01-01 is a real day before 1970. Neither is replaced
        // by the fallback date: that is for an empty date, while a wrong one drops the line.
        QTest::newRow("dates outside the school's")
            << QStringLiteral("Employee ID,Status,Date\nS1,P,2026-02-30\nS2,P,0001-01-01\nS3,P,2026-03-01")
            << QByteArray(
                   R"([{"staff_code":"S3","staff_name":"","status":"Present","check_in":"","check_out":"",)"
                   R"("date":"2026-03-01","remarks":""}])")
            << QStringList({"Line 2: " + dateReason, "Line 3: " + dateReason});
        // The separator is found from the text, and columns are matched by name here, since Date
        // comes first and the times are called In Time and Out Time. The remark "Sick; fever"
        // contains the separator and stays one field because it is quoted.
        QTest::newRow("semicolons: the export's header")
            << QStringLiteral(
                   "Date;Employee ID;Staff Name;Department;Designation;Status;In Time;Out Time;Remarks\n"
                   "\"2026-03-02\";\"S1\";\"Asha\";\"\";\"\";\"Absent\";\"\";\"\";\"Sick; fever\"")
            << QByteArray(
                   R"([{"staff_code":"S1","staff_name":"Asha","status":"Absent","check_in":"","check_out":"",)"
                   R"("date":"2026-03-02","remarks":"Sick; fever"}])")
            << QStringList();
    }

    // The second argument of parse is the date given to rows without one. It differs from the
    // dates written in the rows, so a record shows which of the two it took.
    void attendanceParse() {
        QFETCH(QString, csv);
        QFETCH(QByteArray, records);
        QFETCH(QStringList, problems);
        const StaffAttendanceCsv::Plan plan = StaffAttendanceCsv::parse(csv, QStringLiteral("2026-02-03"));
        QCOMPARE(QByteArray::fromStdString(plan.records.dump()), records);
        QCOMPARE(plan.problems, problems);
    }

    // A header naming neither a code nor a name, or no status, refuses the whole text.
    void attendanceParseRefusesOtherHeaders_data() {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("error");
        // The plain literals fit the QString columns because Qt Test converts a const char* to
        // QString when it is streamed into a row. "Emp Code" does not count as a code column, so
        // Status alone is not enough.
        QTest::newRow("no code or name")
            << "Emp Code,Status\nS1,P"
            << "The header line lacks the column Employee ID or Staff Name. Nothing "
               "was imported.";
        QTest::newRow("another list") << "Type,Code,Desc\nA,B,C"
                                      << "The header line lacks the column Status. Nothing was imported.";
    }

    // A refusal is total: the error is set and no record is returned, so a caller cannot import
    // half of a list whose columns were misread. QTEST compares with the named column directly,
    // which is why "error" is not fetched.
    void attendanceParseRefusesOtherHeaders() {
        QFETCH(QString, csv);
        const StaffAttendanceCsv::Plan plan = StaffAttendanceCsv::parse(csv, QStringLiteral("2026-02-03"));
        QTEST(plan.error, "error");
        QVERIFY(plan.records.empty());
    }

    // The payroll total of a whole school is every active member's net pay, none lost or counted twice.
    void payrollTotalOverAWholeSchool() {
        Json staff = Json::array();
        qint64 expected = 0;
        for (int i = 0; i < 20000; ++i) {
            // Every fifth member is inactive, so 4000 of the 20000 must be left out and 16000
            // summed.
            const bool active = i % 5 != 0;
            // Salaries run from 20000 to 20976 and then repeat. A member counted twice or skipped
            // therefore shifts the sum instead of being hidden by equal amounts.
            const qint64 basic = 20000 + i % 977;
            staff.push_back(
                Json{{"id", i + 1}, {"salary", basic}, {"status", active ? "Active" : "Inactive"}});
            // Whole salaries need no rounding, so the expected sum is exact in integers. For i = 1
            // the basic pay is 20001, and 20001 * 105 = 2100105, which is 21001.05.
            if (active)
                expected += basic * 105; // in paise: basic + 10% - 5%
        }
        QCOMPARE(StaffPayroll::totalNet(staff), expected);
    }

    // The salary column is raw JSON, so the quotes inside a literal make the difference between a
    // number and a text. Four empty figures mean that the salary is refused and no pay is made
    // from it.
    void payrollFigures_data() {
        QTest::addColumn<QByteArray>("salary");
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("allowances");
        QTest::addColumn<QString>("deductions");
        QTest::addColumn<QString>("net");
        QTest::newRow("whole") << QByteArray("25000") << "25000.00"
                               << "2500.00"
                               << "1250.00"
                               << "26250.00";
        // Shows that each figure is rounded before the net is formed. Five percent of 33333.30 is
        // 1666.665, rounded up to 1666.67, and 33333.30 + 3333.33 - 1666.67 = 34999.96. Rounding
        // only at the end would turn 34999.965 into 34999.97.
        QTest::newRow("real") << QByteArray("33333.3") << "33333.30"
                              << "3333.33"
                              << "1666.67"
                              << "34999.96";
        // A half in the third decimal goes up, so 1000.005 becomes 1000.01. The percentages are
        // 100.001 and 50.0005, both rounded down, and the net is 1000.01 + 100.00 - 50.00 =
        // 1050.01.
        QTest::newRow("text") << QByteArray("\"1000.005\"") << "1000.01"
                              << "100.00"
                              << "50.00"
                              << "1050.01";
        QTest::newRow("grouped text") << QByteArray("\"25,000\"") << ""
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("negative") << QByteArray("-5") << ""
                                  << ""
                                  << ""
                                  << "";
        // The doubled backslashes leave \t and \n as JSON escapes, which the parser turns into a
        // real tab and line break; unescaped they would make the JSON itself invalid. The blanks
        // around the number are then ignored by payOf.
        QTest::newRow("padded text") << QByteArray("\" \\t25000.5 \\n\"") << "25000.50"
                                     << "2500.05"
                                     << "1250.03"
                                     << "26250.52";
        // The allowances and deductions are 1.234 and 0.617 from the rounded 12.34, so one goes
        // down to 1.23 and the other up to 0.62; the net is 12.34 + 1.23 - 0.62 = 12.95.
        QTest::newRow("third decimal below half") << QByteArray("\"12.344\"") << "12.34"
                                                  << "1.23"
                                                  << "0.62"
                                                  << "12.95";
        // A dot with nothing after it is accepted, while a dot with nothing before it (".5" below)
        // is refused.
        QTest::newRow("trailing dot") << QByteArray("\"12.\"") << "12.00"
                                      << "1.20"
                                      << "0.60"
                                      << "12.60";
        QTest::newRow("no-break space") << QByteArray("\"\u00a0300\"") << "300.00"
                                        << "30.00"
                                        << "15.00"
                                        << "315.00";
        // Twelve digits are accepted and the thirteen of 1234567890123 below are refused, so these
        // two rows mark the upper limit. The amounts here also show that no cent is lost at that
        // size.
        QTest::newRow("twelve digits") << QByteArray("123456789012") << "123456789012.00"
                                       << "12345678901.20"
                                       << "6172839450.60"
                                       << "129629628462.60";
        // The raw salary text serves as the name of its row as well. Zero is refused both as a
        // number and as a text, and so are exponents, commas, digits of other scripts and values
        // that are neither number nor text.
        for (const char* refused :
             {"0", "\"0.00\"", "1234567890123", "18446744073709551615", "\".5\"", "\"1e3\"", "\"12,5\"",
              "\"12.5x\"", "\"\"", "\" \"", "\"\u0663\u0660\u0660\"", "true", "null"})
            QTest::newRow(refused) << QByteArray(refused) << ""
                                   << ""
                                   << ""
                                   << "";
    }

    void payrollFigures() {
        QFETCH(QByteArray, salary);
        QFETCH(QString, basic);
        QFETCH(QString, allowances);
        QFETCH(QString, deductions);
        QFETCH(QString, net);
        // The salary text goes unquoted into the object, so payOf sees the JSON kind the row
        // wrote.
        const Json record = Json::parse(QByteArray("{\"salary\":" + salary + "}").toStdString());
        const std::optional<StaffPayroll::Pay> pay = StaffPayroll::payOf(record);
        // An empty basic figure in the row means that no pay is expected. The return that follows
        // keeps a refused salary from being read through an empty optional.
        QCOMPARE(pay.has_value(), !basic.isEmpty());
        if (!pay)
            return;
        QCOMPARE(StaffPayroll::decimal(pay->basic), basic);
        QCOMPARE(StaffPayroll::decimal(pay->allowances), allowances);
        QCOMPARE(StaffPayroll::decimal(pay->deductions), deductions);
        QCOMPARE(StaffPayroll::decimal(pay->net), net);
    }

    // A member counts when the status is missing, empty or "active" in any letter case.
    void payrollCountsActiveStaff_data() {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("counts");
        QTest::newRow("missing") << QByteArray() << true;
        QTest::newRow("null") << QByteArray("null") << true;
        QTest::newRow("empty") << QByteArray("\"\"") << true;
        QTest::newRow("active") << QByteArray("\"Active\"") << true;
        QTest::newRow("upper case") << QByteArray("\"ACTIVE\"") << true;
        // The status is compared without trimming, so one trailing blank is enough to leave a
        // member out of the payroll. Attendance words, by contrast, are trimmed.
        QTest::newRow("padded") << QByteArray("\"active \"") << false;
        QTest::newRow("inactive") << QByteArray("\"Inactive\"") << false;
        QTest::newRow("other") << QByteArray("\"On Leave\"") << false;
        QTest::newRow("dotted capital I") << QByteArray("\"ACT\u0130VE\"") << false;
        QTest::newRow("number") << QByteArray("1") << false;
    }

    void payrollCountsActiveStaff() {
        QFETCH(QByteArray, status);
        QFETCH(bool, counts);
        // A null byte array, made by QByteArray(), stands for a record without the member. That is
        // why isNull is asked and not isEmpty: the rows "null" and "empty" both carry text.
        const Json record = Json::parse(
            (status.isNull() ? QByteArray("{\"id\":1}") : QByteArray("{\"id\":1,\"status\":" + status + "}"))
                .toStdString());
        QCOMPARE(StaffPayroll::counts(record), counts);
        // The same record wrapped in a list must not count, whatever its status, since a list is
        // not a member.
        QCOMPARE(StaffPayroll::counts(Json::array({record})), false);
    }

    // The first day a leave filter reads: plain dates and date-times as written, a zone's instant
    // by its UTC date, and the full date reader for every other form.
    void leaveFirstDay_data() {
        // The column holds one JSON member without the braces, which the test adds. An invalid
        // QDate() stands for "no date".
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QDate>("day");
        QTest::newRow("date") << QByteArray(R"("from_date":"2026-03-05")") << QDate(2026, 3, 5);
        QTest::newRow("date and time")
            << QByteArray(R"("from_date":"2026-03-05T10:20:30")") << QDate(2026, 3, 5);
        QTest::newRow("blank for T") << QByteArray(R"("start_date":"2026-12-31 23:59:59")")
                                     << QDate(2026, 12, 31);
        // Hour 24 means the midnight that ends the day, so the day read is the next one, 6 March.
        // The row "hour 25" is refused.
        QTest::newRow("end of day") << QByteArray(R"("from_date":"2026-03-05T24:00:00")")
                                    << QDate(2026, 3, 6);
        QTest::newRow("UTC") << QByteArray(R"("from_date":"2026-03-05T10:20:30Z")") << QDate(2026, 3, 5);
        // 01:00 at +05:30 is 19:30 UTC of the day before, hence 4 March. A date-time without a
        // zone keeps the day it is written with.
        QTest::newRow("offset") << QByteArray(R"("from_date":"2026-03-05T01:00:00+05:30")")
                                << QDate(2026, 3, 4);
        QTest::newRow("no dashes") << QByteArray(R"("date":"20260305")") << QDate(2026, 3, 5);
        QTest::newRow("as a number") << QByteArray(R"("date":20260305)") << QDate(2026, 3, 5);
        QTest::newRow("created") << QByteArray(R"("created_at":"2025-01-02T09:00:00.123")")
                                 << QDate(2025, 1, 2);
        QTest::newRow("not on the calendar") << QByteArray(R"("from_date":"2026-02-30")") << QDate();
        QTest::newRow("hour 25") << QByteArray(R"("from_date":"2026-03-05T25:00:00")") << QDate();
        QTest::newRow("minute 60") << QByteArray(R"("from_date":"2026-03-05 10:60:00")") << QDate();
        // A leading blank is refused here, although the apply form accepts padded dates (see
        // leaveDates).
        QTest::newRow("padded") << QByteArray(R"("from_date":" 2026-03-05")") << QDate();
        QTest::newRow("letters") << QByteArray(R"("from_date":"2026-0a-05")") << QDate();
        QTest::newRow("display form") << QByteArray(R"("from_date":"05 Mar, 2026")") << QDate();
        QTest::newRow("none") << QByteArray(R"("reason":"x")") << QDate();
    }

    // The prepared entry keeps its record even when no date could be read, so such a leave is not
    // lost to the list.
    void leaveFirstDay() {
        QFETCH(QByteArray, member);
        QFETCH(QDate, day);
        const StaffLeaves::Prepared p =
            StaffLeaves::prepare(Json::parse(QByteArray("{" + member + "}").toStdString()));
        QVERIFY(p.record);
        QCOMPARE(p.date.value_or(QDate()), day);
    }

    // Search keys are lower-cased and hold what the readers show, a missing type as "Casual Leave".
    void searchKeys_data() {
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("key");
        // The separator stands between the fields of a key, so a searched text without it cannot
        // match across the end of one field and the start of the next.
        const QString sep(QChar(0x1f));
        QTest::newRow("staff name and e-mail")
            << false << QByteArray(R"({"name":"Asha RAO","email":"A@X.COM","first_name":null})")
            << "asha rao  " + sep + "a@x.com";
        // The staff key is name, first name and last name joined by blanks, then the e-mail. An
        // absent part still leaves its blank, hence the leading one here and the two trailing ones
        // in the row above.
        QTest::newRow("staff name parts")
            << false << QByteArray(R"({"first_name":"Kiran","last_name":"Ärger","id":2})")
            << " kiran ärger" + sep;
        QTest::newRow("staff name as a number") << false << QByteArray(R"({"name":12})") << "12  " + sep;
        QTest::newRow("staff dotted capital I")
            << false << QByteArray(R"({"name":"İLKER"})") << QStringLiteral("İLKER").toLower() + "  " + sep;
        // The name inside the staff record wins over staff_name, and leave_type may be a record or
        // a plain text.
        QTest::newRow("leave with records")
            << true
            << QByteArray(
                   R"({"staff":{"name":"Asha"},"staff_name":"X","leave_type":{"name":"Sick Leave"},"reason":"Fever"})")
            << "asha" + sep + "sick leave" + sep + "fever";
        QTest::newRow("leave with texts")
            << true << QByteArray(R"({"staff_name":"Mala","leave_type":"Casual","reason":null})")
            << "mala" + sep + "casual" + sep;
        QTest::newRow("leave type member")
            << true << QByteArray(R"({"type":"Earned"})") << sep + "earned" + sep;
        QTest::newRow("leave without a type")
            << true << QByteArray(R"({"reason":"Trip"})") << sep + "casual leave" + sep + "trip";
        // A leave_type record without a name falls back to "Casual Leave"; the type member beside
        // it is not consulted. In the next row the name is present but empty, and it stays empty.
        QTest::newRow("leave type without a name")
            << true << QByteArray(R"({"leave_type":{"id":3},"type":"Earned"})") << sep + "casual leave" + sep;
        QTest::newRow("leave type with an empty name")
            << true << QByteArray(R"({"leave_type":{"name":""}})") << sep + sep;
    }

    void searchKeys() {
        QFETCH(bool, leave);
        QFETCH(QByteArray, record);
        QFETCH(QString, key);
        const Json r = Json::parse(record.toStdString());
        QCOMPARE(leave ? StaffLeaves::searchKey(r) : StaffRecord::searchKey(r), key);
    }

    // A leave application's body: texts trimmed, the member named only when one was chosen.
    void leaveApplicationBody_data() {
        // A staff id of null means the applicant's own leave, and then the body has no staff_id
        // member at all. The id is appended last, which the text comparison pins down.
        QTest::addColumn<QByteArray>("staffId");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("own leave") << QByteArray("null")
                                   << QByteArray(R"({"leave_type":"Casual Leave","from_date":"2026-12-21",)"
                                                 R"("to_date":"2026-12-22","reason":"Family function"})");
        QTest::newRow("for a member")
            << QByteArray("7")
            << QByteArray(R"({"leave_type":"Casual Leave","from_date":"2026-12-21",)"
                          R"("to_date":"2026-12-22","reason":"Family function",)"
                          R"("staff_id":7})");
    }

    void leaveApplicationBody() {
        QFETCH(QByteArray, staffId);
        QFETCH(QByteArray, body);
        const Json made = StaffLeaves::applicationBody(
            Json("Casual Leave"), QStringLiteral(" 2026-12-21"), QStringLiteral("2026-12-22 "),
            QStringLiteral("  Family function "), Json::parse(staffId.toStdString()));
        QCOMPARE(QByteArray::fromStdString(made.dump()), body);
    }

    // The apply form's dates go through the one date reader, the field named, then the order.
    void leaveDates_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("fromProblem");
        QTest::addColumn<QString>("toProblem");
        const QString bad =
            QStringLiteral(": Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01");
        QTest::newRow("real") << "2026-12-21"
                              << " 2026-12-22 " << QString() << QString();
        // Only the field at fault gets a message. With no readable first date the order is not
        // judged, so the second field stays without one.
        QTest::newRow("no such day") << "2026-02-30"
                                     << "2026-03-02"
                                     << "From Date" + bad << QString();
        QTest::newRow("day first") << "2026-03-01"
                                   << "02/03/2026" << QString() << "To Date" + bad;
        // Both dates are real, so the order is checked, and the message goes to the end date.
        QTest::newRow("reversed") << "2026-03-02"
                                  << "2026-03-01" << QString() << "End date cannot be before the start date";
    }
    void leaveDates() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, fromProblem);
        QFETCH(QString, toProblem);
        const ValueReader::RangeProblems p = StaffLeaves::dateProblems(from, to);
        QCOMPARE(p.start, fromProblem);
        QCOMPARE(p.end, toProblem);
    }

    // "Mark all present" sends one Present record per active member with a code or a name.
    void allPresent_data() {
        QTest::addColumn<QByteArray>("staff");
        QTest::addColumn<QByteArray>("records");
        // The tail that every expected record shares; only code and name differ between them. The
        // date is the one the test passes to allPresent.
        const QByteArray present = R"("status":"Present","check_in":"","check_out":"","date":"2026-12-17",)"
                                   R"("remarks":""})";
        QTest::newRow("active members, by code or name")
            << QByteArray(R"([{"id":1,"employee_id":"STF-1","name":"Dovrin","status":"Active"},)"
                          R"({"id":2,"name":"Vessa"},{"id":3,"employee_id":"STF-3","status":""}])")
            << QByteArray(R"([{"staff_code":"STF-1","staff_name":"Dovrin",)" + present +
                          R"(,{"staff_code":"","staff_name":"Vessa",)" + present +
                          R"(,{"staff_code":"STF-3","staff_name":"",)" + present + "]");
        // Nothing here raises an error: the inactive member, the one without code or name, the
        // bare text and the null are passed over, and Tormik, who has no status, counts as active.
        QTest::newRow("inactive, nameless and stray rows left out")
            << QByteArray(R"([{"id":1,"employee_id":"STF-1","name":"Dovrin","status":"Inactive"},)"
                          R"({"id":2,"status":"Active"},"STF-9",null,{"id":4,"name":"Tormik"}])")
            << QByteArray(R"([{"staff_code":"","staff_name":"Tormik",)" + present + "]");
        QTest::newRow("no staff") << QByteArray("[]") << QByteArray("[]");
        QTest::newRow("not a list") << QByteArray(R"({"data":[]})") << QByteArray("[]");
    }

    void allPresent() {
        QFETCH(QByteArray, staff);
        QFETCH(QByteArray, records);
        const Json made =
            StaffAttendanceCsv::allPresent(Json::parse(staff.toStdString()), QStringLiteral("2026-12-17"));
        QCOMPARE(QByteArray::fromStdString(made.dump()), records);
    }

    // The register shows the mark made here, else the server's mark for today, else none.
    void shownMark_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("made"); // "" for none
        QTest::addColumn<QString>("shown");
        QTest::newRow("the server's absence") << QByteArray(R"({"id":1,"today_attendance":"Absent"})") << ""
                                              << "A";
        QTest::newRow("in any case") << QByteArray(R"({"id":1,"today_attendance":" late "})") << ""
                                     << "L";
        QTest::newRow("half day") << QByteArray(R"({"id":1,"today_attendance":"Half Day"})") << ""
                                  << "HD";
        QTest::newRow("a mark made here wins") << QByteArray(R"({"id":1,"today_attendance":"Absent"})") << "P"
                                               << "P";
        QTest::newRow("nothing held") << QByteArray(R"({"id":1})") << ""
                                      << "";
        QTest::newRow("an unknown word") << QByteArray(R"({"id":1,"today_attendance":"Holiday"})") << ""
                                         << "";
        QTest::newRow("null") << QByteArray(R"({"id":1,"today_attendance":null})") << ""
                              << "";
    }
    void shownMark() {
        QFETCH(QByteArray, record);
        QFETCH(QString, made);
        QFETCH(QString, shown);
        QMap<QString, QString> marks;
        if (!made.isEmpty())
            marks.insert(QStringLiteral("1"), made);
        // A mark of another member is put in for every row, so a lookup that did not go by the
        // record's own id would show "A".
        marks.insert(QStringLiteral("2"), QStringLiteral("A"));
        QCOMPARE(StaffAttendanceCsv::shownMark(Json::parse(record.toStdString()), 0, marks), shown);
    }

    // "Mark all present" marks the records it sends; undoing puts every earlier mark back (none
    // where there was none), except on rows marked again since.
    void markAllPresentUndoes() {
        // The five rows differ in what marking does with them. Yelva has no id and is keyed by her
        // place in the list, "#3"; Tormik is inactive; id 5 has neither name nor code, so no
        // record is sent for it and it gets no mark.
        const Json staff = Json::parse(R"([{"id":1,"name":"Dovrin"},{"id":2,"name":"Vessa"},
            {"id":3,"name":"Tormik","status":"Inactive"},{"name":"Yelva"},{"id":5}])");
        QMap<QString, QString> marks{{"1", "A"}, {"3", "L"}, {"9", "HD"}};
        const QMap<QString, QString> before = StaffAttendanceCsv::markAllPresent(staff, marks);
        QCOMPARE(marks,
                 (QMap<QString, QString>{{"1", "P"}, {"2", "P"}, {"3", "L"}, {"#3", "P"}, {"9", "HD"}}));
        // The returned map covers just the rows that were marked, with an empty text where there
        // was no mark before. Undoing reads that as "remove the mark", so "2" disappears below
        // instead of staying with an empty value.
        QCOMPARE(before, (QMap<QString, QString>{{"1", "A"}, {"2", ""}, {"#3", ""}}));
        marks["#3"] = QStringLiteral("L"); // marked again meanwhile
        // Undoing touches a row only while it still shows the mark that was set for all. "#3" was
        // changed to "L" in between and keeps it, while "1" goes back to "A".
        StaffAttendanceCsv::undoMarkAll(marks, before);
        QCOMPARE(marks, (QMap<QString, QString>{{"1", "A"}, {"3", "L"}, {"#3", "L"}, {"9", "HD"}}));
    }
};

QTEST_GUILESS_MAIN(StaffRulesTest)
#include "tst_staff_rules.moc"
