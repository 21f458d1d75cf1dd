#include "core/json/Json.h"

#include <QTest>

#include <string>
#include <thread>
#include <vector>

namespace {

// Records with every pooled part: object and string holders, one-element lists and objects.
Json recordList(int count) {
    Json list = Json::array();
    list.get_ref<Json::array_t&>().reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", i},
                            {"name", "Student " + std::to_string(i)},
                            {"note", std::string(40, static_cast<char>('a' + i % 26))},
                            {"tags", Json::array({"x"})},
                            {"one", Json{{"k", i}}}});
    return list;
}

template <typename Work> void onThreadOfItsOwn(Work work) {
    std::thread thread(work);
    thread.join();
}

} // namespace

class TestJsonNodePool final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A thread that ends leaves what it has not used of its memory to the next: threads that each
    // keep a few blocks take no new memory each. First, while the pool holds no freed blocks.
    void endedThreadsLeaveTheirRoom() {
        std::vector<Json> kept(20);
        onThreadOfItsOwn([&] { kept[0] = Json::array({"first"}); });
        const std::size_t reservedAfterFirst = JsonNodePool::figures().reservedBytes;
        for (std::size_t i = 1; i < kept.size(); ++i)
            onThreadOfItsOwn([&] { kept[i] = Json::array({"next"}); });
        QCOMPARE(JsonNodePool::figures().reservedBytes, reservedAfterFirst);
        for (std::size_t i = 1; i < kept.size(); ++i)
            QCOMPARE(kept[i], Json::array({"next"}));
    }

    // A tree built on one thread and freed on another keeps its values, and every block comes back.
    void treesCrossThreads_data() {
        QTest::addColumn<bool>("builtHere");
        QTest::addColumn<bool>("freedHere");
        QTest::newRow("built on a thread, freed here") << false << true;
        QTest::newRow("built here, freed on a thread") << true << false;
        QTest::newRow("built and freed on threads of their own") << false << false;
    }
    void treesCrossThreads() {
        QFETCH(bool, builtHere);
        QFETCH(bool, freedHere);
        const std::string expected = recordList(3000).dump();
        const std::size_t inUseBefore = JsonNodePool::figures().blocksInUse;

        auto tree = std::make_unique<Json>();
        const auto build = [&] { *tree = recordList(3000); };
        builtHere ? build() : onThreadOfItsOwn(build);
        QCOMPARE(tree->dump(), expected);
        const auto free = [&] { tree.reset(); };
        freedHere ? free() : onThreadOfItsOwn(free);

        QCOMPARE(JsonNodePool::figures().blocksInUse, inUseBefore);
    }

    // Blocks freed by threads that have ended serve the next trees: building and freeing the same
    // tree again and again takes no more memory than the first time.
    void freedBlocksServeAgain() {
        const auto buildAndFree = [] {
            onThreadOfItsOwn([] {
                Json built = recordList(20000);
                onThreadOfItsOwn([&] { built = Json(); });
            });
        };
        buildAndFree();
        const std::size_t reservedAfterFirst = JsonNodePool::figures().reservedBytes;
        QVERIFY(reservedAfterFirst > 0);
        for (int round = 0; round < 5; ++round)
            buildAndFree();
        QCOMPARE(JsonNodePool::figures().reservedBytes, reservedAfterFirst);
    }

    // A thread-local tree is freed after the thread's own cache of blocks is gone: its blocks go
    // straight back to the pool.
    void freedAfterTheThreadsCacheIsGone() {
        const std::size_t inUseBefore = JsonNodePool::figures().blocksInUse;
        onThreadOfItsOwn([] {
            // Made before the pool's cache of this thread, so destroyed after it.
            thread_local Json late;
            late = recordList(100);
        });
        QCOMPARE(JsonNodePool::figures().blocksInUse, inUseBefore);
        Json again = recordList(100);
        QCOMPARE(again.size(), std::size_t(100));
    }
};

QTEST_GUILESS_MAIN(TestJsonNodePool)
#include "tst_json_node_pool.moc"
