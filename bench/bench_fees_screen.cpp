// The fee collection register of the real fees screen over 50,000 receipts, in a window: a keystroke
// in its search box, a change to another search, and a new list from the store, each until the table
// has taken the rows. Each figure is the min and median of several runs, and its ratio to a baseline
// measured in the same run: one plain pass that reads the receipt number of every record.
#include "BenchText.h"
#include "core/json/Record.h"
#include "core/storage/LocalStorage.h"
#include "screens/fees/FeeCollectionsPage.h"
#include "screens/fees/FeesScreen.h"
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

void print(const char* label, const Figures& f, const Figures& base, int rows) {
    std::printf("%-44s %6d rows  min %7.2f ms  median %7.2f ms  ratio %6.2f  %s\n", label, rows, f.min,
                f.median, base.median > 0 ? f.median / base.median : 0.0,
                f.median < kTargetMs ? "(target < 50 ms: met)" : "(target < 50 ms: NOT met)");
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
    for (int i = 0; i < kReceipts; ++i)
        list.push_back(receipt(i));
    const auto records = std::make_shared<const Json>(std::move(list));
    LocalStorage::setCachedData(QStringLiteral("fees_collections"), records);

    FeesScreen screen(signedIn.context(), QStringLiteral("collections"));
    screen.resize(1440, 900);
    screen.show();
    QApplication::processEvents();
    auto* page = qobject_cast<FeeCollectionsPage*>(screen.currentPage());
    AppErpTable* table = page->table();
    QLineEdit* search = table->searchBox();
    std::printf("%d receipts; %d runs each; window 1440 x 900\n", kReceipts, kRuns);

    std::size_t sink = 0;
    const Figures base = measure([] {},
                                 [&] {
                                     for (const Json& r : *records)
                                         sink += Record::text(r, {"receipt_number"}).size();
                                 });
    std::printf("%-44s %6d rows  min %7.2f ms  median %7.2f ms\n", "baseline: read every receipt number",
                kReceipts, base.min, base.median);

    const QString typed = QStringLiteral("rec-17657000");
    int at = 1;
    const Figures keystroke = measure(
        [&] {
            at = 1 + at % (typed.size() - 1);
            search->setText(typed.left(at - 1));
        },
        [&] { search->setText(typed.left(at)); });
    print("keystroke in the search box", keystroke, base, table->rowCount());

    int turn = 0;
    const QStringList searches = {QStringLiteral("student"), QStringLiteral("rec-1765700049"),
                                  QStringLiteral("ab"), QString()};
    const Figures change = measure([] {}, [&] { search->setText(searches[turn++ % searches.size()]); });
    print("filter change: another search", change, base, table->rowCount());

    search->setText(QStringLiteral("ab"));
    const Figures fresh = measure(
        [&] {
            // A new list handed out by the store (an equal copy, so the keys are prepared again).
            LocalStorage::setCachedData(QStringLiteral("fees_collections"),
                                        std::make_shared<const Json>(*records));
        },
        [&] { page->reload(); });
    print("new list: register rebuilt, search applied", fresh, base, table->rowCount());

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
