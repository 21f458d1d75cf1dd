// The fee collection register of the real fees screen over 50,000 receipts, in a window: a keystroke
// in its search box, a change to another search, and a new list from the store, each until the table
// has taken the rows. Each figure is the min and median of several runs, and its ratio to a baseline
// measured in the same run: one plain pass that reads the receipt number of every record.
#include "BenchRecords.h"
#include "BenchScreen.h"
#include "core/storage/LocalStorage.h"
#include "screens/fees/FeeCollectionsPage.h"
#include "screens/fees/FeesScreen.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <string>

namespace {

constexpr int kReceipts = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<FeesScreen> bench;
    if (!bench.setUp(QStringLiteral("fees_collections"), kReceipts, bench::feeReceipt))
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
            LocalStorage::setCachedData(QStringLiteral("fees_collections"), bench::syncedCopy(records));
        },
        [&] { page->reload(); });
    bench::print("new list: register rebuilt, search applied", fresh, base, table->rowCount(), kTargetMs);

    bench.printChecksum();
    return 0;
}
