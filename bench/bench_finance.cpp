// The income and expense pages over 50,000 entries: a keystroke of a typed search, a date range, a
// new list handed out by the store (keys prepared again), and the dashboard's sections over a view
// with 2,000 recent transactions. Each figure is the min and median of several runs, and its ratio
// to a baseline measured in the same run: one plain pass that reads the title of every entry.
#include "BenchRecords.h"
#include "BenchTiming.h"
#include "core/finance/FinanceDashboard.h"
#include "core/finance/FinanceEntry.h"
#include "core/finance/FinanceEntryIndex.h"
#include "core/json/Record.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 50000;
constexpr int kRuns = 9;
constexpr double kTargetMs = 50.0;

bench::Figures measure(const std::function<void()>& run) {
    return bench::measureCalls(kRuns, run);
}

void print(const char* label, const bench::Figures& f, const bench::Figures& base, std::size_t rows) {
    bench::print(label, f, base, static_cast<int>(rows), kTargetMs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const JsonPtr records = bench::listOf(kEntries, bench::expenseEntry);
    std::printf("%d entries; %d runs each\n", kEntries, kRuns);

    std::size_t sink = 0;
    const bench::Figures base = measure([&] {
        for (const Json& r : *records)
            sink += Record::text(r, {"title"}).size();
    });
    bench::printBaseline("baseline: read every title", kEntries, base);

    FinanceEntryIndex index;
    std::vector<std::size_t> shown;
    const bench::Figures prepare =
        measure([&] { index.setRecords(records, FinanceEntryIndex::Rows::Expense); });
    bench::print("new list: keys prepared", prepare, base, static_cast<int>(records->size()), 0);

    const QString typed = QStringLiteral("expense abc");
    int at = 0;
    const bench::Figures keystroke = measure([&] {
        at = 1 + at % typed.size();
        shown = index.select({typed.left(at), std::nullopt, std::nullopt});
        sink += std::size_t(index.total(shown));
    });
    print("keystroke: search and total", keystroke, base, shown.size());

    const bench::Figures dates = measure([&] {
        shown = index.select({QString(), QDate(2026, 3, 1), QDate(2026, 6, 30)});
        sink += std::size_t(index.total(shown));
    });
    print("date range: select and total", dates, base, shown.size());

    // The rows the table shows for the selection (every cell text).
    const bench::Figures cells = measure([&] {
        int n = 0;
        for (std::size_t i : shown)
            sink += FinanceEntry::row((*records)[i], ++n).amount.size();
    });
    print("date range: every row's cells", cells, base, shown.size());

    Json view = Json::object();
    Json recent = Json::array();
    for (int i = 0; i < 2000; ++i)
        recent.push_back(Json{{"transaction_date", "2026-04-05T10:00:00Z"},
                              {"type", i % 3 ? "income" : "Bank Deposit"},
                              {"title", bench::text(20, i)},
                              {"amount", 1000 + i}});
    view["recent_transactions"] = std::move(recent);
    const bench::Figures dashboard = measure([&] {
        sink += FinanceDashboard::cards(view).size();
        sink += FinanceDashboard::recentTransactions(view).size();
        sink += FinanceDashboard::trend(view).columns.size();
    });
    print("dashboard: cards, trend, 2000 transactions", dashboard, base, 2000);

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
