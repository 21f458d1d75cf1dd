// The expense page of the real fees screen over 50,000 entries, in a window: a keystroke in its
// search box, a date range, and a new list from the store, each until the table has taken the rows;
// and the finance dashboard rebuilt for a new view with 2,000 recent transactions. Each figure is the
// min and median of several runs, and its ratio to a baseline measured in the same run: one plain
// pass that reads the title of every entry.
#include "BenchRecords.h"
#include "BenchScreen.h"
#include "core/storage/LocalStorage.h"
#include "screens/fees/FeesScreen.h"
#include "screens/fees/finance/FinanceDashboardPage.h"
#include "screens/fees/finance/FinanceEntriesPage.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <string>

namespace {

constexpr int kEntries = 50000;
constexpr int kTransactions = 2000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

Json view(int salt) {
    Json v = Json::object();
    v["total_income"] = 1500000.5 + salt;
    v["total_expenses"] = 900000.25;
    v["net_balance"] = 600000.25 + salt;
    v["bank_accounts"] = Json::array();
    for (int i = 0; i < 12; ++i)
        v["bank_accounts"].push_back(Json{{"account_holder_name", "Account " + std::to_string(i)},
                                          {"account_number", std::to_string(1000000000LL + i)},
                                          {"current_balance", 10000 * i}});
    v["income_by_category"] = Json::array();
    for (int i = 0; i < 11; ++i)
        v["income_by_category"].push_back(Json{{"category_name", "Category " + std::to_string(i)},
                                               {"total_amount", 1000 * (i + 1)},
                                               {"percentage", 9.09}});
    v["trend_months"] = Json::array();
    v["trend_income"] = Json::array();
    for (int i = 0; i < 12; ++i) {
        v["trend_months"].push_back("M" + std::to_string(i + 1));
        v["trend_income"].push_back(1000 * (i + 1));
    }
    v["recent_transactions"] = Json::array();
    for (int i = 0; i < kTransactions; ++i)
        v["recent_transactions"].push_back(Json{{"transaction_date", "2026-04-05"},
                                                {"type", i % 2 ? "income" : "expense"},
                                                {"title", "Transaction " + bench::text(12, i)},
                                                {"amount", 100 + i}});
    return v;
}

// Types into the search box as a user does (the page follows the edits, not programmatic text).
void type(QLineEdit* box, const QString& text) {
    box->setText(text);
    Q_EMIT box->textEdited(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<FeesScreen> bench;
    if (!bench.setUp(QStringLiteral("finance_expenses"), kEntries, bench::expenseEntry))
        return 1;
    const JsonPtr records = bench.records();
    FeesScreen& screen = bench.open(QStringLiteral("expense"));
    auto* page = qobject_cast<FinanceEntriesPage*>(screen.currentPage());
    AppErpTable* table = page->entriesTable();
    QLineEdit* search = page->searchBox();
    std::printf("%d entries; %d runs each; window 1440 x 900\n", kEntries, kRuns);
    const bench::Figures base = bench.baseline(kRuns, "title", "baseline: read every entry title");

    const QString typed = QStringLiteral("expense ab");
    int at = 1;
    const bench::Figures keystroke = bench::measure(
        kRuns,
        [&] {
            at = 1 + at % (typed.size() - 1);
            type(search, typed.left(at - 1));
        },
        [&] { type(search, typed.left(at)); });
    bench::print("keystroke in the search box", keystroke, base, table->rowCount(), kTargetMs);

    type(search, QString());
    int turn = 0;
    const bench::Figures dates = bench::measure(
        kRuns, [&] { screen.state().expenseDateFrom = QDate(2026, 1 + turn % 6, 1); },
        [&] {
            screen.state().expenseDateTo = QDate(2026, 7 + turn++ % 6, 28);
            page->reload();
        });
    bench::print("date range changed", dates, base, table->rowCount(), kTargetMs);

    const bench::Figures fresh = bench::measure(
        kRuns,
        [&] {
            // A new list handed out by the store (an equal copy, so the keys are prepared again).
            LocalStorage::setCachedData(QStringLiteral("finance_expenses"), bench::syncedCopy(records));
        },
        [&] { page->reload(); });
    bench::print("new list: keys prepared, filters applied", fresh, base, table->rowCount(), 0);

    screen.navigateTo(QStringLiteral("finance_dashboard"));
    QApplication::processEvents();
    auto* dashboard = qobject_cast<FinanceDashboardPage*>(screen.currentPage());
    int salt = 0;
    const bench::Figures rebuilt = bench::measure(
        kRuns, [&] { LocalStorage::setCachedData(QStringLiteral("finance_dashboard"), view(++salt)); },
        [&] { dashboard->reload(); });
    bench::print("dashboard rebuilt for a new view", rebuilt, base, kTransactions, kTargetMs);

    bench.printChecksum();
    return 0;
}
