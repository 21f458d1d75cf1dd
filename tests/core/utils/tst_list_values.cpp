#include "core/utils/ListValues.h"
#include "support/Waits.h"

#include <QSemaphore>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace {

JsonPtr numbers(int count, int first = 0) {
    auto list = std::make_shared<Json>(Json::array());
    for (int i = 0; i < count; ++i)
        list->push_back(first + i);
    return list;
}

int twice(const Json& element) {
    return element.is_number_integer() ? element.get<int>() * 2 : -1;
}

} // namespace

class ListValuesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A short list is read at once and reports no readiness later.
    void shortListAtOnce() {
        ListValues<int> values(&twice);
        int ready = 0;
        values.setOnReady([&ready] { ++ready; });
        const JsonPtr list = numbers(10);
        QVERIFY(values.prepare(list));
        QVERIFY(values.isReady());
        QCOMPARE(values.values().size(), std::size_t(10));
        QCOMPARE(values.values()[9], 18);
        QVERIFY(!values.prepare(list));
        Waits::turn();
        QCOMPARE(ready, 0);
    }

    // A long list is read off the calling thread; its values come in list order, whether they are
    // waited for or reported ready, and the same list is not read again.
    void longListOffThread() {
        const int count = int(ListValues<int>::inlineBelow) * 3;
        ListValues<int> values(&twice);
        int ready = 0;
        values.setOnReady([&ready] { ++ready; });
        const JsonPtr list = numbers(count);
        QVERIFY(values.prepare(list));
        const std::vector<int>& made = values.values();
        QVERIFY(values.isReady());
        QCOMPARE(made.size(), std::size_t(count));
        for (int i = 0; i < count; ++i)
            QCOMPARE(made[std::size_t(i)], i * 2);
        QTRY_COMPARE(ready, 1);
        QVERIFY(!values.prepare(list));
        QThreadPool::globalInstance()->waitForDone();
        Waits::turn();
        QCOMPARE(ready, 1);
        QCOMPARE(values.list(), list);
    }

    // A list replaced while its values are made: only the current list's values are kept and
    // reported.
    void replacedListIsDropped() {
        const int count = int(ListValues<int>::inlineBelow) + 10;
        auto gate = std::make_shared<QSemaphore>();
        ListValues<int> values([gate](const Json& element) {
            if (element == Json("wait"))
                gate->acquire();
            return twice(element);
        });
        int ready = 0;
        values.setOnReady([&ready] { ++ready; });
        auto first = std::make_shared<Json>(*numbers(count, 1000));
        (*first)[0] = "wait";
        QVERIFY(values.prepare(first));
        QVERIFY(!values.isReady());
        const JsonPtr second = numbers(count);
        QVERIFY(values.prepare(second));
        QTRY_COMPARE(ready, 1);
        gate->release();
        // The replaced list's work ends; what it reports is handled on the next turn.
        QThreadPool::globalInstance()->waitForDone();
        Waits::turn();
        QCOMPARE(ready, 1);
        QCOMPARE(values.values().size(), std::size_t(count));
        QCOMPARE(values.values()[1], 2);
        QCOMPARE(values.list(), second);
        // Back to a short list: read at once.
        QVERIFY(values.prepare(numbers(3, 5)));
        QVERIFY(values.isReady());
        QCOMPARE(values.values(), (std::vector<int>{10, 12, 14}));
    }

    // What is no list has no values.
    void notAList() {
        ListValues<int> values(&twice);
        QVERIFY(values.prepare(std::make_shared<const Json>(Json{{"a", 1}})));
        QVERIFY(values.values().empty());
        QVERIFY(values.prepare(JsonPtr()));
        QVERIFY(values.values().empty());
    }
};

QTEST_GUILESS_MAIN(ListValuesTest)
#include "tst_list_values.moc"
