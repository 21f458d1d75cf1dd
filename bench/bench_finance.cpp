// The income and expense pages over 50,000 entries: a keystroke of a typed search, a date range, a
// new list handed out by the store (keys prepared again), and the dashboard's sections over a view
// with 2,000 recent transactions. Each figure is the min and median of several runs, and its ratio
// to a baseline measured in the same run: one plain pass that reads the title of every entry.
#include "BenchText.h"
#include "core/finance/FinanceDashboard.h"
#include "core/finance/FinanceEntry.h"
#include "core/finance/FinanceEntryIndex.h"
#include "core/json/Record.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 50000;
constexpr int kRuns = 9;
constexpr double kTargetMs = 50.0;

Json entry(int i) {
    Json r = Json::object();
    r["id"] = i + 1;
    r["expense_category_id"] = 1 + i % 8;
    r["title"] = "Expense " + bench::text(18, i);
    r["amount"] = i % 3 ? Json(1200.5 + i % 700) : Json(std::to_string(900 + i % 300) + ".25");
    r["transaction_date"] = "2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12) + "-1" +
                            std::to_string(i % 9) + (i % 4 ? "" : "T10:30:00Z");
    r["payment_mode"] = i % 2 ? "UPI" : "Cash";
    r["reference_number"] = "CHQ-" + std::to_string(100000 + i);
    r["category_name"] = "Category " + bench::text(6, i % 8);
    r["recorded_by_name"] = "Staff " + bench::text(8, i % 40);
    return r;
}

struct Figures {
    double min = 0;
    double median = 0;
};

Figures measure(const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        run();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void print(const char* label, const Figures& f, const Figures& base, std::size_t rows) {
    std::printf("%-44s %6zu rows  min %7.2f ms  median %7.2f ms  ratio %6.2f  %s\n", label, rows, f.min,
                f.median, base.median > 0 ? f.median / base.median : 0.0,
                f.median < kTargetMs ? "(target < 50 ms: met)" : "(target < 50 ms: NOT met)");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Json list = Json::array();
    for (int i = 0; i < kEntries; ++i)
        list.push_back(entry(i));
    const auto records = std::make_shared<const Json>(std::move(list));
    std::printf("%d entries; %d runs each\n", kEntries, kRuns);

    std::size_t sink = 0;
    const Figures base = measure([&] {
        for (const Json& r : *records)
            sink += Record::text(r, {"title"}).size();
    });
    std::printf("%-44s %6d rows  min %7.2f ms  median %7.2f ms\n", "baseline: read every title", kEntries,
                base.min, base.median);

    FinanceEntryIndex index;
    std::vector<std::size_t> shown;
    const Figures prepare = measure([&] { index.setRecords(records, FinanceEntryIndex::Rows::Expense); });
    std::printf("%-44s %6zu rows  min %7.2f ms  median %7.2f ms  ratio %6.2f  (once per new list)\n",
                "new list: keys prepared", records->size(), prepare.min, prepare.median,
                base.median > 0 ? prepare.median / base.median : 0.0);

    const QString typed = QStringLiteral("expense abc");
    int at = 0;
    const Figures keystroke = measure([&] {
        at = 1 + at % typed.size();
        shown = index.select({typed.left(at), std::nullopt, std::nullopt});
        sink += std::size_t(index.total(shown));
    });
    print("keystroke: search and total", keystroke, base, shown.size());

    const Figures dates = measure([&] {
        shown = index.select({QString(), QDate(2026, 3, 1), QDate(2026, 6, 30)});
        sink += std::size_t(index.total(shown));
    });
    print("date range: select and total", dates, base, shown.size());

    // The rows the table shows for the selection (every cell text).
    const Figures cells = measure([&] {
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
    const Figures dashboard = measure([&] {
        sink += FinanceDashboard::cards(view).size();
        sink += FinanceDashboard::recentTransactions(view).size();
        sink += FinanceDashboard::trend(view).columns.size();
    });
    print("dashboard: cards, trend, 2000 transactions", dashboard, base, 2000);

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
