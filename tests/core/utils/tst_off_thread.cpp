#include "core/finance/FinanceEntryIndex.h"
#include "core/json/Json.h"
#include "core/json/TreeRelease.h"
#include "core/utils/BackgroundPool.h"
#include "core/utils/ParallelSlices.h"
#include "core/utils/RowFilter.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// A list with records of mixed keys and, now and then, an element that is not a record.
JsonPtr bigList(int count) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        if (i % 97 == 13) {
            list.push_back("junk");
            continue;
        }
        list.push_back(
            Json{{"name", "Entry " + std::to_string(i)},
                 {"title", i % 3 ? "Fees " + std::to_string(i) : "Books"},
                 {"reference_number", "R" + std::to_string(i % 50)},
                 {"class_id", i % 5 ? Json(i % 12) : Json(std::to_string(i % 12))},
                 {"amount", i % 7 ? Json(i * 1.5) : Json(std::to_string(i))},
                 {"transaction_date", "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9)}});
    }
    return std::make_shared<const Json>(std::move(list));
}

// The same list cut into parts small enough to be prepared on the calling thread.
std::vector<JsonPtr> partsOf(const JsonPtr& list, std::size_t partSize) {
    std::vector<JsonPtr> parts;
    for (std::size_t from = 0; from < list->size(); from += partSize) {
        Json part = Json::array();
        for (std::size_t i = from; i < std::min(list->size(), from + partSize); ++i)
            part.push_back((*list)[i]);
        parts.push_back(std::make_shared<const Json>(std::move(part)));
    }
    return parts;
}

} // namespace

// Work moved off the UI thread: big lists are prepared in slices on worker threads (what they
// answer must not depend on that) and big trees are freed there.
class OffThreadTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lastHolderFreesTheTreeOnAWorker() {
        std::atomic<QThread*> freedOn{nullptr};
        JsonPtr value(new const Json(Json::array({1, 2})), [&freedOn](const Json* tree) {
            freedOn = QThread::currentThread();
            delete tree;
        });
        JsonPtr other = value;
        releaseOffThread(value);
        QVERIFY(!value);
        QCOMPARE(freedOn.load(), nullptr);
        { HeldTree held{std::move(other)}; }
        backgroundPool()->waitForDone();
        QVERIFY(freedOn.load() != nullptr);
        QVERIFY(freedOn.load() != QThread::currentThread());
    }

    // Qt shares out its image work (painting, conversions) to its global pool and waits for it: trees
    // let go meanwhile, however long they take, leave that pool's threads free.
    void imageWorkIsNotHeldByReleases() {
        QSemaphore gate;
        std::atomic_int gaveUp{0};
        const int releases = QThreadPool::globalInstance()->maxThreadCount() + 1;
        for (int i = 0; i < releases; ++i) {
            JsonPtr tree(new const Json(Json::array({i})), [&gate, &gaveUp](const Json* value) {
                if (!gate.tryAcquire(1, 10000))
                    ++gaveUp;
                delete value;
            });
            releaseOffThread(tree);
        }
        QImage image(1024, 1024, QImage::Format_ARGB32);
        image.fill(QColor(Qt::red));
        const QImage converted = image.convertToFormat(QImage::Format_RGB30);
        gate.release(releases);
        backgroundPool()->waitForDone();
        QCOMPARE(gaveUp.load(), 0);
        QCOMPARE(converted.pixelColor(5, 5), QColor(Qt::red));
    }

    // Freed memory is handed back once both the trees let go and the user have paused.
    void memoryIsHandedBackAfterAPause() {
        const int before = freedMemoryHandBacks();
        returnFreedMemory();
        QElapsedTimer acting;
        acting.start();
        while (acting.elapsed() < kFreedMemoryQuietMs + 1000) {
            noteUserActivity();
            QTest::qWait(100);
        }
        QCOMPARE(freedMemoryHandBacks(), before);
        QTRY_COMPARE_WITH_TIMEOUT(freedMemoryHandBacks(), before + 1, kFreedMemoryQuietMs + 3000);
    }

    void everyPositionOnce_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("small, calling thread") << 100;
        QTest::newRow("big, uneven last slice") << 3 * 4096 + 17;
    }
    void everyPositionOnce() {
        QFETCH(int, size);
        std::vector<std::atomic<int>> seen(static_cast<std::size_t>(size));
        forEachSlice(seen.size(), [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i)
                ++seen[i];
        });
        for (const auto& count : seen)
            QCOMPARE(count.load(), 1);
    }

    // Every thread of a pool shares its slices out to that same pool: each still gets its work
    // done, none waits for a helper that cannot start.
    void slicesFromEveryThreadOfThePool() {
        constexpr int kCallers = 3;
        constexpr std::size_t kSize = 5 * 4096;
        // Left behind if the callers never end, so that no thread is joined forever.
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(kCallers);
        auto seen = std::make_shared<std::vector<std::atomic<int>>>(kCallers * kSize);
        auto finished = std::make_shared<std::atomic<int>>(0);
        for (int caller = 0; caller < kCallers; ++caller)
            pool->start([pool, seen, finished, caller] {
                forEachSlice(
                    kSize,
                    [&](std::size_t from, std::size_t to) {
                        for (std::size_t i = from; i < to; ++i)
                            ++(*seen)[caller * kSize + i];
                    },
                    pool);
                ++*finished;
            });
        if (!pool->waitForDone(30000))
            QFAIL("the callers never ended");
        delete pool;
        QCOMPARE(finished->load(), kCallers);
        for (const auto& count : *seen)
            QCOMPARE(count.load(), 1);
    }

    void rowFilterOfABigListMatchesItsParts() {
        const JsonPtr list = bigList(30000);
        const auto key = [](const Json& r) { return QString::fromStdString(r["name"].get<std::string>()); };
        RowFilter whole(key, true);
        whole.prepare(list);
        for (const auto& [search, classId] :
             std::vector<std::pair<QString, Json>>{{QStringLiteral("ENTRY 7"), Json()},
                                                   {QString(), Json(3)},
                                                   {QStringLiteral("1"), Json("4")}}) {
            std::vector<int> expected;
            int offset = 0, records = 0;
            for (const JsonPtr& part : partsOf(list, 1000)) {
                RowFilter small(key, true);
                small.prepare(part);
                records += small.recordCount();
                for (int row : small.rows(search, classId))
                    expected.push_back(offset + row);
                offset += int(part->size());
            }
            QCOMPARE(whole.recordCount(), records);
            QCOMPARE(whole.rows(search, classId), expected);
        }
    }

    void financeIndexOfABigListMatchesItsParts() {
        const JsonPtr list = bigList(30000);
        FinanceEntryIndex whole;
        bool ready = false;
        whole.setOnReady([&ready] { ready = true; });
        FinanceEntryIndex::Filter filter;
        filter.search = QStringLiteral("fees 1");
        filter.from = QDate(2026, 3, 1);
        filter.to = QDate(2026, 7, 31);
        // A big list's keys are made on workers: until they are in use, the index answers for the
        // list before (none).
        QVERIFY(!whole.setRecords(list, FinanceEntryIndex::Rows::Expense));
        QVERIFY(whole.select(filter).empty());
        QTRY_VERIFY(ready);
        std::vector<std::size_t> expected;
        std::size_t offset = 0;
        double expectedTotal = 0;
        for (const JsonPtr& part : partsOf(list, 1000)) {
            FinanceEntryIndex small;
            small.setRecords(part, FinanceEntryIndex::Rows::Expense);
            const auto rows = small.select(filter);
            expectedTotal += small.total(rows);
            for (std::size_t row : rows)
                expected.push_back(offset + row);
            offset += part->size();
        }
        const auto rows = whole.select(filter);
        QVERIFY(!rows.empty());
        QCOMPARE(rows, expected);
        QCOMPARE(whole.total(rows), expectedTotal);
    }
};

QTEST_GUILESS_MAIN(OffThreadTest)
#include "tst_off_thread.moc"
