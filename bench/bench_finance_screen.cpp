// The expense page of the real fees screen over 50,000 entries, in a window: a keystroke in its
// search box, a date range, and a new list from the store, each until the table has taken the rows;
// and the finance dashboard rebuilt for a new view with 2,000 recent transactions. Each figure is the
// min and median of several runs, and its ratio to a baseline measured in the same run: one plain
// pass that reads the title of every entry.
#include "BenchText.h"
#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "screens/fees/FeesScreen.h"
#include "screens/fees/finance/FinanceDashboardPage.h"
#include "screens/fees/finance/FinanceEntriesPage.h"
#include "support/SignedInStore.h"
#include "widgets/AppErpTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 50000;
constexpr int kTransactions = 2000;
constexpr int kRuns = 7;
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

struct Figures {
    double min = 0;
    double median = 0;
};

Figures measure(const std::function<void()>& prepare, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        run();
        QApplication::processEvents();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

// `target`: the figure is held to the 50 ms target (a keystroke or a filter change); otherwise it
// is work done once per new list from the store.
void print(const char* label, const Figures& f, const Figures& base, int rows, bool target = true) {
    std::printf("%-44s %6d rows  min %7.2f ms  median %7.2f ms  ratio %6.2f  %s\n", label, rows, f.min,
                f.median, base.median > 0 ? f.median / base.median : 0.0,
                !target                ? "(once per new list)"
                : f.median < kTargetMs ? "(target < 50 ms: met)"
                                       : "(target < 50 ms: NOT met)");
}

// Types into the search box as a user does (the page follows the edits, not programmatic text).
void type(QLineEdit* box, const QString& text) {
    box->setText(text);
    Q_EMIT box->textEdited(text);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SignedInStore signedIn;
    if (!signedIn.setUp()) {
        std::printf("the test environment did not come up\n");
        return 1;
    }
    Json list = Json::array();
    for (int i = 0; i < kEntries; ++i)
        list.push_back(entry(i));
    const auto records = std::make_shared<const Json>(std::move(list));
    LocalStorage::setCachedData(QStringLiteral("finance_expenses"), records);

    FeesScreen screen(signedIn.context(), QStringLiteral("expense"));
    screen.resize(1440, 900);
    screen.show();
    QApplication::processEvents();
    auto* page = qobject_cast<FinanceEntriesPage*>(screen.currentPage());
    AppErpTable* table = page->entriesTable();
    QLineEdit* search = page->searchBox();
    std::printf("%d entries; %d runs each; window 1440 x 900\n", kEntries, kRuns);

    std::size_t sink = 0;
    const Figures base = measure([] {},
                                 [&] {
                                     for (const Json& r : *records)
                                         sink += Record::text(r, {"title"}).size();
                                 });
    std::printf("%-44s %6d rows  min %7.2f ms  median %7.2f ms\n", "baseline: read every entry title",
                kEntries, base.min, base.median);

    const QString typed = QStringLiteral("expense ab");
    int at = 1;
    const Figures keystroke = measure(
        [&] {
            at = 1 + at % (typed.size() - 1);
            type(search, typed.left(at - 1));
        },
        [&] { type(search, typed.left(at)); });
    print("keystroke in the search box", keystroke, base, table->rowCount());

    type(search, QString());
    int turn = 0;
    const Figures dates = measure([&] { screen.state().expenseDateFrom = QDate(2026, 1 + turn % 6, 1); },
                                  [&] {
                                      screen.state().expenseDateTo = QDate(2026, 7 + turn++ % 6, 28);
                                      page->reload();
                                  });
    print("date range changed", dates, base, table->rowCount());

    const Figures fresh = measure(
        [&] {
            // A new list handed out by the store (an equal copy, so the keys are prepared again).
            LocalStorage::setCachedData(QStringLiteral("finance_expenses"),
                                        std::make_shared<const Json>(*records));
        },
        [&] { page->reload(); });
    print("new list: keys prepared, filters applied", fresh, base, table->rowCount(), false);

    screen.navigateTo(QStringLiteral("finance_dashboard"));
    QApplication::processEvents();
    auto* dashboard = qobject_cast<FinanceDashboardPage*>(screen.currentPage());
    int salt = 0;
    const Figures rebuilt =
        measure([&] { LocalStorage::setCachedData(QStringLiteral("finance_dashboard"), view(++salt)); },
                [&] { dashboard->reload(); });
    print("dashboard rebuilt for a new view", rebuilt, base, kTransactions);

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
