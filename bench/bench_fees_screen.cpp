// The fee collection register of the real fees screen over 50,000 receipts, in a window: a keystroke
// in its search box, a change to another search, and a new list from the store, each until the table
// has taken the rows. Each figure is the min and median of several runs, and its ratio to a baseline
// measured in the same run: one plain pass that reads the receipt number of every record.
#include "BenchScreen.h"
#include "BenchText.h"
#include "core/storage/LocalStorage.h"
#include "screens/fees/FeeCollectionsPage.h"
#include "screens/fees/FeesScreen.h"
#include "widgets/AppErpTable.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <string>

namespace {

constexpr int kReceipts = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

Json receipt(int i) {
    Json r = Json::object();
    r["id"] = i + 1;
    r["receipt_number"] = "REC-" + std::to_string(1765700000000LL + i) + "-" + std::to_string(i % 7 + 1);
    if (i % 3 == 0)
        r["student_name"] = "Student " + bench::text(14, i);
    else
        r["student"] = Json{{"first_name", bench::text(8, i)},
                            {"last_name", bench::text(9, i + 3)},
                            {"admission_number", "ADM-" + std::to_string(10000 + i)}};
    r["school_class"] = Json{{"name", "Class " + std::to_string(1 + i % 12)}};
    r["due_amount"] = 5000 + i % 900;
    r["paid_amount"] = std::to_string(4000 + i % 1500) + ".00";
    r["payment_mode"] = i % 2 ? "UPI" : "Cash";
    r["created_at"] = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9) + "T10:30:00";
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<FeesScreen> bench;
    if (!bench.setUp(QStringLiteral("fees_collections"), kReceipts, receipt))
        return 1;
    const JsonPtr records = bench.records();
    FeesScreen& screen = bench.open(QStringLiteral("collections"));
    auto* page = qobject_cast<FeeCollectionsPage*>(screen.currentPage());
    AppErpTable* table = page->table();
    QLineEdit* search = table->searchBox();
    std::printf("%d receipts; %d runs each; window 1440 x 900\n", kReceipts, kRuns);
    const bench::Figures base =
        bench.baseline(kRuns, "receipt_number", "baseline: read every receipt number");

    const QString typed = QStringLiteral("rec-17657000");
    int at = 1;
    const bench::Figures keystroke = bench::measure(
        kRuns,
        [&] {
            at = 1 + at % (typed.size() - 1);
            search->setText(typed.left(at - 1));
        },
        [&] { search->setText(typed.left(at)); });
    bench::print("keystroke in the search box", keystroke, base, table->rowCount(), kTargetMs);

    int turn = 0;
    const QStringList searches = {QStringLiteral("student"), QStringLiteral("rec-1765700049"),
                                  QStringLiteral("ab"), QString()};
    const bench::Figures change = bench::measure(
        kRuns, [] {}, [&] { search->setText(searches[turn++ % searches.size()]); });
    bench::print("filter change: another search", change, base, table->rowCount(), kTargetMs);

    search->setText(QStringLiteral("ab"));
    const bench::Figures fresh = bench::measure(
        kRuns,
        [&] {
            // A new list handed out by the store (an equal copy, so the keys are prepared again).
            LocalStorage::setCachedData(QStringLiteral("fees_collections"),
                                        std::make_shared<const Json>(*records));
        },
        [&] { page->reload(); });
    bench::print("new list: register rebuilt, search applied", fresh, base, table->rowCount(), kTargetMs);

    bench.printChecksum();
    return 0;
}
