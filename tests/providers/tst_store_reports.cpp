#include "providers/school_data/ReportsStore.h"
#include "tst_store_modules_fixture.h"

#include <QTest>

using namespace store_test;

using Students = ReportsStore::StudentFilters;
using Fees = ReportsStore::FeeFilters;
using Salary = ReportsStore::SalaryFilters;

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
        f.server().on("GET", "/reports/generate",
                      ScriptedResponse::json(200, Json{{"data", Json{{"students", Json::array({1})}}}}));
        QVERIFY(QCoro::waitFor(report("students")).result.isDone());
        f.cutNetwork();
        const StoreView other = QCoro::waitFor(report("students, all"));
        QVERIFY(other.result.isRefused());
        QVERIFY(!other.view);
        QCOMPARE_JSON(*QCoro::waitFor(report("students")).view, (Json{{"students", Json::array({1})}}));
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
