#include "core/json/Json.h"
#include "core/storage/ListChanges.h"
#include "core/utils/PreparedList.h"
#include "core/utils/PreparedValue.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using Policy = PreparedPolicy;
using Steps = std::vector<std::vector<std::size_t>>;
Q_DECLARE_METATYPE(Policy)
Q_DECLARE_METATYPE(Steps)

namespace {

const int kBig = int(kPreparedOffThreadFrom) * 3 + 17;

// The numbers first, first + 1, ...; a held list starts with a record whose value waits at the gate.
JsonPtr numbers(int count, int first = 0, bool held = false) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(held && i == 0 ? Json{{"hold", true}} : Json(first + i));
    return std::make_shared<const Json>(std::move(list));
}

int twice(const Json& element) {
    return element.is_number_integer() ? element.get<int>() * 2 : -1;
}

std::vector<int> expected(const JsonPtr& list) {
    std::vector<int> values;
    for (const Json& element : *list)
        values.push_back(twice(element));
    return values;
}

// Counts the values made; a held element waits until the gate opens or its patience runs out.
struct Probe {
    std::atomic_int calls{0};
    std::atomic_int arrived{0};
    QSemaphore gate;
    std::chrono::milliseconds patience{20000};
    int ready = 0;

    PreparedList<int> list(Policy policy) {
        PreparedList<int> made(
            [this](const Json& element) {
                ++calls;
                if (element.is_object()) {
                    ++arrived;
                    gate.tryAcquire(1, int(patience.count()));
                }
                return twice(element);
            },
            policy);
        made.setOnReady([this] { ++ready; });
        return made;
    }
};

// Adds a row of each policy.
// Lets every preparation still running end and hands over what they posted: whatever a list
// would still do has been done when it returns.
void drainPreparations() {
    preparationPool()->waitForDone();
    Waits::turn();
}

void addPolicies(const QByteArray& name, const std::function<void(const QByteArray&, Policy)>& add) {
    add(QByteArray(name + ", waiting"), Policy::wait);
    add(QByteArray(name + ", swapping"), Policy::swapWhenReady);
}

} // namespace

class PreparedListTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A short list's work runs at once on the asking thread; a long one's on the preparation threads.
    void workRunsWhereItsSizeSays_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("offThread");
        QTest::newRow("short") << int(kPreparedOffThreadFrom) - 1 << false;
        QTest::newRow("long") << int(kPreparedOffThreadFrom) << true;
    }
    void workRunsWhereItsSizeSays() {
        QFETCH(int, size);
        QFETCH(bool, offThread);
        QThread* ranOn = nullptr;
        QFuture<void> work =
            runPreparedFor(std::size_t(size), [&ranOn] { ranOn = QThread::currentThread(); });
        if (!offThread)
            QVERIFY(work.isFinished());
        work.waitForFinished();
        QCOMPARE(ranOn != QThread::currentThread(), offThread);
    }

    // Every element has its value, in list order. A short list is prepared at once and tells
    // nobody; a long one on workers: waiting, the list is taken at once and values() waits;
    // swapping, the list before stays until the values are made. The same list again makes nothing.
    void valuesOfEachList_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<bool>("offThread");
        for (const auto& [name, size] :
             std::vector<std::pair<const char*, int>>{{"empty", 0},
                                                      {"short", 10},
                                                      {"just short", int(kPreparedOffThreadFrom) - 1},
                                                      {"long from here", int(kPreparedOffThreadFrom)},
                                                      {"long, uneven slices", kBig}})
            addPolicies(name, [&](const QByteArray& row, Policy policy) {
                QTest::newRow(row.constData()) << size << policy << (size >= int(kPreparedOffThreadFrom));
            });
    }
    void valuesOfEachList() {
        QFETCH(int, size);
        QFETCH(Policy, policy);
        QFETCH(bool, offThread);
        Probe probe;
        PreparedList<int> values = probe.list(policy);
        const JsonPtr before = numbers(3, 500);
        QVERIFY(values.prepare(before));
        const JsonPtr list = numbers(size, 7);
        QVERIFY(values.prepare(list));
        if (offThread && policy == Policy::swapWhenReady) {
            QCOMPARE(values.list(), before);
            QCOMPARE(values.values(), expected(before));
            QTRY_COMPARE(probe.ready, 1);
        }
        QCOMPARE(values.list(), list);
        QCOMPARE(values.values(), expected(list));
        QVERIFY(values.isReady());
        QTRY_COMPARE(probe.ready, offThread ? 1 : 0);
        const int calls = probe.calls;
        QCOMPARE(calls, 3 + size);
        QVERIFY(!values.prepare(list));
        drainPreparations();
        QCOMPARE(probe.calls.load(), calls);
        QCOMPARE(probe.ready, offThread ? 1 : 0);
    }

    // A list the store made from the one held by replacing a few records has only those values
    // made again, at once, through one noted change or several; a list not noted as such (or one
    // noted from another list) is prepared whole.
    void changedRecordsAlone_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<bool>("noted");
        for (const int size : {50, kBig}) {
            const QByteArray at = size == 50 ? "short" : "long";
            addPolicies(QByteArray(at + ", one record"), [&](const QByteArray& row, Policy policy) {
                QTest::newRow(row.constData()) << size << policy << Steps{{4}} << true;
            });
            addPolicies(QByteArray(at + ", two changes"), [&](const QByteArray& row, Policy policy) {
                QTest::newRow(row.constData()) << size << policy << Steps{{1, 9}, {9, 30}} << true;
            });
            addPolicies(QByteArray(at + ", not noted"), [&](const QByteArray& row, Policy policy) {
                QTest::newRow(row.constData()) << size << policy << Steps{{4}} << false;
            });
        }
    }
    void changedRecordsAlone() {
        QFETCH(int, size);
        QFETCH(Policy, policy);
        QFETCH(Steps, steps);
        QFETCH(bool, noted);
        Probe probe;
        PreparedList<int> values = probe.list(policy);
        JsonPtr list = numbers(size);
        values.prepare(list);
        QTRY_VERIFY(values.isReady());
        QCOMPARE(values.list(), list);
        std::vector<std::size_t> changed;
        for (const std::vector<std::size_t>& positions : std::as_const(steps)) {
            Json next = *list;
            for (const std::size_t position : positions)
                next[position] = 1000 + int(position);
            JsonPtr after = std::make_shared<const Json>(std::move(next));
            if (noted)
                ListChanges::note(list, after, positions);
            list = after;
            changed.insert(changed.end(), positions.begin(), positions.end());
        }
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        const int calls = probe.calls;
        QVERIFY(values.prepare(list));
        if (noted) {
            QVERIFY(values.isReady());
            QCOMPARE(values.list(), list);
            QCOMPARE(probe.calls - calls, int(changed.size()));
        }
        QTRY_COMPARE(values.list(), list);
        QCOMPARE(values.values(), expected(list));
        QCOMPARE(probe.calls - calls, noted ? int(changed.size()) : size);
    }

    // Lists given one after another while a long one is prepared: the list given last is the one
    // held (and told once when prepared on workers), the earlier one's values never show and it is
    // let go. So too when the long one is the first list given (nothing held yet).
    void lastListGivenWins_data() {
        QTest::addColumn<int>("laterSize");
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<bool>("backToTheHeldList");
        QTest::addColumn<bool>("heldBefore");
        for (const bool heldBefore : {true, false}) {
            const QByteArray after = heldBefore ? "" : ", nothing held before";
            addPolicies("a later long list" + after, [&](const QByteArray& row, Policy policy) {
                QTest::newRow(row.constData()) << kBig << policy << false << heldBefore;
            });
            addPolicies("a later short list" + after, [&](const QByteArray& row, Policy policy) {
                QTest::newRow(row.constData()) << 5 << policy << false << heldBefore;
            });
        }
        addPolicies("the held list again", [](const QByteArray& row, Policy policy) {
            QTest::newRow(row.constData()) << 0 << policy << true << true;
        });
    }
    void lastListGivenWins() {
        QFETCH(int, laterSize);
        QFETCH(Policy, policy);
        QFETCH(bool, backToTheHeldList);
        QFETCH(bool, heldBefore);
        Probe probe;
        PreparedList<int> values = probe.list(policy);
        const JsonPtr held = numbers(2, 300);
        if (heldBefore)
            values.prepare(held);
        JsonPtr earlier = numbers(kBig, 100, true);
        QVERIFY(values.prepare(earlier));
        QVERIFY(!values.isReady());
        QTRY_COMPARE(probe.arrived.load(), 1);
        const JsonPtr later = backToTheHeldList ? held : numbers(laterSize, 9);
        probe.gate.release();
        QVERIFY(values.prepare(later));
        QTRY_VERIFY(values.isReady());
        QCOMPARE(values.list(), later);
        QCOMPARE(values.values(), expected(later));
        QTRY_COMPARE(earlier.use_count(), 1L);
        drainPreparations();
        QCOMPARE(probe.ready, laterSize >= int(kPreparedOffThreadFrom) ? 1 : 0);
        QCOMPARE(values.list(), later);
    }

    // Cleared, replaced by another or gone while a long list is prepared: no value is made any
    // more once that returned, nobody is told and the list is let go.
    void stoppedPreparationMakesNothingMore_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<Policy>("policy");
        addPolicies("cleared", [](const QByteArray& row, Policy policy) {
            QTest::newRow(row.constData()) << 0 << policy;
        });
        addPolicies("assigned", [](const QByteArray& row, Policy policy) {
            QTest::newRow(row.constData()) << 1 << policy;
        });
        addPolicies("destroyed", [](const QByteArray& row, Policy policy) {
            QTest::newRow(row.constData()) << 2 << policy;
        });
    }
    void stoppedPreparationMakesNothingMore() {
        QFETCH(int, how);
        QFETCH(Policy, policy);
        Probe probe;
        probe.patience = std::chrono::milliseconds(300); // nobody opens the gate
        auto values = std::make_unique<PreparedList<int>>(probe.list(policy));
        JsonPtr list = numbers(kBig, 0, true);
        values->prepare(list);
        QTRY_COMPARE(probe.arrived.load(), 1);
        if (how == 0)
            values->clear();
        else if (how == 1)
            *values = PreparedList<int>(&twice, policy);
        else
            values.reset();
        const int calls = probe.calls;
        QVERIFY(calls < kBig);
        QTRY_COMPARE(list.use_count(), 1L);
        drainPreparations();
        QCOMPARE(probe.calls.load(), calls);
        QCOMPARE(probe.ready, 0);
        if (values) {
            QVERIFY(!values->list());
            QVERIFY(values->values().empty());
            QVERIFY(values->isReady());
            const JsonPtr small = numbers(4);
            values->prepare(small);
            QCOMPARE(values->values(), expected(small));
        }
    }

    // A page's big list lets its values go while the page is hidden and has them made again on
    // workers when it is shown; asked for meanwhile they are made at once. The list stays, a new
    // list given while hidden is prepared as usual (never answered with nothing), and a short list
    // keeps its values.
    void releasedWhileHidden_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<Policy>("policy");
        QTest::addColumn<int>("back");       // 0 shown again, 1 asked while hidden, 2 a new list while hidden
        QTest::addColumn<bool>("whileMade"); // hidden before the values were made
        for (const auto& [name, back] : std::vector<std::pair<const char*, int>>{
                 {"shown again", 0}, {"asked while hidden", 1}, {"new list while hidden", 2}})
            addPolicies(name, [&](const QByteArray& row, Policy policy) {
                QTest::newRow(row.constData()) << kBig << policy << back << false;
                if (policy == Policy::wait)
                    QTest::newRow(QByteArray(row + ", hidden while made").constData())
                        << kBig << policy << back << true;
                QTest::newRow(QByteArray(row + ", short list").constData())
                    << int(kPreparedOffThreadFrom) - 1 << policy << back << false;
            });
    }
    void releasedWhileHidden() {
        QFETCH(int, size);
        QFETCH(Policy, policy);
        QFETCH(int, back);
        QFETCH(bool, whileMade);
        const bool big = size >= int(kPreparedOffThreadFrom);
        Probe probe;
        probe.patience = std::chrono::milliseconds(300); // the gate opens only once hidden
        QObject page;
        PreparedList<int> values = probe.list(policy);
        values.releaseWhileHidden(&page);
        const JsonPtr list = numbers(size, 3, whileMade);
        QEvent shown(QEvent::Show);
        QCoreApplication::sendEvent(&page, &shown);
        values.prepare(list);
        if (whileMade) {
            QTRY_COMPARE(probe.arrived.load(), 1);
        } else {
            QTRY_VERIFY(values.isReady());
            QCOMPARE(values.values(), expected(list));
        }
        QEvent hidden(QEvent::Hide);
        QCoreApplication::sendEvent(&page, &hidden);
        probe.gate.release(1000);
        drainPreparations();
        QCOMPARE(values.list(), list);
        QCOMPARE(values.hasValues(), !big);
        const int calls = probe.calls;
        JsonPtr shownList = list;
        if (back == 0) {
            QCoreApplication::sendEvent(&page, &shown);
            if (big)
                QTRY_VERIFY(values.hasValues());
        } else if (back == 2) {
            shownList = numbers(size, 40);
            QVERIFY(values.prepare(shownList));
            QCOMPARE(values.list(), shownList);
        }
        QCOMPARE(values.values(), expected(shownList));
        QVERIFY(values.isReady());
        QCOMPARE(probe.calls.load(), big || back == 2 ? calls + size : calls);
        // Shown once more after all: nothing is made again.
        QCoreApplication::sendEvent(&page, &shown);
        drainPreparations();
        QCOMPARE(probe.calls.load(), big || back == 2 ? calls + size : calls);
    }

    // What is no list has no values.
    void notAList_data() {
        QTest::addColumn<Policy>("policy");
        addPolicies("no list",
                    [](const QByteArray& row, Policy policy) { QTest::newRow(row.constData()) << policy; });
    }
    void notAList() {
        QFETCH(Policy, policy);
        PreparedList<int> values(&twice, policy);
        QVERIFY(values.values().empty());
        QVERIFY(values.prepare(std::make_shared<const Json>(Json{{"a", 1}})));
        QVERIFY(values.values().empty());
        QVERIFY(values.prepare(JsonPtr()));
        QVERIFY(!values.list());
        QVERIFY(values.values().empty());
    }

    // A value made from several lists: made again only for other lists, at once for small ones,
    // on a worker for big ones (the value before stays until then), and the newest lists win.
    void valueOfSeveralLists_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("small lists, made at once") << 5;
        QTest::newRow("big lists, made on a worker") << kBig;
    }
    void valueOfSeveralLists() {
        QFETCH(int, size);
        const bool big = size >= int(kPreparedOffThreadFrom);
        std::atomic_int made{0};
        int told = 0;
        PreparedValue<int> sum([&made](const std::vector<JsonPtr>& lists) {
            ++made;
            int total = 0;
            for (const JsonPtr& list : lists)
                for (const Json& element : *list)
                    total += twice(element);
            return total;
        });
        sum.setOnReady([&told] { ++told; });
        QCOMPARE(*sum.value(), 0);
        const JsonPtr first = numbers(size);
        const JsonPtr second = numbers(size, 1);
        QCOMPARE(sum.update({first, second}), !big);
        if (big) {
            QCOMPARE(*sum.value(), 0); // the value before, until the new one is made
            QVERIFY(sum.isPreparing());
            QVERIFY(Waits::until([&] { return told == 1; }));
        }
        const int expectedSum = [&] {
            int total = 0;
            for (const int v : expected(first))
                total += v;
            for (const int v : expected(second))
                total += v;
            return total;
        }();
        QCOMPARE(*sum.value(), expectedSum);
        QCOMPARE(made.load(), 1);
        // The same lists again make nothing.
        QVERIFY(!sum.update({first, second}));
        QCOMPARE(made.load(), 1);
        QVERIFY(!sum.isPreparing());
        // Lists given while a value is made: only the last ones count.
        const JsonPtr third = numbers(size, 2);
        sum.update({first, third});
        sum.update({third, third});
        if (big)
            QVERIFY(Waits::until([&] { return !sum.isPreparing(); }));
        int thirdSum = 0;
        for (const int v : expected(third))
            thirdSum += v;
        QCOMPARE(*sum.value(), 2 * thirdSum);
        drainPreparations();
        Waits::turn();
        QCOMPARE(told, big ? 2 : 0);
    }

    // A page's big value is let go while the page is hidden and made again on a worker when it is
    // shown (the owner told as for new lists); asked for before, or for new lists given while
    // hidden, it is never answered with nothing. A value of short lists is kept.
    void valueReleasedWhileHidden_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("back"); // 0 shown again, 1 asked while hidden, 2 new lists while hidden
        for (const auto& [name, back] : std::vector<std::pair<const char*, int>>{
                 {"shown again", 0}, {"asked while hidden", 1}, {"new lists while hidden", 2}}) {
            QTest::newRow(name) << kBig << back;
            QTest::newRow(QByteArray(QByteArray(name) + ", short lists").constData())
                << int(kPreparedOffThreadFrom) - 1 << back;
        }
    }
    void valueReleasedWhileHidden() {
        QFETCH(int, size);
        QFETCH(int, back);
        const bool big = size >= int(kPreparedOffThreadFrom);
        std::atomic_int made{0};
        int told = 0;
        const auto sumOf = [](const JsonPtr& list) {
            int total = 0;
            for (const int v : expected(list))
                total += v;
            return total;
        };
        PreparedValue<int> sum([&made](const std::vector<JsonPtr>& lists) {
            ++made;
            int total = 0;
            for (const Json& element : *lists.front())
                total += twice(element);
            return total;
        });
        sum.setOnReady([&told] { ++told; });
        QObject page;
        sum.releaseWhileHidden(&page);
        QEvent shown(QEvent::Show);
        QEvent hidden(QEvent::Hide);
        QCoreApplication::sendEvent(&page, &shown);
        const JsonPtr list = numbers(size, 3);
        sum.update({list});
        QTRY_VERIFY(!sum.isPreparing());
        QCOMPARE(*sum.value(), sumOf(list));
        QCoreApplication::sendEvent(&page, &hidden);
        drainPreparations();
        QCOMPARE(sum.hasValueAtHand(), !big); // let go
        const int madeBefore = made;
        const int toldBefore = told;
        JsonPtr now = list;
        if (back == 0) {
            QCoreApplication::sendEvent(&page, &shown);
            if (big)
                QTRY_COMPARE(told, toldBefore + 1);
        } else if (back == 2) {
            now = numbers(size, 40);
            sum.update({now});
        }
        QCOMPARE(*sum.value(), sumOf(now));
        QCOMPARE(made.load(), madeBefore + (big || back == 2 ? 1 : 0));
        // Shown once more after all: nothing is made again.
        QCoreApplication::sendEvent(&page, &shown);
        drainPreparations();
        Waits::turn();
        QCOMPARE(*sum.value(), sumOf(now));
        QCOMPARE(made.load(), madeBefore + (big || back == 2 ? 1 : 0));
    }
};

QTEST_GUILESS_MAIN(PreparedListTest)
#include "tst_prepared_list.moc"
