// Full sync against the fake school server on loopback with a school of 5,000 students, and the
// cost of a list getter on a large and a small list.
#include "BenchText.h"
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>

#include <QCoroNetworkReply>
#include <QCoroTask>

#include <cstdio>
#include <map>
#include <memory>

namespace {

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
std::map<QString, QByteArray> schoolBodies() {
    std::map<QString, Json> lists;
    Json students = Json::array();
    for (int i = 0; i < 5000; ++i)
        students.push_back(student(i));
    lists["/students"] = std::move(students);
    lists["/dashboard/stats"] = Json{{"metrics", {{"total_students", 5000}, {"total_staff", 250}}}};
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

// Longest gap between ticks of a 10 ms timer, beyond its interval.
class BlockMeter final : public QObject {
public:
    BlockMeter() {
        _timer.setInterval(10);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] {
            const qint64 now = _clock.nsecsElapsed();
            _longest = std::max(_longest, now - _last);
            _last = now;
        });
    }
    void start() {
        _longest = 0;
        _clock.start();
        _last = 0;
        _timer.start();
    }
    double stopMs() {
        _timer.stop();
        return std::max<qint64>(0, _longest - 10'000'000) / 1e6;
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = 0;
    qint64 _longest = 0;
};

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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return 1;
    }

    std::printf("building the school's lists...\n");
    const auto bodies = schoolBodies();
    qint64 totalBytes = 0;
    QStringList paths;
    for (const auto& [path, body] : bodies) {
        totalBytes += body.size();
        paths << path;
    }

    // The server answers from its own thread, so its writing does not count as the client's blocking.
    QThread serverThread;
    serverThread.start();
    QObject inServerThread;
    inServerThread.moveToThread(&serverThread);
    FakeSchoolServer* server = nullptr;
    QMetaObject::invokeMethod(
        &inServerThread,
        [&] {
            server = new FakeSchoolServer;
            for (const auto& [path, body] : bodies)
                server->on("GET", path, ScriptedResponse::raw(200, body, "application/json"));
        },
        Qt::BlockingQueuedConnection);
    ApiClient::setBaseUrl(server->url());
    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"role", "ADMIN"}, {"school_id", 1}});

    // Parse time of all bodies, on this thread.
    QElapsedTimer clock;
    clock.start();
    std::size_t parsed = 0;
    for (const auto& [path, body] : bodies)
        parsed += Json::parse(body.constData(), body.constData() + body.size()).size();
    const double parseMs = clock.nsecsElapsed() / 1e6;

    // Transfer time: the same 36 requests, bodies read but not parsed.
    clock.restart();
    const qint64 transferred = QCoro::waitFor(rawTransfer(server->url(), paths));
    const double transferMs = clock.nsecsElapsed() / 1e6;

    // The full sync, with the event loop watched.
    SyncService sync(SyncService::StartMode::Manual);
    BlockMeter meter;
    meter.start();
    clock.restart();
    QCoro::waitFor(sync.syncAll());
    const double syncMs = clock.nsecsElapsed() / 1e6;
    const double longestBlockMs = meter.stopMs();

    std::printf("lists: %d requests, %.1f MB (%.1f MB read raw), students list %.1f MB\n", int(paths.size()),
                totalBytes / 1e6, transferred / 1e6, bodies.at(QStringLiteral("/students")).size() / 1e6);
    std::printf("JSON parse time (all bodies):      %8.1f ms\n", parseMs);
    std::printf("raw transfer time (no parsing):    %8.1f ms\n", transferMs);
    std::printf("full sync total:                   %8.1f ms  (target <= %.1f ms = 2 x (parse + transfer))\n",
                syncMs, 2 * (parseMs + transferMs));
    std::printf("longest event-loop block in sync:  %8.1f ms  (target <= 250 ms)\n", longestBlockMs);
    std::printf("status after sync: %s, students cached: %zu\n", qPrintable(syncStatusText(sync.status())),
                StoreEngine::safeList(LocalStorage::getCachedData(QStringLiteral("students_list")))->size());

    // A second full sync: the same data, nothing to write.
    meter.start();
    clock.restart();
    QCoro::waitFor(sync.syncAll());
    std::printf("second full sync (data unchanged): %8.1f ms, longest block %.1f ms\n",
                clock.nsecsElapsed() / 1e6, meter.stopMs());

    // Where the longest block comes from: the students fetch alone, the client's answer for it, its
    // parse and its cache write.
    LocalStorage::removeCachedData(QStringLiteral("students_list"));
    meter.start();
    clock.restart();
    QCoro::waitFor(sync.fetchStudentsData());
    std::printf("  students fetch alone: %.1f ms, longest block %.1f ms\n", clock.nsecsElapsed() / 1e6,
                meter.stopMs());
    {
        const QByteArray& body = bodies.at(QStringLiteral("/students"));
        clock.restart();
        const Json one = Json::parse(body.constData(), body.constData() + body.size());
        std::printf("  students body parse: %.1f ms\n", clock.nsecsElapsed() / 1e6);
    }
    meter.start();
    clock.restart();
    ApiResponse students = QCoro::waitFor(ApiClient::get(QStringLiteral("/students")));
    const double getMs = clock.nsecsElapsed() / 1e6;
    const double getBlockMs = meter.stopMs();
    clock.restart();
    LocalStorage::setCachedData(QStringLiteral("students_list"), std::move(students.data["data"]));
    const double writeMs = clock.nsecsElapsed() / 1e6;
    std::printf("  students list: ApiClient::get %.1f ms (longest block %.1f ms), cache write %.1f ms\n",
                getMs, getBlockMs, writeMs);
    // The same write split as a sync does it for large lists: the frame made off the event loop,
    // then appended.
    {
        const JsonPtr cached = LocalStorage::getCachedData(QStringLiteral("students_list"));
        clock.restart();
        std::optional<std::string> frame =
            LocalStorage::encodeCachedData(QStringLiteral("students_list"), *cached);
        const double encodeMs = clock.nsecsElapsed() / 1e6;
        clock.restart();
        LocalStorage::setCachedDataEncoded(QStringLiteral("students_list"), cached, std::move(*frame));
        std::printf("  students list: frame encode %.1f ms (worker), encoded write %.1f ms (event loop)\n",
                    encodeMs, clock.nsecsElapsed() / 1e6);
    }

    // Getter cost: 50,000 records against 10.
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
    std::printf("list getter, 50,000 records:       %8.0f ns per call\n", bigNs);
    std::printf("list getter, 10 records:           %8.0f ns per call\n", smallNs);

    QMetaObject::invokeMethod(
        &inServerThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return parsed > 0 ? 0 : 1;
}
