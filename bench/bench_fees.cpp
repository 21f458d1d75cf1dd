// The fee collection register over 50,000 receipts: a keystroke of a typed search, a change to
// another search, and a new list handed out by the store (keys prepared again). Each figure is the
// min and median of several runs, and its ratio to a baseline measured in the same run: one plain
// pass that reads the receipt number of every record.
#include "BenchText.h"
#include "core/fees/FeeCollectionRegister.h"
#include "core/fees/FeeReceipt.h"
#include "core/json/Record.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kReceipts = 50000;
constexpr int kRuns = 9;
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
    r["fine_amount"] = i % 5 == 0 ? 50 : 0;
    r["discount_amount"] = i % 7 == 0 ? 100 : 0;
    r["paid_amount"] = std::to_string(4000 + i % 1500) + ".00";
    r["payment_mode"] = i % 2 ? "UPI" : "Cash";
    r["status"] = i % 97 == 0 ? "Cancelled" : "Paid";
    r["created_at"] = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9) + "T10:30:00";
    r["remarks"] = bench::text(30, i);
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
        QElapsedTimer clock;
        clock.start();
        run();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void print(const char* label, const Figures& f, const Figures& base, std::size_t rows) {
    std::printf("%-40s %6zu rows  min %7.2f ms  median %7.2f ms  ratio %6.2f  %s\n", label, rows, f.min,
                f.median, base.median > 0 ? f.median / base.median : 0.0,
                f.median < kTargetMs ? "(target < 50 ms: met)" : "(target < 50 ms: NOT met)");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Json list = Json::array();
    for (int i = 0; i < kReceipts; ++i)
        list.push_back(receipt(i));
    const auto records = std::make_shared<const Json>(std::move(list));
    std::printf("%d receipts; %d runs each\n", kReceipts, kRuns);

    std::size_t sink = 0;
    const Figures base = measure([] {},
                                 [&] {
                                     for (const Json& r : *records)
                                         sink += Record::text(r, {"receipt_number"}).size();
                                 });
    std::printf("%-40s %6d rows  min %7.2f ms  median %7.2f ms\n", "baseline: read every receipt number",
                kReceipts, base.min, base.median);

    FeeCollectionRegister reg;
    reg.setRecords(records);

    // A keystroke: the search grows by one letter (a narrowing pass), or the first letter is typed.
    const QString typed = QStringLiteral("rec-17657000");
    int at = 0;
    const Figures first = measure([&] { reg.setSearch(QString()); }, [&] { reg.setSearch(typed.left(1)); });
    print("keystroke: first letter", first, base, reg.rows().size());
    const Figures keystroke = measure(
        [&] {
            at = 2 + (at + 1) % (typed.size() - 2);
            reg.setSearch(typed.left(at - 1));
        },
        [&] { reg.setSearch(typed.left(at)); });
    print("keystroke: one more letter", keystroke, base, reg.rows().size());
    const Figures erase = measure([&] { reg.setSearch(QStringLiteral("rec-1765700001")); },
                                  [&] { reg.setSearch(QStringLiteral("rec-176570000")); });
    print("keystroke: a letter erased", erase, base, reg.rows().size());

    // A filter change: another search text altogether.
    int turn = 0;
    const QStringList searches = {QStringLiteral("student"), QStringLiteral("rec-1765700049"),
                                  QStringLiteral("ab"), QString()};
    const Figures change = measure([] {}, [&] { reg.setSearch(searches[turn++ % searches.size()]); });
    print("filter change: another search", change, base, reg.rows().size());

    // A new list from the store, with a search in place.
    reg.setSearch(QStringLiteral("ab"));
    const Figures fresh = measure([] {}, [&] { reg.setRecords(records); });
    print("new list: keys prepared, search applied", fresh, base, reg.rows().size());

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
