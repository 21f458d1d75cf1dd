#include "providers/school_data/ReportsStore.h"
#include "tst_store_modules_fixture.h"

#include <QTest>

using namespace store_test;

using Students = ReportsStore::StudentFilters;
using Fees = ReportsStore::FeeFilters;
using Salary = ReportsStore::SalaryFilters;

Q_DECLARE_METATYPE(ReportsStore::StudentFilters)
Q_DECLARE_METATYPE(ReportsStore::FeeFilters)

class StoreReportsTest : public QObject {
    Q_OBJECT

private:
    StoreFixture f;

    ReportsStore& store() { return f.store->reports(); }

    QCoro::Task<StoreView> report(const QString& which) {
        if (which == "students")
            return store().studentReport(Students{"3", {}, "Active", {12, 7}});
        if (which == "students, all")
            return store().studentReport(Students{});
        if (which == "fees")
            return store().feeReport(Fees{QDate(2026, 3, 5), QDate(2026, 3, 5), {}, {}, {}, {}, {}});
        if (which == "fees, every filter")
            return store().feeReport(
                Fees{QDate(2026, 1, 1), QDate(2026, 3, 31), "Bank Transfer", "4", "Partial", "12", {3}});
        if (which == "salary")
            return store().salaryReport(Salary{std::nullopt, 2026, {}});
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
        QTest::newRow("students") << "students"
                                  << "/reports/generate"
                                  << QByteArray("type=students&class_id=3&status=Active&subject_ids%5B%5D=12&"
                                                "subject_ids%5B%5D=7");
        QTest::newRow("students, all") << "students, all"
                                       << "/reports/generate" << QByteArray("type=students");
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
        QTest::newRow("salary of a month")
            << "salary of a month"
            << "/reports/generate"
            << QByteArray("type=salary&month=3&year=2026&department=Science+%26+Maths");
        QTest::newRow("meta") << "meta"
                              << "/reports/meta" << QByteArray();
    }
    void reportRequests() {
        QFETCH(QString, which);
        QFETCH(QString, path);
        QFETCH(QByteArray, query);
        const QString key = query.isEmpty()
                                ? QStringLiteral("reports_meta")
                                : QStringLiteral("reports_generate_") + QString::fromLatin1(query);
        verifyView(
            f, [&] { return report(which); }, path, query, key);
    }

    // Another set of filters is not answered with the report kept for the first.
    void reportsOfOtherFiltersAreKeptApart() {
        f.server().on(
            "GET", "/reports/generate",
            ScriptedResponse::json(200, Json{{"data", Json{{"students", Json::array({Json{{"id", 1}}})}}}}));
        QVERIFY(QCoro::waitFor(report("students")).result.isDone());
        f.cutNetwork();
        const StoreView other = QCoro::waitFor(report("students, all"));
        QVERIFY(other.result.isRefused());
        QVERIFY(!other.view);
        QCOMPARE_JSON(*QCoro::waitFor(report("students")).view,
                      (Json{{"students", Json::array({Json{{"id", 1}}})}}));
    }

    // A report put together from the cached students: narrowed by class, section and status (ids as
    // text, either shape of record), counts over the kept students, and no field a record lacks.
    void localStudentReport_data() {
        QTest::addColumn<Students>("filters");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("summary");
        QTest::newRow("all") << Students{} << QStringList{"Asha Rao", "Ravi", "Meena K", "Old"}
                             << QByteArray(R"({"total":4,"male_count":1,"female_count":2,"active_count":2,
                                               "inactive_count":2})");
        QTest::newRow("class 3") << Students{"3", {}, {}, {}} << QStringList{"Asha Rao", "Ravi", "Old"}
                                 << QByteArray(R"({"total":3,"male_count":1,"female_count":1,"active_count":1,
                                                   "inactive_count":2})");
        QTest::newRow("class and section")
            << Students{"3", "9", {}, {}} << QStringList{"Ravi"}
            << QByteArray(
                   R"({"total":1,"male_count":1,"female_count":0,"active_count":0,"inactive_count":1})");
        QTest::newRow("status in any case")
            << Students{{}, {}, "Active", {}} << QStringList{"Asha Rao", "Meena K"}
            << QByteArray(
                   R"({"total":2,"male_count":0,"female_count":2,"active_count":2,"inactive_count":0})");
        QTest::newRow("subjects cannot narrow")
            << Students{{}, {}, "Transferred", {12}} << QStringList{"Old"}
            << QByteArray(
                   R"({"total":1,"male_count":0,"female_count":0,"active_count":0,"inactive_count":1})");
    }
    void localStudentReport() {
        QFETCH(Students, filters);
        QFETCH(QStringList, names);
        QFETCH(QByteArray, summary);
        QVERIFY(f.put("students_list", parse(R"([
            {"id":1,"name":"Asha Rao","admission_number":"A-1","roll_no":7,"class_id":3,"section_id":8,
             "class_name":"Class 3","section_name":"A","gender":"Female","status":"ACTIVE","date_of_birth":"2015-01-02"},
            {"id":2,"first_name":"Ravi","school_class":{"id":"3","name":"Class 3"},"section":{"id":9,"name":"B"},
             "gender":"male","status":"Inactive"},
            {"id":3,"name":"Meena K","class_id":4,"gender":"F","status":"active","category":"OBC"},
            {"id":4,"name":"Old","class_id":"3","status":"Transferred"},
            "not a record"])")));
        const JsonPtr report = store().localStudentReport(filters);
        QStringList shown;
        for (const Json& row : report->at("students"))
            shown << QString::fromStdString(row.value("name", std::string("?")));
        QCOMPARE(shown, names);
        QCOMPARE_JSON(report->at("summary"), parse(summary));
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
        QTest::addColumn<Fees>("filters");
        QTest::addColumn<QStringList>("receipts");
        QTest::addColumn<QByteArray>("summary");
        const QDate mar1(2026, 3, 1);
        const QDate mar31(2026, 3, 31);
        // A cancelled receipt (R-6) is listed, but no sum counts it.
        QTest::newRow("March") << Fees{mar1, mar31, {}, {}, {}, {}, {}}
                               << QStringList{"R-1", "R-2", "R-3", "R-6"}
                               << QByteArray(
                                      R"({"total_due":2500.0,"total_paid":1500.0,"total_discount":100.0,
                                                 "total_fine":20.5,"total_balance":900.0,"count":4})");
        QTest::newRow("cancelled") << Fees{mar1, mar31, {}, {}, "cancelled", {}, {}} << QStringList{"R-6"}
                                   << QByteArray(R"({"total_due":0.0,"total_paid":0.0,"total_discount":0.0,
                                                     "total_fine":0.0,"total_balance":0.0,"count":1})");
        QTest::newRow("one day") << Fees{QDate(2026, 3, 5), QDate(2026, 3, 5), {}, {}, {}, {}, {}}
                                 << QStringList{"R-1"}
                                 << QByteArray(
                                        R"({"total_due":1000.0,"total_paid":1000.0,"total_discount":0.0,
                                                   "total_fine":0.0,"total_balance":0.0,"count":1})");
        QTest::newRow("mode") << Fees{mar1, mar31, "bank transfer", {}, {}, {}, {}} << QStringList{"R-2"}
                              << QByteArray(R"({"total_due":500.0,"total_paid":0.0,"total_discount":100.0,
                                                "total_fine":20.5,"total_balance":400.0,"count":1})");
        QTest::newRow("class") << Fees{mar1, mar31, {}, "4", {}, {}, {}} << QStringList{"R-3"}
                               << QByteArray(R"({"total_due":1000.0,"total_paid":500.0,"total_discount":0.0,
                                                 "total_fine":0.0,"total_balance":500.0,"count":1})");
        QTest::newRow("status") << Fees{mar1, mar31, {}, {}, "Paid", {}, {}} << QStringList{"R-1"}
                                << QByteArray(R"({"total_due":1000.0,"total_paid":1000.0,"total_discount":0.0,
                                                  "total_fine":0.0,"total_balance":0.0,"count":1})");
        QTest::newRow("nothing in April")
            << Fees{QDate(2026, 4, 1), QDate(2026, 4, 30), {}, {}, {}, {}, {}} << QStringList{}
            << QByteArray(R"({"total_due":0.0,"total_paid":0.0,"total_discount":0.0,
                                                            "total_fine":0.0,"total_balance":0.0,"count":0})");
    }
    void localFeeReport() {
        QFETCH(Fees, filters);
        QFETCH(QStringList, receipts);
        QFETCH(QByteArray, summary);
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
        QStringList shown;
        for (const Json& row : report->at("collections"))
            shown << QString::fromStdString(row.value("receipt_number", std::string("?")));
        QCOMPARE(shown, receipts);
        QCOMPARE_JSON(report->at("summary"), parse(summary));
        if (QTest::currentDataTag() == QByteArray("March")) {
            QCOMPARE_JSON(
                report->at("collections")[0],
                parse(R"({"id":1,"receipt_number":"R-1","student_name":"Asha","class_name":"Class 3",
                                    "amount":1000,"paid_amount":1000,"balance_amount":0,"payment_mode":"Cash",
                                    "status":"Paid","date":"2026-03-05"})"));
            QCOMPARE_JSON(report->at("collections")[1],
                          parse(R"({"id":2,"receipt_number":"R-2","student_name":"Ravi","admission_no":"A-9",
                                    "class_name":"Class 3","amount":"500","discount":100,"fine":20.5,
                                    "paid_amount":0,"balance_amount":400,"payment_mode":"Bank Transfer",
                                    "status":"Unpaid","date":"2026-03-31"})"));
            QCOMPARE_JSON(report->at("collections")[2]["collected_by"], Json("Office"));
        }
    }

    // The filter choices from the cached lists: names from either key, class ids as text, and the
    // departments the staff name, each once.
    void localMeta() {
        QVERIFY(f.put("academics_classes",
                      parse(R"([{"id":3,"name":"Class 3"},{"id":"4","class_name":"Class 4"}])")));
        QVERIFY(f.put("academics_sections", parse(R"([{"id":8,"name":"A","school_class":{"id":3}}])")));
        QVERIFY(f.put("academics_subjects",
                      parse(R"([{"id":12,"subject_name":"Maths","subject_code":"M1","class_id":3}])")));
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

    void metaGetter() {
        QVERIFY(store().reportsMeta()->is_object() && store().reportsMeta()->empty());
        QVERIFY(f.put("reports_meta", parse(R"({"data":{"classes":[{"id":1}]}})")));
        QCOMPARE_JSON(*store().reportsMeta(), parse(R"({"classes":[{"id":1}]})"));
        QVERIFY(f.put("reports_meta", parse(R"([1,2])")));
        QVERIFY(store().reportsMeta()->empty());
    }
};

QTEST_GUILESS_MAIN(StoreReportsTest)
#include "tst_store_reports.moc"
