/*
 * Checks the reports store along two paths. Reports asked from the fake server are checked for
 * their exact query, for the cache key made from it and for falling back to the kept copy. Reports
 * built locally are checked against seeded lists of students, receipts, classes and staff, both
 * when built directly and when built on a worker thread. The fee tests also queue receipts and
 * voids offline under a fixed clock, because a local report has to count changes the server has
 * not taken yet.
 */
#include "core/storage/CacheKeys.h"
#include "core/utils/Clock.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/ReportsStore.h"
#include "tst_store_modules_fixture.h"

#include <QScopeGuard>
#include <QTest>

using namespace store_test;

using Students = ReportsStore::StudentFilters;
using Fees = ReportsStore::FeeFilters;
using Salary = ReportsStore::SalaryFilters;

// Qt needs these declarations to hold the filters in test data columns. They must stand at global
// scope, before the first addColumn() or QFETCH of the type. The salary filters are not used as a
// column and need none.
Q_DECLARE_METATYPE(ReportsStore::StudentFilters)
Q_DECLARE_METATYPE(ReportsStore::FeeFilters)

class StoreReportsTest : public QObject {
    Q_OBJECT

private:
    // Set up and torn down around each row, so no kept report or queued receipt carries over to
    // the next one.
    StoreFixture f;

    // The receipt numbers of a fee report's rows, in order.
    static QStringList receiptNumbers(const Json& report) {
        // Throws if the report has no "collections". A row without a receipt number shows as "?",
        // so it fails the comparison instead of vanishing from it.
        QStringList numbers;
        for (const Json& row : report.at("collections"))
            numbers << QString::fromStdString(row.value("receipt_number", std::string("?")));
        return numbers;
    }

    ReportsStore& store() { return f.store->reports(); }

    // Makes a fresh call each time, because verifyView() repeats the same request under different
    // server answers. Text that matches no branch asks for the meta data.
    QCoro::Task<StoreView> report(const QString& which) {
        // The fields are class, section, status and subjects. The section is left empty and must
        // not appear in the query.
        if (which == "students")
            return store().studentReport(Students{"3", {}, "Active", {12, 7}});
        if (which == "students, all")
            return store().studentReport(Students{});
        if (which == "fees")
            return store().feeReport(Fees{QDate(2026, 3, 5), QDate(2026, 3, 5), {}, {}, {}, {}, {}});
        // In order: first day, last day, payment mode, class, status, collector and fee subjects.
        // All are set, which fixes the full order of the query.
        if (which == "fees, every filter")
            return store().feeReport(
                Fees{QDate(2026, 1, 1), QDate(2026, 3, 31), "Bank Transfer", "4", "Partial", "12", {3}});
        // The month has no value, so the query carries the year alone.
        if (which == "salary")
            return store().salaryReport(Salary{std::nullopt, 2026, {}});
        // The department holds spaces and an ampersand. Unescaped, the "&" would end the value and
        // start another parameter.
        if (which == "salary of a month")
            return store().salaryReport(Salary{3, 2026, "Science & Maths"});
        return store().fetchReportsMeta();
    }

private Q_SLOTS:
    void init() { QVERIFY(f.setUp()); }
    void cleanup() { f.tearDown(); }

    // Each report asks GET "/reports/generate" with "type" first, the filters that are set in their
    // fixed order, a space as "+"; each set of filters keeps its own last report.
    void reportRequests_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("query");
        // A list repeats its name once per id, with the brackets escaped as "%5B%5D". The ids keep
        // the order given, 12 before 7, and are not sorted.
        QTest::newRow("students") << "students"
                                  << "/reports/generate"
                                  << QByteArray("type=students&class_id=3&status=Active&subject_ids%5B%5D=12&"
                                                "subject_ids%5B%5D=7");
        // Filters that are not set leave no empty parameters behind.
        QTest::newRow("students, all") << "students, all"
                                       << "/reports/generate" << QByteArray("type=students");
        // A single day is still sent as both a start and an end date.
        QTest::newRow("fees") << "fees"
                              << "/reports/generate"
                              << QByteArray("type=fees&start_date=2026-03-05&end_date=2026-03-05");
        QTest::newRow("fees, every filter")
            << "fees, every filter"
            << "/reports/generate"
            << QByteArray("type=fees&start_date=2026-01-01&end_date=2026-03-31&payment_mode=Bank+Transfer&"
                          "class_id=4&status=Partial&collected_by=12&fee_subject_ids%5B%5D=3");
        QTest::newRow("salary") << "salary"
                                << "/reports/generate" << QByteArray("type=salary&year=2026");
        // "Science & Maths" becomes "Science+%26+Maths": spaces turn into "+", the ampersand into
        // "%26".
        QTest::newRow("salary of a month")
            << "salary of a month"
            << "/reports/generate"
            << QByteArray("type=salary&month=3&year=2026&department=Science+%26+Maths");
        // The empty query marks this row as the meta request, which reportRequests() uses to
        // choose the cache key.
        QTest::newRow("meta") << "meta"
                              << "/reports/meta" << QByteArray();
    }
    void reportRequests() {
        QFETCH(QString, which);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        // The key is the prefix plus the query exactly as sent, for example
        // "reports_generate_type=students". A change in the order or escaping of the query
        // therefore also changes where the report is kept.
        const QString key = query.isEmpty()
                                ? QStringLiteral("reports_meta")
                                : QStringLiteral("reports_generate_") + QString::fromLatin1(query);
        // The lambda is called once for each server state: answered, refused, unreadable, offline,
        // and refused with nothing kept.
        verifyView(
            f, [&] { return report(which); }, path, query, key);
    }

    // Another set of filters is not answered with the report kept for the first.
    void reportsOfOtherFiltersAreKeptApart() {
        // The script matches the path, not the query, so what keeps the two reports apart is their
        // cache key.
        f.server().on(
            "GET", "/reports/generate",
            ScriptedResponse::json(200, Json{{"data", Json{{"students", Json::array({Json{{"id", 1}}})}}}}));
        QVERIFY(QCoro::waitFor(report("students")).result.isDone());
        f.cutNetwork();
        // Nothing was kept under the key of the unfiltered report, so the offline answer has no
        // view instead of a report for the wrong students.
        const StoreView other = QCoro::waitFor(report("students, all"));
        QVERIFY(other.result.isRefused());
        QVERIFY(!other.view);
        // The first report is still there for its own filters.
        QCOMPARE_JSON(*QCoro::waitFor(report("students")).view,
                      (Json{{"students", Json::array({Json{{"id", 1}}})}}));
    }

    // A report put together from the cached students: narrowed by class, section and status (ids as
    // text, either shape of record), counts over the kept students, and no field a record lacks.
    void localStudentReport_data() {
        // The summary counts the rows left after filtering, not the whole cached list.
        QTest::addColumn<Students>("filters");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("summary");
        // Record 4 has no gender, so it is in neither gender count and 1 + 2 falls short of 4. "F"
        // counts as female. Whatever is not active counts as inactive, here "Inactive" and
        // "Transferred".
        QTest::newRow("all") << Students{} << QStringList{"Asha Rao", "Ravi", "Meena K", "Old"}
                             << QByteArray(R"({"total":4,"male_count":1,"female_count":2,"active_count":2,
                                               "inactive_count":2})");
        // The filter "3" finds the number 3, the text "3" and the id nested in "school_class", one
        // record of each.
        QTest::newRow("class 3") << Students{"3", {}, {}, {}} << QStringList{"Asha Rao", "Ravi", "Old"}
                                 << QByteArray(R"({"total":3,"male_count":1,"female_count":1,"active_count":1,
                                                   "inactive_count":2})");
        // Matches through the nested "section" object, whose id is the number 9.
        QTest::newRow("class and section")
            << Students{"3", "9", {}, {}} << QStringList{"Ravi"}
            << QByteArray(
                   R"({"total":1,"male_count":1,"female_count":0,"active_count":0,"inactive_count":1})");
        // "Active" finds both "ACTIVE" and "active".
        QTest::newRow("status in any case")
            << Students{{}, {}, "Active", {}} << QStringList{"Asha Rao", "Meena K"}
            << QByteArray(
                   R"({"total":2,"male_count":0,"female_count":2,"active_count":2,"inactive_count":0})");
        // The cached records name no subjects, so the subject filter is passed over. Applying it
        // would leave an empty report.
        QTest::newRow("subjects cannot narrow")
            << Students{{}, {}, "Transferred", {12}} << QStringList{"Old"}
            << QByteArray(
                   R"({"total":1,"male_count":0,"female_count":0,"active_count":0,"inactive_count":1})");
    }
    void localStudentReport() {
        QFETCH(Students, filters);
        QFETCH(QStringList, names);
        QFETCH(QByteArray, summary);
        // The records differ on purpose: flat or nested class, id as number or text, "name" or
        // "first_name", fields left out. The last entry is not an object and must be skipped,
        // which is why the unfiltered total is 4.
        QVERIFY(f.put("students_list", parse(R"([
            {"id":1,"name":"Asha Rao","admission_number":"A-1","roll_no":7,"class_id":3,"section_id":8,
             "class_name":"Class 3","section_name":"A","gender":"Female","status":"ACTIVE","date_of_birth":"2015-01-02"},
            {"id":2,"first_name":"Ravi","school_class":{"id":"3","name":"Class 3"},"section":{"id":9,"name":"B"},
             "gender":"male","status":"Inactive"},
            {"id":3,"name":"Meena K","class_id":4,"gender":"F","status":"active","category":"OBC"},
            {"id":4,"name":"Old","class_id":"3","status":"Transferred"},
            "not a record"])")));
        const JsonPtr report = store().localStudentReport(filters);
        // Built on a worker from the cached students, the same report.
        const JsonPtr later = QCoro::waitFor(store().localStudentReportOffThread(filters));
        // The worker's answer may be null, so it is checked before it is dereferenced.
        QVERIFY(later);
        QCOMPARE_JSON(*later, *report);
        QStringList shown;
        for (const Json& row : report->at("students"))
            shown << QString::fromStdString(row.value("name", std::string("?")));
        // The order counts too: rows stay in the order of the cached list.
        QCOMPARE(shown, names);
        QCOMPARE_JSON(report->at("summary"), parse(summary));
        // True for the rows that begin with record 1. In the report its "roll_no" becomes
        // "roll_number" and "date_of_birth" becomes "dob", while the class and section ids are
        // left out.
        if (names.first() == "Asha Rao") {
            // Only what the record holds: no admission number, category or date is made up.
            QCOMPARE_JSON(report->at("students")[0],
                          parse(R"({"id":1,"name":"Asha Rao","admission_number":"A-1","roll_number":7,
                                    "class_name":"Class 3","section_name":"A","dob":"2015-01-02",
                                    "gender":"Female","status":"ACTIVE"})"));
        }
    }

    // A fee report put together from the cached receipts: the dates (inclusive, from "date",
    // "payment_date" or "created_at"), mode, class and status narrow it; sums over the rows kept;
    // no collector, time or admission number is invented.
    void localFeeReport_data() {
        // Summaries are compared by their text, so the sums are written as decimals ("0.0") and
        // the count as a whole number.
        QTest::addColumn<Fees>("filters");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QByteArray>("summary");
        // Both ends of the month are hit exactly: R-3 is dated the 1st and R-2 the 31st. Together
        // with R-1 they give 1000 + 500 + 1000 = 2500 due, 1000 + 0 + 500 = 1500 paid and 0 + 400
        // + 500 = 900 balance.
        const QDate mar1(2026, 3, 1);
        const QDate mar31(2026, 3, 31);
        // A cancelled receipt (R-6) is listed, but no sum counts it.
        QTest::newRow("March") << Fees{mar1, mar31, {}, {}, {}, {}, {}}
                               << QStringList{"R-1", "R-2", "R-3", "R-6"}
                               << QByteArray(
                                      R"({"total_due":2500.0,"total_paid":1500.0,"total_discount":100.0,
                                                 "total_fine":20.5,"total_balance":900.0,"count":4})");
        // Asking for cancelled receipts by status lists R-6 and counts it, but its amounts still
        // stay out of the sums. The filter ignores case.
        QTest::newRow("cancelled") << Fees{mar1, mar31, {}, {}, "cancelled", {}, {}} << QStringList{"R-6"}
                                   << QByteArray(R"({"total_due":0.0,"total_paid":0.0,"total_discount":0.0,
                                                     "total_fine":0.0,"total_balance":0.0,"count":1})");
        // R-1 was created at 10:15. The time is set aside, otherwise a range that starts and ends
        // on the same day would miss it.
        QTest::newRow("one day") << Fees{QDate(2026, 3, 5), QDate(2026, 3, 5), {}, {}, {}, {}, {}}
                                 << QStringList{"R-1"}
                                 << QByteArray(
                                        R"({"total_due":1000.0,"total_paid":1000.0,"total_discount":0.0,
                                                   "total_fine":0.0,"total_balance":0.0,"count":1})");
        // The mode is compared without regard to case. The 500 due comes from "total_amount",
        // which this receipt holds as text.
        QTest::newRow("mode") << Fees{mar1, mar31, "bank transfer", {}, {}, {}, {}} << QStringList{"R-2"}
                              << QByteArray(R"({"total_due":500.0,"total_paid":0.0,"total_discount":100.0,
                                                "total_fine":20.5,"total_balance":400.0,"count":1})");
        // R-3 holds its class id as the text "4".
        QTest::newRow("class") << Fees{mar1, mar31, {}, "4", {}, {}, {}} << QStringList{"R-3"}
                               << QByteArray(R"({"total_due":1000.0,"total_paid":500.0,"total_discount":0.0,
                                                 "total_fine":0.0,"total_balance":500.0,"count":1})");
        // R-4 and R-5 are paid as well, but R-4 has no date and R-5 falls on the last day of
        // February, so neither is in the range.
        QTest::newRow("status") << Fees{mar1, mar31, {}, {}, "Paid", {}, {}} << QStringList{"R-1"}
                                << QByteArray(R"({"total_due":1000.0,"total_paid":1000.0,"total_discount":0.0,
                                                  "total_fine":0.0,"total_balance":0.0,"count":1})");
        // A report without rows still carries a full summary of zeros.
        QTest::newRow("nothing in April")
            << Fees{QDate(2026, 4, 1), QDate(2026, 4, 30), {}, {}, {}, {}, {}} << QStringList{}
            << QByteArray(R"({"total_due":0.0,"total_paid":0.0,"total_discount":0.0,
                                                            "total_fine":0.0,"total_balance":0.0,"count":0})");
    }
    void localFeeReport() {
        QFETCH(Fees, filters);
        QFETCH(QStringList, receipts);
        QFETCH(QByteArray, summary);
        // Each receipt covers one case: R-1 is flat, R-2 nests its student and class, R-3 names
        // its collector, R-4 has no date, R-5 lies just before March. R-6 is cancelled and has a
        // large amount, a discount and a fine, so that counting any of them would show in the
        // sums.
        QVERIFY(f.put("fees_collections", parse(R"([
            {"id":1,"receipt_number":"R-1","student_id":5,"student_name":"Asha","class_id":3,"class_name":"Class 3",
             "amount":1000,"paid_amount":1000,"balance_amount":0,"payment_mode":"Cash","status":"Paid",
             "created_at":"2026-03-05 10:15:00"},
            {"id":2,"receipt_number":"R-2","student":{"name":"Ravi","admission_number":"A-9"},
             "school_class":{"id":3,"class_name":"Class 3"},"total_amount":"500","discount_amount":100,
             "fine":20.5,"paid_amount":0,"balance_amount":400,"payment_mode":"Bank Transfer","status":"Unpaid",
             "payment_date":"2026-03-31"},
            {"id":3,"receipt_number":"R-3","student_name":"Meena","student_admission_no":"A-3","class_id":"4",
             "amount":1000,"paid_amount":500,"balance_amount":500,"status":"Partial","date":"2026-03-01",
             "collected_by":"Office"},
            {"id":4,"receipt_number":"R-4","amount":50,"status":"Paid"},
            {"id":5,"receipt_number":"R-5","amount":70,"status":"Paid","created_at":"2026-02-28 23:59:00"},
            {"id":6,"receipt_number":"R-6","class_id":3,"amount":99999,"discount":1,"fine":2,"paid_amount":99999,
             "balance_amount":0,"payment_mode":"Cash","status":"Cancelled","created_at":"2026-03-10 09:00:00"}])")));
        const JsonPtr report = store().localFeeReport(filters);
        // Rows keep the order of the cached list, not of their dates: R-3, dated the 1st, comes
        // last of the three that count.
        QCOMPARE(receiptNumbers(*report), receipts);
        QCOMPARE_JSON(report->at("summary"), parse(summary));
        if (QTest::currentDataTag() == QByteArray("March")) {
            // The date is the day part of "created_at". The whole row is compared, so an added
            // collector, time or admission number would fail here.
            QCOMPARE_JSON(
                report->at("collections")[0],
                parse(R"({"id":1,"receipt_number":"R-1","student_name":"Asha","class_name":"Class 3",
                                    "amount":1000,"paid_amount":1000,"balance_amount":0,"payment_mode":"Cash",
                                    "status":"Paid","date":"2026-03-05"})"));
            // "discount_amount" becomes "discount", and the names come out of the nested objects.
            // The amount stays the text "500" in the row although the summary adds it up as a
            // number.
            QCOMPARE_JSON(report->at("collections")[1],
                          parse(R"({"id":2,"receipt_number":"R-2","student_name":"Ravi","admission_no":"A-9",
                                    "class_name":"Class 3","amount":"500","discount":100,"fine":20.5,
                                    "paid_amount":0,"balance_amount":400,"payment_mode":"Bank Transfer",
                                    "status":"Unpaid","date":"2026-03-31"})"));
            // A collector is shown when the receipt itself names one.
            QCOMPARE_JSON(report->at("collections")[2]["collected_by"], Json("Office"));
        }
    }

    // Receipts taken and voided while the server cannot be reached count in the report built here
    // as every other view shows them: a receipt taken here on the day it was taken (not the day the
    // report is made), of its student's class, with the status its balance gives; a voided server
    // receipt and a withdrawn queued one are gone. The same after a fetch while the push fails.
    void localFeeReportCountsQueuedChanges_data() {
        QTest::addColumn<QStringList>(
            "steps"); // done offline, in order; "fetch": a fetch while the push fails
        QTest::addColumn<Fees>("filters");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QByteArray>("summary");
        // The day the clock is fixed to while the steps run, and the day of both server receipts.
        const QDate mar5(2026, 3, 5);
        const Fees day{mar5, mar5, {}, {}, {}, {}, {}};
        // The starting point for the rows below: 1000 + 500 = 1500, with no balance.
        QTest::newRow("nothing queued")
            << QStringList{} << day << QStringList{"R-1", "R-2"}
            << QByteArray(R"({"total_due":1500.0,"total_paid":1500.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":0.0,"count":2})");
        // Receipts taken here come before the server's, the latest first. The sum uses "amount",
        // not "due_amount": 1500 + 300 + 200 = 2000. The balance of 100 is what R-10 leaves open.
        QTest::newRow("collected offline")
            << QStringList{"collect R-9", "collect R-10"} << day << QStringList{"R-10", "R-9", "R-1", "R-2"}
            << QByteArray(R"({"total_due":2000.0,"total_paid":2000.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":100.0,"count":4})");
        // R-2 is still at the server, but its 500 no longer counts: 1000 + 300 = 1300.
        QTest::newRow("server receipt voided offline")
            << QStringList{"collect R-9", "void R-2"} << day << QStringList{"R-9", "R-1"}
            << QByteArray(R"({"total_due":1300.0,"total_paid":1300.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":0.0,"count":2})");
        // R-9 never reached the server, so voiding it takes back the queued receipt: 1500 + 200 =
        // 1700.
        QTest::newRow("queued receipt withdrawn")
            << QStringList{"collect R-9", "collect R-10", "void R-9"} << day
            << QStringList{"R-10", "R-1", "R-2"}
            << QByteArray(R"({"total_due":1700.0,"total_paid":1700.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":100.0,"count":3})");
        // The fetched list still has R-2 and lacks R-9. The report must match the one before the
        // fetch, so the queued changes have to survive the new list.
        QTest::newRow("after a fetch")
            << QStringList{"collect R-9", "void R-2", "fetch"} << day << QStringList{"R-9", "R-1"}
            << QByteArray(R"({"total_due":1300.0,"total_paid":1300.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":0.0,"count":2})");
        // R-10 was entered without a class. It gets class 4 from its student and joins R-2: 200 +
        // 500 = 700.
        QTest::newRow("class of the student")
            << QStringList{"collect R-9", "collect R-10"} << Fees{mar5, mar5, {}, "4", {}, {}, {}}
            << QStringList{"R-10", "R-2"}
            << QByteArray(R"({"total_due":700.0,"total_paid":700.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":100.0,"count":2})");
        // The collected receipts carry no status. R-10 has 200 paid and 100 open, which makes it
        // "Partial", while R-9 has nothing open.
        QTest::newRow("status by the balance")
            << QStringList{"collect R-9", "collect R-10"} << Fees{mar5, mar5, {}, {}, "Partial", {}, {}}
            << QStringList{"R-10"}
            << QByteArray(R"({"total_due":200.0,"total_paid":200.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":100.0,"count":1})");
        // Asks for the day after, which is the clock's day when the report is built. R-9 must not
        // move to it.
        QTest::newRow("not on the day the report is made")
            << QStringList{"collect R-9"} << Fees{mar5.addDays(1), mar5.addDays(1), {}, {}, {}, {}, {}}
            << QStringList{}
            << QByteArray(R"({"total_due":0.0,"total_paid":0.0,"total_discount":0.0,"total_fine":0.0,
                             "total_balance":0.0,"count":0})");
    }
    void localFeeReportCountsQueuedChanges() {
        QFETCH(QStringList, steps);
        QFETCH(Fees, filters);
        QFETCH(QStringList, receipts);
        QFETCH(QByteArray, summary);
        // The fixed clock would outlast this test. A guard is used because a failing check returns
        // early from the function.
        const auto resetClock = qScopeGuard([] { Clock::reset(); });
        // Receipts collected below carry no date of their own, so their day comes from this clock.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        const Json students = parse(R"([
            {"id":7,"name":"Asha","admission_number":"A-7","class_id":3,"class_name":"Class 3","pending_fee":900},
            {"id":8,"name":"Ravi","admission_number":"A-8","class_id":4,"class_name":"Class 4","pending_fee":300}])");
        const Json held = parse(R"([
            {"id":1,"receipt_number":"R-1","student_id":7,"class_id":3,"class_name":"Class 3","amount":1000,
             "paid_amount":1000,"balance_amount":0,"payment_mode":"Cash","status":"Paid","created_at":"2026-03-05 09:00:00"},
            {"id":2,"receipt_number":"R-2","student_id":8,"class_id":4,"class_name":"Class 4","amount":500,
             "paid_amount":500,"balance_amount":0,"payment_mode":"Cash","status":"Paid","created_at":"2026-03-05 09:30:00"}])");
        // Needed to find the class of a receipt taken here, by student id for R-9 and by admission
        // number for R-10.
        QVERIFY(f.put(CacheKeys::studentsList, students));
        QVERIFY(f.put(CacheKeys::feeCollections, held));
        // Must come before the steps, so that the collected and voided receipts are queued instead
        // of sent.
        f.cutNetwork();
        // Finds a receipt's position in the cached list, or -1 if it is not there. The list is
        // read again on each call, because deleteFeeCollection() takes a position and an earlier
        // step may have moved the rows.
        const auto at = [](const char* number) {
            const Json list = cached(CacheKeys::feeCollections);
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].value("receipt_number", std::string()) == number)
                    return static_cast<int>(i);
            return -1;
        };
        FeesStore& fees = f.store->fees();
        // For a void step, mid(5) cuts off "void " and leaves the receipt number for at().
        for (const QString& step : steps) {
            StoreResult result;
            if (step == "collect R-9")
                result = QCoro::waitFor(fees.collectFee(parse(R"({"student_id":7,"student_admission_no":"A-7",
                    "receipt_number":"R-9","amount":300.0,"due_amount":300.0,"paid_amount":300.0,
                    "balance_amount":0.0,"payment_mode":"Cash"})")));
            else if (step == "collect R-10")
                result = QCoro::waitFor(fees.collectFee(parse(R"({"student_admission_no":"a-8",
                    "receipt_number":"R-10","amount":200.0,"due_amount":300.0,"paid_amount":200.0,
                    "balance_amount":100.0,"payment_mode":"UPI"})")));
            else if (step.startsWith("void "))
                result = QCoro::waitFor(fees.deleteFeeCollection(at(qPrintable(step.mid(5)))));
            // Handled apart from the other steps: it has no StoreResult to check, so it ends with
            // "continue" before the check below.
            if (step == "fetch") {
                f.setOnline(true);
                // The default 503 makes the push fail, so the changes stay queued. Only the
                // receipts list gets a real answer, the one from before the steps.
                f.server().setDefault(ScriptedResponse::json(503, Json{{"message", "Busy"}}));
                f.server().on("GET", "/fees/collections", ScriptedResponse::json(200, Json{{"data", held}}));
                // The push runs before the fetch, so the list arrives while the changes are still
                // waiting.
                QVERIFY(QCoro::waitFor(f.sync->flushPushQueue()));
                QCoro::waitFor(f.sync->fetchFeesData());
                // Back offline, so that later steps and the report again work from what is kept
                // here.
                f.cutNetwork();
                continue;
            }
            // Offline, ok() means the change was queued. The step's name is added so a failure
            // tells which one it was.
            QVERIFY2(result.ok(), qPrintable(step + ": " + result.message));
        }
        // The report is made the next day.
        Clock::setFixed(QDateTime(QDate(2026, 3, 6), QTime(8, 0)));
        // Built with the clock on the next day, so a receipt dated at the time of the report would
        // miss the filter.
        const JsonPtr report = store().localFeeReport(filters);
        QCOMPARE(receiptNumbers(*report), receipts);
        QCOMPARE_JSON(report->at("summary"), parse(summary));
        // Built on a worker from the lists read here, the same report.
        const JsonPtr later = QCoro::waitFor(store().localFeeReportOffThread(filters));
        QVERIFY(later);
        QCOMPARE_JSON(*later, *report);
        // Row 0 is R-10, the latest receipt, which was entered with an admission number and no
        // student id.
        if (QTest::currentDataTag() == QByteArray("collected offline")) {
            // Taken here: the day it was taken, its student's class, the status its balance gives.
            const Json first = report->at("collections")[0];
            QCOMPARE_JSON(first["date"], Json("2026-03-05"));
            QCOMPARE_JSON(first["class_name"], Json("Class 4"));
            QCOMPARE_JSON(first["status"], Json("Partial"));
            // Shown as typed. The student was still found under "A-8", so the lookup ignores case.
            QCOMPARE_JSON(first["admission_no"], Json("a-8"));
        }
    }

    // The filter choices from the cached lists: names from either key, class ids as text, and the
    // departments the staff name, each once.
    void localMeta() {
        // The ids of the classes themselves are passed on as they are, 3 as a number and "4" as
        // text. Turning ids into text applies to the "class_id" of sections and subjects.
        QVERIFY(f.put("academics_classes",
                      parse(R"([{"id":3,"name":"Class 3"},{"id":"4","class_name":"Class 4"}])")));
        // The class is nested here and flat in the subject below, and both come out as
        // "class_id":"3".
        QVERIFY(f.put("academics_sections", parse(R"([{"id":8,"name":"A","school_class":{"id":3}}])")));
        QVERIFY(f.put("academics_subjects",
                      parse(R"([{"id":12,"subject_name":"Maths","subject_code":"M1","class_id":3}])")));
        // First and last name are joined when there is no "name". "Accounts" is held by two people
        // and listed once, and the entry 7 is not a record and is skipped.
        QVERIFY(f.put("staff_list", parse(R"([{"id":1,"name":"Sunita","department":"Accounts"},
            {"id":2,"first_name":"Raj","last_name":"K","department":"Science"},
            {"id":3,"name":"Anil","department":"Accounts"}, 7])")));
        QCOMPARE_JSON(*store().localMeta(), parse(R"({
            "classes":[{"id":3,"class_name":"Class 3"},{"id":"4","class_name":"Class 4"}],
            "sections":[{"id":8,"section_name":"A","class_id":"3"}],
            "departments":["Accounts","Science"],
            "staffUsers":[{"id":1,"name":"Sunita"},{"id":2,"name":"Raj K"},{"id":3,"name":"Anil"}],
            "allSubjects":[{"id":12,"subject_name":"Maths","subject_code":"M1","class_id":"3"}]})"));
    }

    // The getter answers an object in each case: empty with nothing cached, the inner object when
    // the cached value is still wrapped in "data", and empty again for a list.
    void metaGetter() {
        QVERIFY(store().reportsMeta()->is_object() && store().reportsMeta()->empty());
        QVERIFY(f.put("reports_meta", parse(R"({"data":{"classes":[{"id":1}]}})")));
        QCOMPARE_JSON(*store().reportsMeta(), parse(R"({"classes":[{"id":1}]})"));
        QVERIFY(f.put("reports_meta", parse(R"([1,2])")));
        QVERIFY(store().reportsMeta()->empty());
    }
};

// No display is needed to run these tests. The .moc include below belongs to the Q_OBJECT class
// declared in this source file.
QTEST_GUILESS_MAIN(StoreReportsTest)
#include "tst_store_reports.moc"
