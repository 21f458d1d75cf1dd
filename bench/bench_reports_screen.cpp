// The fee collection report of the real reports screen over 50,000 rows, in a window: showing its
// page, a keystroke in its search box and a new report handed to the page, each until the table has
// taken the rows (a new report prepares its search keys once); and the same keystroke on a student directory
// of 50,000 rows. Then the fee report the store builds on a worker from 50,000 cached receipts when
// the server gives none, without and with 20 receipts taken here (their day, class and status
// looked up over 50,000 cached students), the reading of its lists that stays on the screen's
// thread, and the student report the store builds on a worker from the cached students. Each figure is the
// min and median of several runs, and its ratio to a baseline measured in the same run: one plain pass that
// reads the student name of every row.
#include "BenchRecords.h"
#include "BenchScreen.h"
#include "BenchText.h"
#include "core/storage/CacheKeys.h"
#include "providers/school_data/ReportsStore.h"
#include "screens/reports/FeeReportPage.h"
#include "screens/reports/ReportsScreen.h"
#include "screens/reports/StudentReportPage.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <string>

namespace {

constexpr int kRows = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

// One row of a fee collection report as the server sends it.
Json feeRow(int i) {
    return Json{{"id", i + 1},
                {"receipt_number", "REC-" + std::to_string(1765700000000LL + i)},
                {"student_name", "Student " + bench::text(14, i)},
                {"admission_no", "ADM-" + std::to_string(10000 + i)},
                {"class_name", "Class " + std::to_string(1 + i % 12)},
                {"amount", 5000 + i % 900},
                {"discount", i % 7 == 0 ? 100 : 0},
                {"fine", i % 5 == 0 ? 50 : 0},
                {"paid_amount", 4000 + i % 1500},
                {"balance_amount", i % 3 == 0 ? 250.5 : 0.0},
                {"payment_mode", i % 2 ? "UPI" : "Cash"},
                {"status", i % 9 == 0 ? "Partial" : "Paid"},
                {"collected_by", "Office " + std::to_string(i % 4)},
                {"date", "2026-03-1" + std::to_string(i % 9)},
                {"time", "10:30"}};
}

// One row of a student directory report.
Json studentRow(int i) {
    return Json{{"id", i + 1},
                {"name", "Student " + bench::text(14, i)},
                {"admission_number", "ADM-" + std::to_string(10000 + i)},
                {"roll_number", i % 60 + 1},
                {"class_name", "Class " + std::to_string(1 + i % 12)},
                {"section_name", i % 2 ? "A" : "B"},
                {"father_name", "Father " + bench::text(10, i + 1)},
                {"mobile_number", std::to_string(9000000000LL + i)},
                {"gender", i % 2 ? "Male" : "Female"},
                {"status", "Active"}};
}

JsonPtr summary() {
    return std::make_shared<const Json>(Json{{"total_due", 1.0e8},
                                             {"total_paid", 9.0e7},
                                             {"total_discount", 1000},
                                             {"total_fine", 500},
                                             {"total_balance", 1.0e7}});
}

// Types into the search box as a user does (the page follows the edits).
void type(QLineEdit* box, const QString& text) {
    box->setText(text);
    Q_EMIT box->textEdited(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<ReportsScreen> bench;
    if (!bench.setUp(QStringLiteral("reports_bench_rows"), kRows, feeRow))
        return 1;
    const JsonPtr rows = bench.records();
    ReportsScreen& screen = bench.open(QStringLiteral("hub"));
    ReportsState& state = screen.state();
    state.feeResult = {rows, summary(), QString(), true};
    state.studentResult = {bench::listOf(kRows, studentRow), std::make_shared<const Json>(Json::object()),
                           QString(), true};
    std::printf("%d report rows; %d runs each; window 1440 x 900\n", kRows, kRuns);
    const bench::Figures base = bench.baseline(kRuns, "student_name", "baseline: read every student name");

    // The first showing builds the page and prepares the rows' search keys.
    screen.showSubpage(QStringLiteral("fees"));
    QApplication::processEvents();
    auto* page = qobject_cast<FeeReportPage*>(screen.currentPage());
    AppErpTable* table = page->table();
    const bench::Figures shown = bench::measure(
        kRuns, [&] { screen.showSubpage(QStringLiteral("hub")); },
        [&] { screen.showSubpage(QStringLiteral("fees")); });
    bench::print("fee report page shown again", shown, base, table->rowCount(), kTargetMs);

    QLineEdit* search = table->searchBox();
    const QString typed = QStringLiteral("student ab");
    int at = 1;
    const bench::Figures keystroke = bench::measure(
        kRuns,
        [&] {
            at = 1 + at % (typed.size() - 1);
            type(search, typed.left(at - 1));
        },
        [&] { type(search, typed.left(at)); });
    bench::print("keystroke in the fee report's search", keystroke, base, table->rowCount(), kTargetMs);

    type(search, QString());
    const bench::Figures fresh = bench::measure(
        kRuns,
        [&] {
            // A new report of the same rows (an equal copy, so the rows are taken again).
            state.feeResult.rows = std::make_shared<const Json>(*rows);
        },
        [&] { page->reload(); });
    bench::print("new fee report: search keys prepared", fresh, base, table->rowCount(), 0);

    screen.showSubpage(QStringLiteral("students"));
    QApplication::processEvents();
    auto* students = qobject_cast<StudentReportPage*>(screen.currentPage());
    QLineEdit* studentSearch = students->table()->searchBox();
    at = 1;
    const bench::Figures studentKey = bench::measure(
        kRuns,
        [&] {
            at = 1 + at % (typed.size() - 1);
            type(studentSearch, typed.left(at - 1));
        },
        [&] { type(studentSearch, typed.left(at)); });
    bench::print("keystroke in the student directory's search", studentKey, base,
                 students->table()->rowCount(), kTargetMs);

    // The report built here: the cached receipts of a whole school, then 20 more taken here (no
    // day, class or status of the server's yet) for students of the cached list.
    Json receipts = *bench::listOf(kRows, bench::feeReceipt);
    LocalStorage::setCachedData(CacheKeys::feeCollections, receipts);
    LocalStorage::setCachedData(CacheKeys::studentsList, *bench::listOf(kRows, [](int i) {
                                    return Json{{"id", i + 1},
                                                {"name", "Student " + bench::text(14, i)},
                                                {"admission_number", "ADM-" + std::to_string(10000 + i)},
                                                {"class_id", 1 + i % 12},
                                                {"class_name", "Class " + std::to_string(1 + i % 12)}};
                                }));
    const ReportsStore& reports = bench.context().data.reports();
    const ReportsStore::FeeFilters all{};
    std::size_t built = 0;
    const bench::Figures local = bench::measure(
        kRuns, [] {}, [&] { built = reports.localFeeReport(all)->at("collections").size(); });
    bench::print("fee report built here (on a worker)", local, base, static_cast<int>(built), 0);
    for (int i = 0; i < 20; ++i)
        receipts.insert(receipts.begin(), Json{{"id", "loc_" + std::to_string(1765700000000LL + i)},
                                               {"student_id", 1 + i * 2400},
                                               {"amount", 500.0},
                                               {"paid_amount", 500.0},
                                               {"balance_amount", 0.0},
                                               {"payment_mode", "Cash"},
                                               {"is_offline_pending", true}});
    LocalStorage::setCachedData(CacheKeys::feeCollections, receipts);
    const bench::Figures waiting = bench::measure(
        kRuns, [] {}, [&] { built = reports.localFeeReport(all)->at("collections").size(); });
    bench::print("fee report built here, 20 receipts taken here", waiting, base, static_cast<int>(built), 0);
    // What the screen's thread does of it: the lists read; the report itself is built on a worker.
    const bench::Figures read = bench::measure(
        kRuns, [] {}, [&] { built = reports.feeReportLists().receipts->size(); });
    bench::print("fee report lists read on the screen's thread", read, base, static_cast<int>(built),
                 kTargetMs);

    const bench::Figures studentsHere = bench::measure(
        kRuns, [] {},
        [&] { built = reports.localStudentReport(ReportsStore::StudentFilters{})->at("students").size(); });
    bench::print("student report built here (on a worker)", studentsHere, base, static_cast<int>(built), 0);

    bench.printChecksum();
    return 0;
}
