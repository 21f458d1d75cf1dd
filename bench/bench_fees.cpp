// The fee collection register over 50,000 receipts: a keystroke of a typed search, a change to
// another search, and a new list handed out by the store (keys prepared again). Each figure is the
// min and median of several runs, and its ratio to a baseline measured in the same run: one plain
// pass that reads the receipt number of every record.
#include "BenchRecords.h"
#include "BenchTiming.h"
#include "core/fees/FeeCollectionRegister.h"
#include "core/fees/FeeReceipt.h"
#include "core/json/Record.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kReceipts = 50000;
constexpr int kRuns = 9;
constexpr double kTargetMs = 50.0;

bench::Figures measure(const std::function<void()>& prepare, const std::function<void()>& run) {
    return bench::measure(kRuns, prepare, run);
}

void print(const char* label, const bench::Figures& f, const bench::Figures& base, std::size_t rows) {
    bench::print(label, f, base, static_cast<int>(rows), kTargetMs);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const JsonPtr records = bench::listOf(kReceipts, bench::feeReceipt);
    std::printf("%d receipts; %d runs each\n", kReceipts, kRuns);

    std::size_t sink = 0;
    const bench::Figures base = measure([] {},
                                        [&] {
                                            for (const Json& r : *records)
                                                sink += Record::text(r, {"receipt_number"}).size();
                                        });
    bench::printBaseline("baseline: read every receipt number", kReceipts, base);

    FeeCollectionRegister reg;
    reg.setRecords(records);

    // A keystroke: the search grows by one letter (a narrowing pass), or the first letter is typed.
    const QString typed = QStringLiteral("rec-17657000");
    int at = 0;
    const bench::Figures first =
        measure([&] { reg.setSearch(QString()); }, [&] { reg.setSearch(typed.left(1)); });
    print("keystroke: first letter", first, base, reg.rows().size());
    const bench::Figures keystroke = measure(
        [&] {
            at = 2 + (at + 1) % (typed.size() - 2);
            reg.setSearch(typed.left(at - 1));
        },
        [&] { reg.setSearch(typed.left(at)); });
    print("keystroke: one more letter", keystroke, base, reg.rows().size());
    const bench::Figures erase = measure([&] { reg.setSearch(QStringLiteral("rec-1765700001")); },
                                         [&] { reg.setSearch(QStringLiteral("rec-176570000")); });
    print("keystroke: a letter erased", erase, base, reg.rows().size());

    // A filter change: another search text altogether.
    int turn = 0;
    const QStringList searches = {QStringLiteral("student"), QStringLiteral("rec-1765700049"),
                                  QStringLiteral("ab"), QString()};
    const bench::Figures change = measure([] {}, [&] { reg.setSearch(searches[turn++ % searches.size()]); });
    print("filter change: another search", change, base, reg.rows().size());

    // A new list from the store, with a search in place.
    reg.setSearch(QStringLiteral("ab"));
    const bench::Figures fresh = measure([] {}, [&] { reg.setRecords(records); });
    print("new list: keys prepared, search applied", fresh, base, reg.rows().size());

    std::printf("(checksum %zu)\n", sink);
    return 0;
}
