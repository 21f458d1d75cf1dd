// Full sync against the fake school server on loopback, schools of 5,000 and 50,000 students: the
// sync service alone and the real client with its window and dashboard up, each as min and median of
// five runs and as a ratio to parse + transfer measured in the same run; the longest event-loop block;
// resident memory at the first frame and after the syncs; the cost of a list getter.
#include "BenchText.h"
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "app/AppContext.h"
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
using bench::text;

Json student(int i) {
    Json s = Json::object();
    s["id"] = i + 1;
    s["admission_no"] = "ADM-" + std::to_string(10000 + i);
    s["name"] = "Student " + text(12, i);
    s["father_name"] = "Father " + text(14, i + 1);
    s["mother_name"] = "Mother " + text(14, i + 2);
    s["date_of_birth"] = "2012-04-" + std::to_string(10 + i % 18);
    s["gender"] = i % 2 ? "Female" : "Male";
    s["class_id"] = 1 + i % 12;
    s["section_id"] = 1 + i % 4;
    s["roll_no"] = i % 60;
    s["phone"] = "98" + std::to_string(10000000 + i);
    s["email"] = "student" + std::to_string(i) + "@school.example";
    s["address"] = text(220, i);
    s["status"] = "Active";
    s["fee_balance"] = (i % 37) * 125.5;
    s["guardians"] =
        Json::array({Json{{"name", text(16, i)}, {"relation", "Uncle"}, {"phone", "9000000000"}}});
    s["notes"] = text(1400, i);
    return s;
}

Json record(int i, int padding) {
    return Json{
        {"id", i + 1},          {"name", "Record " + std::to_string(i)}, {"amount", (i % 91) * 10.25},
        {"date", "2026-04-01"}, {"status", i % 3 ? "Paid" : "Pending"},  {"remarks", text(padding, i)}};
}

Json listOf(int count, int padding) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(record(i, padding));
    return list;
}

// Response bodies of the 36 list requests.
std::map<QString, QByteArray> schoolBodies(int studentCount) {
    std::map<QString, Json> lists;
    Json students = Json::array();
    for (int i = 0; i < studentCount; ++i)
        students.push_back(student(i));
    lists["/students"] = std::move(students);
    lists["/dashboard/stats"] = Json{{"metrics", {{"total_students", studentCount}, {"total_staff", 250}}}};
    const std::pair<const char*, std::pair<int, int>> sizes[] = {
        {"/academics/sessions", {5, 40}},
        {"/academics/classes", {12, 40}},
        {"/academics/sections", {48, 40}},
        {"/academics/subjects", {120, 60}},
        {"/academics/schedules", {2400, 80}},
        {"/staff", {250, 600}},
        {"/staff/roles", {12, 40}},
        {"/staff/leaves", {600, 120}},
        {"/fees/structures", {144, 120}},
        {"/fees/types", {20, 40}},
        {"/fees/durations", {12, 20}},
        {"/fees/collections", {15000, 120}},
        {"/fees/payment-requests", {300, 120}},
        {"/finance/dashboard", {1, 200}},
        {"/finance/transactions", {6000, 120}},
        {"/finance/accounts", {6, 60}},
        {"/finance/categories", {30, 40}},
        {"/finance/expenses", {2000, 120}},
        {"/finance/incomes", {2000, 120}},
        {"/exams", {40, 200}},
        {"/library/books", {4000, 160}},
        {"/library/categories", {40, 40}},
        {"/library/issues", {5000, 80}},
        {"/portal/dashboard", {1, 100}},
        {"/portal/timetable", {40, 60}},
        {"/portal/attendance", {200, 20}},
        {"/portal/fees", {12, 60}},
        {"/portal/exams", {10, 60}},
        {"/communication/credits", {4, 20}},
        {"/communication/templates", {30, 300}},
        {"/communication/logs", {5000, 160}},
        {"/system/settings", {1, 400}},
        {"/system/bin", {500, 120}},
        {"/reports/meta", {1, 200}},
    };
    for (const auto& [path, size] : sizes)
        lists[QString::fromLatin1(path)] = listOf(size.first, size.second);
    std::map<QString, QByteArray> bodies;
    for (auto& [path, list] : lists)
        bodies[path] = QByteArray::fromStdString(Json{{"data", std::move(list)}, {"message", "ok"}}.dump());
    return bodies;
}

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

struct Stats {
    double min = 0;
    double median = 0;
};

Stats statsOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    if (n == 0)
        return {};
    return {values.front(), n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2};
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

// Five full syncs from an empty cache, each timed with the event loop watched.
SyncRuns timeSyncs(SyncService& sync, const QStringList& cacheKeys) {
    SyncRuns runs;
    BlockMeter meter;
    for (int run = 0; run < kRuns; ++run) {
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
    std::printf("  %-34s total min %8.1f ms  median %8.1f ms  ratio %.2f (goal <= 2.0)\n", what, total.min,
                total.median, base > 0 ? total.median / base : 0.0);
    std::printf("  %-34s longest block min %6.1f ms  median %6.1f ms  (goal <= %.0f ms)\n", "", block.min,
                block.median, blockGoalMs);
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

    std::size_t parsed = 0;
    const int sizes[] = {5000, 50000};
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

        SyncService sync(SyncService::StartMode::Manual);
        QCoro::waitFor(sync.syncAll());
        const QStringList cacheKeys = LocalStorage::cachedKeys();
        const double blockGoal = studentCount <= 5000 ? 100 : 250;
        reportSyncs("sync service alone", timeSyncs(sync, cacheKeys), base.median, blockGoal);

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
            const SyncRuns runs = timeSyncs(sync, cacheKeys);
            reportSyncs("client with window and dashboard", runs, base.median, blockGoal);
            const double firstMb = runs.residentMb.front();
            const double afterMb = runs.residentMb.back();
            std::printf(
                "  resident memory: %.0f MB at the first frame, %.0f MB after the first full sync, %.0f "
                "MB after %d (%.2f x the first, goal <= 1.5)\n",
                firstFrameMb, firstMb, afterMb, kRuns, firstMb > 0 ? afterMb / firstMb : 0.0);
        }
        std::printf(
            "status after the syncs: %s, students cached: %zu\n", qPrintable(syncStatusText(sync.status())),
            StoreEngine::safeList(LocalStorage::getCachedData(QStringLiteral("students_list")))->size());
        dropFetchedLists(cacheKeys);
    }

    // Getter cost: 50,000 records against 10.
    SyncService sync(SyncService::StartMode::Manual);
    StoreEngine store(sync);
    Json big = Json::array();
    for (int i = 0; i < 50000; ++i)
        big.push_back(record(i, 40));
    LocalStorage::setCachedData(QStringLiteral("bench_big"), std::move(big));
    LocalStorage::setCachedData(QStringLiteral("bench_small"), listOf(10, 40));
    const int calls = 200000;
    const double bigNs = nsPerCall(calls, [&] { return store.list(QStringLiteral("bench_big"))->size(); });
    const double smallNs =
        nsPerCall(calls, [&] { return store.list(QStringLiteral("bench_small"))->size(); });
    std::printf("\nlist getter, 50,000 records: %8.0f ns per call; 10 records: %8.0f ns per call\n", bigNs,
                smallNs);

    QMetaObject::invokeMethod(
        &inServerThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    LocalStorage::close();
    return parsed > 0 ? 0 : 1;
}
