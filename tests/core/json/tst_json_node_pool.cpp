#include "core/json/Json.h"

#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <string>
#include <thread>
#include <vector>

namespace {

// Trees that take their parts from the pool in every build; the client's Json does so only outside
// the sanitizer builds.
template <typename T> using AlwaysPooled = NodePoolAllocator<T, true>;
using PooledJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                        std::uint64_t, double, AlwaysPooled>;

// Records with every pooled part: object and string holders, one-element lists and objects.
template <typename Tree = PooledJson> Tree recordList(int count) {
    Tree list = Tree::array();
    list.template get_ref<typename Tree::array_t&>().reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(Tree{{"id", i},
                            {"name", "Student " + std::to_string(i)},
                            {"note", std::string(40, static_cast<char>('a' + i % 26))},
                            {"tags", Tree::array({"x"})},
                            {"one", Tree{{"k", i}}}});
    return list;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
bool closedOff(const void* block) {
    return __asan_address_is_poisoned(block) != 0;
}
#else
constexpr bool kAddressSanitizer = false;
bool closedOff(const void*) {
    return false;
}
#endif

template <typename Work> void onThreadOfItsOwn(Work work) {
    std::thread thread(work);
    thread.join();
}

} // namespace

class TestJsonNodePool final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The client's trees take the pool's blocks, except under a sanitizer, which then sees every
    // part of a tree as a block of its own (red zones, quarantine, the thread that frees it).
    void clientTreesUseThePoolOutsideSanitizers() {
        const std::size_t inUseBefore = JsonNodePool::figures().blocksInUse;
        const Json tree = recordList<Json>(100);
        const std::size_t inUse = JsonNodePool::figures().blocksInUse;
        QCOMPARE(inUse > inUseBefore, JsonNodePool::servesTrees);
        QCOMPARE(tree.size(), std::size_t(100));
    }

    // A freed block serves the next block of its size; under AddressSanitizer it is closed off while
    // the pool holds it, so reading a freed tree part is reported.
    void freedBlockIsClosedOffAndServesAgain() {
        void* block = JsonNodePool::allocate(32);
        QVERIFY(!closedOff(block));
        JsonNodePool::deallocate(block, 32);
        QCOMPARE(closedOff(block), kAddressSanitizer);
        void* again = JsonNodePool::allocate(32);
        QCOMPARE(again, block);
        QVERIFY(!closedOff(again));
        JsonNodePool::deallocate(again, 32);
    }

    // A thread that ends leaves what it has not used of its memory to the next: threads that each
    // keep a few blocks take no new memory each. First, while the pool holds no freed blocks.
    void endedThreadsLeaveTheirRoom() {
        std::vector<PooledJson> kept(20);
        onThreadOfItsOwn([&] { kept[0] = PooledJson::array({"first"}); });
        const std::size_t reservedAfterFirst = JsonNodePool::figures().reservedBytes;
        for (std::size_t i = 1; i < kept.size(); ++i)
            onThreadOfItsOwn([&] { kept[i] = PooledJson::array({"next"}); });
        QCOMPARE(JsonNodePool::figures().reservedBytes, reservedAfterFirst);
        for (std::size_t i = 1; i < kept.size(); ++i)
            QCOMPARE(kept[i], PooledJson::array({"next"}));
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

        auto tree = std::make_unique<PooledJson>();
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
                PooledJson built = recordList(20000);
                onThreadOfItsOwn([&] { built = PooledJson(); });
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
            thread_local PooledJson late;
            late = recordList(100);
        });
        QCOMPARE(JsonNodePool::figures().blocksInUse, inUseBefore);
        PooledJson again = recordList(100);
        QCOMPARE(again.size(), std::size_t(100));
    }
};

QTEST_GUILESS_MAIN(TestJsonNodePool)
#include "tst_json_node_pool.moc"
