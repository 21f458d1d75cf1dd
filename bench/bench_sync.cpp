// Full sync against the fake school server on loopback, schools of 5,000 and 50,000 students: the
// sync service alone (five runs) and the real client with its window and dashboard up (ten runs), each
// as min and median and as a ratio to parse + transfer measured in the same run; the longest event-loop
// block (min, median and max); the longest block while the biggest answer alone is read; resident
// memory at the first frame and after the syncs; the notices a sync gave (an answer refused as
// unreadable) and the requests the fake school had no answer for; the cost of a list getter; the
// machine's load.
#include "BenchSchool.h"
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "app/SchoolApp.h"
#include "core/json/TreeRelease.h"
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StoreEngine.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"
#include "widgets/frame/AppContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

using bench::BlockMeter;
using bench::schoolBodies;
using bench::schoolList;
using bench::schoolRecord;

QCoro::Task<qint64> rawTransfer(QString base, QStringList paths) {
    QNetworkAccessManager manager;
    qint64 bytes = 0;
    for (const QString& path : paths) {
        std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(base + path))));
        co_await reply.get();
        bytes += reply->readAll().size();
    }
    co_return bytes;
}

template <typename F> double nsPerCall(int calls, F&& f) {
    QElapsedTimer clock;
    clock.start();
    std::size_t sink = 0;
    for (int i = 0; i < calls; ++i)
        sink += f();
    const double ns = double(clock.nsecsElapsed()) / calls;
    if (sink == 42)
        std::puts("");
    return ns;
}

constexpr int kRuns = 5;
// The window's longest block is judged by its maximum, so it is measured over more syncs.
constexpr int kWindowRuns = 10;

struct Stats {
    double min = 0;
    double median = 0;
    double max = 0;
};

Stats statsOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0)
        return {};
    return {values.front(), n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2, values.back()};
}

// The load averages of the machine (1, 5 and 15 minutes), as uptime prints them.
QByteArray loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> parts = file.readAll().split(' ');
    return parts.mid(0, 3).join(' ');
}

// The longest event-loop block while `path` alone is fetched through the client, `runs` times; the
// answer is let go off this thread, as a sync does with an answer it does not keep.
Stats readAlone(const QString& path, int runs) {
    std::vector<double> blocks;
    BlockMeter meter;
    for (int run = 0; run < runs; ++run) {
        QApplication::processEvents();
        meter.start();
        ApiResponse response = QCoro::waitFor(ApiClient::get(path));
        JsonPtr answer = std::make_shared<const Json>(std::move(response.data));
        releaseOffThreadKeepingMemory(answer);
        QApplication::processEvents();
        blocks.push_back(meter.stopMs());
    }
    return statsOf(std::move(blocks));
}

// Every module's cached list is dropped, so the next sync writes all of them again.
void dropFetchedLists(const QStringList& keys) {
    for (const QString& key : keys)
        LocalStorage::removeCachedData(key);
    LocalStorage::flush();
}

struct SyncRuns {
    std::vector<double> totals;
    std::vector<double> blocks;
    std::vector<double> residentMb; // after each sync, its events handled
};

// `count` full syncs from an empty cache, each timed with the event loop watched.
SyncRuns timeSyncs(SyncService& sync, const QStringList& cacheKeys, int count) {
    SyncRuns runs;
    BlockMeter meter;
    for (int run = 0; run < count; ++run) {
        dropFetchedLists(cacheKeys);
        QApplication::processEvents();
        meter.start();
        QElapsedTimer clock;
        clock.start();
        QCoro::waitFor(sync.syncAll());
        QApplication::processEvents();
        runs.totals.push_back(clock.nsecsElapsed() / 1e6);
        runs.blocks.push_back(meter.stopMs());
        // Frees handed to workers settle, and the memory they free is handed back once quiet.
        bench::handleEventsFor(kFreedMemoryQuietMs + 500);
        runs.residentMb.push_back(bench::residentMb());
    }
    return runs;
}

void reportSyncs(const char* what, const SyncRuns& runs, double base, double blockGoalMs) {
    const Stats total = statsOf(runs.totals);
    const Stats block = statsOf(runs.blocks);
    const double ratio = base > 0 ? total.median / base : 0.0;
    std::printf("  %-34s %2d runs: total min %8.1f ms  median %8.1f ms  ratio %.2f (goal <= 1.5: %s)\n", what,
                int(runs.totals.size()), total.min, total.median, ratio, ratio <= 1.5 ? "met" : "NOT met");
    std::printf(
        "  %-34s longest block min %6.1f ms  median %6.1f ms  max %6.1f ms  (goal max <= %.0f ms: %s)\n", "",
        block.min, block.median, block.max, blockGoalMs, block.max <= blockGoalMs ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return 1;
    }
    // The server answers from its own thread, so its writing does not count as the client's blocking.
    QThread serverThread;
    serverThread.start();
    QObject inServerThread;
    inServerThread.moveToThread(&serverThread);
    FakeSchoolServer* server = nullptr;
    QMetaObject::invokeMethod(
        &inServerThread, [&] { server = new FakeSchoolServer; }, Qt::BlockingQueuedConnection);
    ApiClient::setBaseUrl(server->url());
    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});

    std::printf("load average at the start: %s\n", loadAverage().constData());
    std::size_t parsed = 0;
    // Sizes may be named on the command line (bench_sync 5000); both by default.
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        if (const int size = QByteArray(argv[i]).toInt(); size > 0)
            sizes.push_back(size);
    if (sizes.empty())
        sizes = {5000, 50000};
    for (const int studentCount : sizes) {
        std::printf("\n== school of %d students: building its lists...\n", studentCount);
        const auto bodies = schoolBodies(studentCount);
        qint64 totalBytes = 0;
        QStringList paths;
        for (const auto& [path, body] : bodies) {
            totalBytes += body.size();
            paths << path;
        }
        QMetaObject::invokeMethod(
            &inServerThread,
            [&] {
                server->resetScript();
                for (const auto& [path, body] : bodies)
                    server->on("GET", path, ScriptedResponse::raw(200, body, "application/json"));
            },
            Qt::BlockingQueuedConnection);

        // The baseline: parsing every body on this thread, and the same requests read but not parsed.
        std::vector<double> bases;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer clock;
            clock.start();
            for (const auto& [path, body] : bodies)
                parsed += Json::parse(body.constData(), body.constData() + body.size()).size();
            const double parseMs = clock.nsecsElapsed() / 1e6;
            clock.restart();
            QCoro::waitFor(rawTransfer(server->url(), paths));
            bases.push_back(parseMs + clock.nsecsElapsed() / 1e6);
        }
        const Stats base = statsOf(bases);
        std::printf("lists: %d requests, %.1f MB, students list %.1f MB\n", int(paths.size()),
                    totalBytes / 1e6, bodies.at(QStringLiteral("/students")).size() / 1e6);
        std::printf("  %-34s min %8.1f ms  median %8.1f ms\n", "baseline: parse + transfer", base.min,
                    base.median);

        const Stats alone = readAlone(QStringLiteral("/students"), kRuns);
        std::printf(
            "  %-34s longest block min %6.1f ms  median %6.1f ms  max %6.1f ms  (goal max <= 20 ms: %s)\n",
            "the students answer read alone", alone.min, alone.median, alone.max,
            alone.max <= 20 ? "met" : "NOT met");

        SyncService sync(SyncService::StartMode::Manual);
        // What a sync refused is told at the end: a sync that fails part way measures less.
        QStringList notices;
        QObject::connect(&sync, &SyncService::notice, [&notices](const QString& text, bool) {
            if (!notices.contains(text))
                notices << text;
        });
        QCoro::waitFor(sync.syncAll());
        const QStringList cacheKeys = LocalStorage::cachedKeys();
        const double blockGoal = studentCount <= 5000 ? 50 : 100;
        reportSyncs("sync service alone", timeSyncs(sync, cacheKeys, kRuns), base.median, blockGoal);

        {
            AuthProvider auth;
            FontScaleProvider fontScale;
            SchoolDataProvider data(sync);
            const AppContext context{sync, auth, fontScale, data};
            SchoolApp window(context);
            window.resize(1280, 800);
            window.show();
            // The window's own start-up sync joins or follows; let it end before timing.
            QCoro::waitFor(sync.syncAll());
            QApplication::processEvents();
            const double firstFrameMb = bench::residentMb();
            const SyncRuns runs = timeSyncs(sync, cacheKeys, kWindowRuns);
            reportSyncs("client with window and dashboard", runs, base.median, blockGoal);
            const double firstMb = runs.residentMb.front();
            const double afterMb = runs.residentMb.back();
            std::printf(
                "  resident memory: %.0f MB at the first frame, %.0f MB after the first full sync, %.0f "
                "MB after %d (%.2f x the first, goal <= 1.5)\n",
                firstFrameMb, firstMb, afterMb, kWindowRuns, firstMb > 0 ? afterMb / firstMb : 0.0);
        }
        // A request the fake school has no answer for (a 404) would leave a view unsynced.
        QStringList unanswered;
        QMetaObject::invokeMethod(
            &inServerThread,
            [&] {
                for (const RecordedRequest& request : server->requests()) {
                    const QString asked = QString::fromLatin1(request.method) + u' ' + request.path;
                    if (!bodies.count(request.path) && !unanswered.contains(asked))
                        unanswered << asked;
                }
            },
            Qt::BlockingQueuedConnection);
        for (const QString& asked : unanswered)
            std::printf("  not answered by the fake school: %s\n", qPrintable(asked));
        std::printf(
            "status after the syncs: %s%s%s, students cached: %zu\n",
            qPrintable(syncStatusText(sync.status())), sync.lastError().isEmpty() ? "" : " - ",
            qPrintable(sync.lastError()),
            StoreEngine::safeList(LocalStorage::getCachedData(QStringLiteral("students_list")))->size());
        for (const QString& text : notices)
            std::printf("  notice during the syncs: %s\n", qPrintable(text));
        dropFetchedLists(cacheKeys);
    }

    // Getter cost: 50,000 records against 10.
    SyncService sync(SyncService::StartMode::Manual);
    StoreEngine store(sync);
    Json big = Json::array();
    for (int i = 0; i < 50000; ++i)
        big.push_back(schoolRecord(i, 40));
    LocalStorage::setCachedData(QStringLiteral("bench_big"), std::move(big));
    LocalStorage::setCachedData(QStringLiteral("bench_small"), schoolList(10, 40));
    const int calls = 200000;
    const double bigNs = nsPerCall(calls, [&] { return store.list(QStringLiteral("bench_big"))->size(); });
    const double smallNs =
        nsPerCall(calls, [&] { return store.list(QStringLiteral("bench_small"))->size(); });
    std::printf("\nlist getter, 50,000 records: %8.0f ns per call; 10 records: %8.0f ns per call\n", bigNs,
                smallNs);

    std::printf("load average at the end: %s\n", loadAverage().constData());

    QMetaObject::invokeMethod(
        &inServerThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    LocalStorage::close();
    return parsed > 0 ? 0 : 1;
}
