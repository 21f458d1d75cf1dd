#include "core/json/Json.h"
#include "core/utils/RowFilter.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Long enough to be prepared off the calling thread.
constexpr int kBig = 20000;

// Records named "Entry <i>" with a class given now as a number, now as text, now missing, and
// now and then an element that is not a record. `held` marks records whose key waits at the gate.
JsonPtr listOf(int count, const std::string& prefix = "Entry ", bool held = false) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i) {
        if (i % 97 == 13) {
            list.push_back(i % 2 ? Json("junk") : Json(i));
            continue;
        }
        Json record{{"name", prefix + std::to_string(i)}};
        if (i % 11 == 5)
            record["class_id"] = nullptr;
        else if (i % 11 != 7)
            record["class_id"] = i % 5 ? Json(i % 12) : Json(std::to_string(i % 12));
        if (held && i % 4096 == 0)
            record["held"] = true;
        list.push_back(std::move(record));
    }
    return std::make_shared<const Json>(std::move(list));
}

QString nameOf(const Json& record) {
    return toQString(record.value("name", std::string()));
}

// What a filter must answer, worked out from the records alone.
std::vector<int> expectedRows(const Json& list, const QString& search, const Json& classId) {
    const QString wanted = classId.is_null()     ? QString()
                           : classId.is_string() ? toQString(classId.get<std::string>())
                                                 : QString::number(classId.get<int>());
    std::vector<int> rows;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& r = list[i];
        if (!r.is_object())
            continue;
        if (!classId.is_null()) {
            const Json own = r.value("class_id", Json());
            const QString ownText = own.is_string()           ? toQString(own.get<std::string>())
                                    : own.is_number_integer() ? QString::number(own.get<int>())
                                                              : QString();
            if (ownText.isEmpty() || ownText != wanted)
                continue;
        }
        if (nameOf(r).contains(search, Qt::CaseInsensitive))
            rows.push_back(int(i));
    }
    return rows;
}

// Holds the keys of the records marked "held" until opened; opens by itself once its patience ran
// out and notes that, so that a filter that waits where it must not fails instead of hanging.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    std::chrono::milliseconds patience{20000};
    bool open = false;
    bool timedOut = false;
    std::atomic_int arrived{0};

    void pass() {
        ++arrived;
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, patience, [this] { return open; })) {
            timedOut = true;
            open = true;
        }
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
    }
};

// A key that counts its calls and those running, waits at the gate for held records, and notes a
// call made after the test said no more may come.
struct Probe {
    Gate gate;
    std::atomic_int calls{0};
    std::atomic_int running{0};
    std::atomic_bool closed{false};
    std::atomic_int late{0};

    RowFilter::KeyFunction key() {
        return [this](const Json& r) {
            ++running;
            if (closed)
                ++late;
            ++calls;
            if (r.contains("held"))
                gate.pass();
            --running;
            return nameOf(r);
        };
    }
};

// Opens the gate from another thread, while the calling thread may be waiting for the filter.
struct Opener {
    std::thread thread;
    explicit Opener(Gate& gate)
        : thread([&gate] { gate.release(); }) {}
    ~Opener() { thread.join(); }
};

using Search = std::pair<QString, Json>;

} // namespace

// The row filter answers as if every key were made when the list came, although a big list's keys
// are made on worker threads afterwards.
class RowFilterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersFromTheRecords_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("classJson");
        for (const int size : {300, kBig}) {
            const char* at = size == kBig ? "big" : "small";
            QTest::addRow("all, %s", at) << size << QString() << QByteArray("null");
            QTest::addRow("search, other case, %s", at)
                << size << QStringLiteral("eNTRY 7") << QByteArray("null");
            QTest::addRow("search, no match, %s", at)
                << size << QStringLiteral("nothing") << QByteArray("null");
            QTest::addRow("class as number, %s", at) << size << QString() << QByteArray("3");
            QTest::addRow("class as text, %s", at) << size << QString() << QByteArray("\"4\"");
            QTest::addRow("class and search, %s", at) << size << QStringLiteral("1") << QByteArray("\"11\"");
            QTest::addRow("class nobody has, %s", at) << size << QString() << QByteArray("99");
        }
    }
    void answersFromTheRecords() {
        QFETCH(int, size);
        QFETCH(QString, search);
        QFETCH(QByteArray, classJson);
        const Json classId = Json::parse(classJson.toStdString());
        const JsonPtr list = listOf(size);
        RowFilter filter(&nameOf, true);
        filter.prepare(list);
        QCOMPARE(filter.list(), list);
        QCOMPARE(filter.recordCount(), int(expectedRows(*list, QString(), Json()).size()));
        QCOMPARE(filter.rows(search, classId), expectedRows(*list, search, classId));
        // Asked again once every key is there (a search waits for them), the answer is the same.
        filter.rows(QStringLiteral("x"));
        QVERIFY(!filter.isPreparing());
        QCOMPARE(filter.rows(search, classId), expectedRows(*list, search, classId));
    }

    void withoutClassesTheClassIsIgnored() {
        const JsonPtr list = listOf(kBig);
        RowFilter filter(&nameOf);
        filter.prepare(list);
        QCOMPARE(filter.rows(QString(), Json(3)), expectedRows(*list, QString(), Json()));
        QCOMPARE(filter.rows(QStringLiteral("9"), Json(3)), expectedRows(*list, QStringLiteral("9"), Json()));
    }

    void noListAndNotAList() {
        RowFilter filter(&nameOf, true);
        QVERIFY(filter.rows(QString()).empty());
        filter.prepare(std::make_shared<const Json>(Json::object({{"name", "Entry"}})));
        QCOMPARE(filter.recordCount(), 0);
        QVERIFY(filter.rows(QString()).empty());
        QVERIFY(filter.rows(QStringLiteral("entry"), Json(1)).empty());
    }

    // Without a search nothing waits for the keys: the whole list, or a class read from the
    // records, is answered while the first key is still held.
    void listAndClassAnsweredWhilePreparing() {
        Probe probe;
        const JsonPtr list = listOf(kBig, "Entry ", true);
        RowFilter filter(probe.key(), true);
        filter.prepare(list);
        QVERIFY(filter.isPreparing());
        QTRY_VERIFY(probe.gate.arrived > 0);
        QCOMPARE(filter.recordCount(), int(expectedRows(*list, QString(), Json()).size()));
        QCOMPARE(filter.rows(QString()), expectedRows(*list, QString(), Json()));
        QCOMPARE(filter.rows(QString(), Json(7)), expectedRows(*list, QString(), Json(7)));
        QCOMPARE(filter.rows(QString(), Json("0")), expectedRows(*list, QString(), Json("0")));
        QVERIFY(filter.isPreparing());
        QVERIFY(!probe.gate.timedOut);
        probe.gate.release();
    }

    // A search issued while the keys are being made waits for them and sees every record,
    // the held ones included.
    void searchWhilePreparing_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QByteArray>("classJson");
        QTest::newRow("held record matches") << QStringLiteral("entry 0") << QByteArray("null");
        QTest::newRow("many") << QStringLiteral("ENTRY 1") << QByteArray("null");
        QTest::newRow("with a class") << QStringLiteral("9") << QByteArray("8");
    }
    void searchWhilePreparing() {
        QFETCH(QString, search);
        QFETCH(QByteArray, classJson);
        const Json classId = Json::parse(classJson.toStdString());
        Probe probe;
        const JsonPtr list = listOf(kBig, "Entry ", true);
        RowFilter filter(probe.key(), true);
        filter.prepare(list);
        QVERIFY(filter.isPreparing());
        QTRY_VERIFY(probe.gate.arrived > 0);
        std::vector<int> rows;
        {
            Opener opener(probe.gate);
            rows = filter.rows(search, classId);
        }
        QVERIFY(!filter.isPreparing());
        QCOMPARE(rows, expectedRows(*list, search, classId));
        QVERIFY(!rows.empty());
        QVERIFY(!probe.gate.timedOut);
    }

    // A new list given while the one before is being prepared replaces it: no key of the old
    // list shows, the old preparation lets its list go, and the same list again prepares nothing.
    void newListReplacesOneInPreparation() {
        Probe probe;
        JsonPtr old = listOf(kBig, "Old ", true);
        const JsonPtr next = listOf(kBig + 7, "Next ");
        RowFilter filter(probe.key(), true);
        filter.prepare(old);
        QVERIFY(filter.isPreparing());
        QTRY_VERIFY(probe.gate.arrived > 0);
        {
            Opener opener(probe.gate);
            filter.prepare(next);
        }
        QCOMPARE(filter.list(), next);
        QCOMPARE(filter.recordCount(), int(expectedRows(*next, QString(), Json()).size()));
        QVERIFY(filter.rows(QStringLiteral("old")).empty());
        QCOMPARE(filter.rows(QStringLiteral("next 12"), Json(0)),
                 expectedRows(*next, QStringLiteral("next 12"), Json(0)));
        const int calls = probe.calls;
        filter.prepare(next);
        QCOMPARE(filter.rows(QStringLiteral("next")), expectedRows(*next, QStringLiteral("next"), Json()));
        QCOMPARE(probe.calls.load(), calls);
        QTRY_COMPARE(old.use_count(), 1L);
        QVERIFY(!probe.gate.timedOut);
    }

    // Once the filter is cleared, given another filter or gone, no call of its key runs any more
    // (pages change what their key reads right after), and its lists are let go. Nobody opens the
    // gate here: a stop waits for the held keys until the gate gives up waiting.
    void stoppedPreparationCallsNoKey_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("cleared") << 0;
        QTest::newRow("assigned") << 1;
        QTest::newRow("destroyed") << 2;
    }
    void stoppedPreparationCallsNoKey() {
        QFETCH(int, how);
        Probe probe;
        probe.gate.patience = std::chrono::milliseconds(300);
        JsonPtr list = listOf(kBig, "Entry ", true);
        auto filter = std::make_unique<RowFilter>(probe.key(), true);
        filter->prepare(list);
        QVERIFY(filter->isPreparing());
        QTRY_VERIFY(probe.gate.arrived > 0);
        if (how == 0)
            filter->clear();
        else if (how == 1)
            *filter = RowFilter(&nameOf, true);
        else
            filter.reset();
        QCOMPARE(probe.running.load(), 0);
        probe.closed = true;
        if (filter) {
            QVERIFY(!filter->list());
            QCOMPARE(filter->recordCount(), 0);
            QVERIFY(filter->rows(QString()).empty());
            QVERIFY(!filter->isPreparing());
        }
        QTRY_COMPARE(list.use_count(), 1L);
        QCOMPARE(probe.late.load(), 0);
        if (filter) {
            filter->prepare(listOf(50));
            QCOMPARE(filter->rows(QStringLiteral("entry 4")),
                     expectedRows(*listOf(50), QStringLiteral("entry 4"), Json()));
        }
    }

    // A filter moved while its list is being prepared keeps answering in its new place.
    void movedWhilePreparing() {
        Probe probe;
        const JsonPtr list = listOf(kBig, "Entry ", true);
        RowFilter first(probe.key(), true);
        first.prepare(list);
        QTRY_VERIFY(probe.gate.arrived > 0);
        RowFilter moved(std::move(first));
        QVERIFY(moved.isPreparing());
        std::vector<int> rows;
        {
            Opener opener(probe.gate);
            rows = moved.rows(QStringLiteral("entry 40"), Json(4));
        }
        QCOMPARE(rows, expectedRows(*list, QStringLiteral("entry 40"), Json(4)));
        QCOMPARE(moved.list(), list);
    }
};

QTEST_GUILESS_MAIN(RowFilterTest)
#include "tst_row_filter.moc"
