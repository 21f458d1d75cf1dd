// Every route of the navigation table opened through the real application window on a whole school
// (every list at 50,000 records), as the sidebar opens it: the first time in a new window and again
// once every route was open. The module's fetch on opening is answered by a server on its own
// thread; the portal's routes are opened as a signed-in student. Arguments: the number of runs (3)
// and, optionally, the route keys to open (comma-separated). For each route: min, median and max
// over the runs of the longest UI-thread block from the click until the screen is quiet, beside a
// baseline of the same run: a plain table view's model reset over as many rows.
#include "BenchPlainTable.h"
#include "BenchRoutes.h"
#include "BenchSchool.h"
#include "BenchServerThread.h"
#include "BenchText.h"
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "app/SchoolApp.h"
#include "core/navigation/Navigation.h"
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "services/SyncService.h"
#include "support/TestEnvironment.h"
#include "widgets/frame/AppContext.h"

#include <QApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::BlockMeter;
using bench::plainResetBlock;
using bench::routesFor;
using bench::Stats;
using bench::statsOf;
using bench::text;

constexpr int kRows = 50000;

// One record that carries the fields the screens read from most lists (names, classes, amounts,
// dates, states), so every page has something to show in each column.
Json record(int i) {
    const std::string day = "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9);
    return Json{{"id", i + 1},
                {"name", "Name " + text(10, i)},
                {"first_name", text(7, i)},
                {"last_name", text(8, i + 1)},
                {"title", "Title " + text(12, i)},
                {"admission_number", "ADM-" + std::to_string(10000 + i)},
                {"class_id", 1 + i % 12},
                {"section_id", 1 + i % 4},
                {"student_id", 1 + i % kRows},
                {"staff_id", 1 + i % 250},
                {"book_id", 1 + i % 4000},
                {"category_id", 1 + i % 8},
                {"amount", (i % 91) * 10.25},
                {"status", i % 3 ? "Active" : "Pending"},
                {"type", i % 2 ? "income" : "expense"},
                {"date", day},
                {"created_at", day + "T10:30:00"},
                {"phone", "98" + std::to_string(10000000 + i)},
                {"remarks", text(40, i)}};
}

QByteArray wrapped(Json data) {
    return QByteArray::fromStdString(Json{{"data", std::move(data)}, {"message", "ok"}}.dump());
}

// The answer of every list the client syncs: lists at 50,000 records, single views as one record.
std::map<QString, QByteArray> schoolBodies() {
    Json list = Json::array();
    for (int i = 0; i < kRows; ++i)
        list.push_back(record(i));
    const QByteArray listBody = wrapped(list);
    const char* const lists[] = {"/academics/sessions",
                                 "/academics/classes",
                                 "/academics/sections",
                                 "/academics/subjects",
                                 "/academics/schedules",
                                 "/students",
                                 "/staff",
                                 "/staff/roles",
                                 "/staff/leaves",
                                 "/fees/structures",
                                 "/fees/types",
                                 "/fees/durations",
                                 "/fees/collections",
                                 "/fees/payment-requests",
                                 "/finance/transactions",
                                 "/finance/accounts",
                                 "/finance/categories",
                                 "/finance/expenses",
                                 "/finance/incomes",
                                 "/exams",
                                 "/library/books",
                                 "/library/categories",
                                 "/library/issues",
                                 "/portal/timetable",
                                 "/portal/attendance",
                                 "/portal/fees",
                                 "/portal/exams",
                                 "/communication/templates",
                                 "/communication/logs"};
    std::map<QString, QByteArray> bodies;
    for (const char* path : lists)
        bodies[QString::fromLatin1(path)] = listBody;
    // The single views with the members their pages read (a view without them is refused, and the
    // sync would end in an error without caching it). The reports' meta alone is one the client
    // refuses, on purpose: the hub then makes its choices from the cached lists, its heaviest opening.
    bodies[QStringLiteral("/finance/dashboard")] = wrapped(bench::financeDashboard());
    bodies[QStringLiteral("/portal/dashboard")] =
        wrapped(Json{{"student", record(0)}, {"attendance_percentage", 92.5}, {"pending_fee", 4500}});
    bodies[QStringLiteral("/system/settings")] = wrapped(bench::schoolSettings());
    bodies[QStringLiteral("/communication/credits")] =
        wrapped(Json{{"credits", {{"sms", 1200}, {"email", 5000}}}, {"pending_requests", Json::array()}});
    bodies[QStringLiteral("/reports/meta")] = wrapped(record(0));
    bodies[QStringLiteral("/dashboard/stats")] =
        wrapped(Json{{"metrics", {{"total_students", kRows}, {"total_staff", kRows}}}});
    // The records bin is one object of three lists.
    bodies[QStringLiteral("/system/bin")] =
        wrapped(Json{{"deleted_students", list}, {"deleted_staff", list}, {"cancelled_receipts", list}});
    return bodies;
}

// Waits until the client is quiet after an opening: no store or sync notification for `quietMs`
// (the module's fetch answered and shown), at most `limitMs`.
class QuietWatch final {
public:
    explicit QuietWatch(const AppContext& context) {
        QObject::connect(&context.data, &SchoolDataProvider::changed, &_guard, [this] { _clock.restart(); });
        QObject::connect(&context.sync, &SyncService::changed, &_guard, [this] { _clock.restart(); });
    }
    void waitQuiet(int quietMs, int limitMs) {
        QElapsedTimer limit;
        limit.start();
        _clock.restart();
        while (_clock.elapsed() < quietMs && limit.elapsed() < limitMs)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

private:
    QObject _guard;
    QElapsedTimer _clock;
};

struct RouteFigures {
    std::vector<double> first;
    std::vector<double> again;
};

// One run: a new application window signed in, synced, then every route opened once and again.
void runOnce(const std::vector<const NavRoute*>& routes, std::map<QString, RouteFigures>& figures,
             std::vector<double>& baselines) {
    SyncService sync(SyncService::StartMode::Manual);
    AuthProvider auth;
    FontScaleProvider fontScale;
    SchoolDataProvider data(sync);
    const AppContext context{sync, auth, fontScale, data};
    QuietWatch watch(context);
    SchoolApp window(context);
    window.resize(1440, 900);
    window.show();
    // The window's start-up sync runs after its first frame; let it end before timing.
    bench::handleEventsFor(50);
    bench::waitUntil([&] { return !sync.isSyncing(); }, 120000);
    watch.waitQuiet(500, 5000);
    auto* layout = qobject_cast<MainLayoutScreen*>(window.currentScreen());
    if (!layout) {
        std::printf("the window did not open the main layout\n");
        return;
    }
    baselines.push_back(plainResetBlock(kRows));
    BlockMeter meter;
    for (const bool again : {false, true}) {
        for (const NavRoute* route : routes) {
            // When the opening began on the monotonic clock, to find it in a profile recorded with
            // `perf record -k CLOCK_MONOTONIC`.
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            const double startAt = ts.tv_sec + ts.tv_nsec / 1e9;
            meter.start();
            layout->onRouteSelected(route->key, route->title);
            watch.waitQuiet(500, 6000);
            const double block = meter.stopMs();
            std::fprintf(stderr, "  %-30s %-6s %7.1f ms at %.3f\n", qPrintable(route->key),
                         again ? "again" : "first", block, startAt);
            RouteFigures& f = figures[route->key];
            (again ? f.again : f.first).push_back(block);
        }
    }
    baselines.push_back(plainResetBlock(kRows));
}

void report(const char* who, const std::vector<const NavRoute*>& routes,
            const std::map<QString, RouteFigures>& figures, const Stats& base) {
    std::printf("\n%s: longest UI-thread block per route in ms (min / median / max), goal <= 50\n", who);
    std::printf("%-30s %-26s %-26s\n", "route", "first time", "again");
    int over = 0;
    for (const NavRoute* route : routes) {
        const RouteFigures& f = figures.at(route->key);
        const Stats first = statsOf(f.first);
        const Stats again = statsOf(f.again);
        const bool met = first.median <= 50 && again.median <= 50;
        over += met ? 0 : 1;
        std::printf("%-30s %6.1f %7.1f %7.1f    %6.1f %7.1f %7.1f   %s\n", qPrintable(route->key), first.min,
                    first.median, first.max, again.min, again.median, again.max, met ? "" : "OVER");
    }
    std::printf("%-30s %6.1f %7.1f %7.1f   (plain table reset, %d rows)\n", "baseline", base.min, base.median,
                base.max, kRows);
    std::printf("%d of %zu routes over 50 ms (median)\n", over, routes.size());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // A second argument names the routes to open, separated by commas (all when left out).
    const QStringList only =
        argc > 2 ? QString::fromLocal8Bit(argv[2]).split(u',', Qt::SkipEmptyParts) : QStringList();
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return 1;
    }
    bench::ServerThread server;
    ApiClient::setBaseUrl(server.url());
    std::printf("building the school's lists (%d records each)...\n", kRows);
    {
        const auto bodies = schoolBodies();
        qint64 bytes = 0;
        server.withServer([&](FakeSchoolServer& s) {
            for (const auto& [path, body] : bodies) {
                s.on("GET", path, ScriptedResponse::raw(200, body, "application/json"));
                bytes += body.size();
            }
        });
        std::printf("%zu answers, %.1f MB\n", bodies.size(), bytes / 1e6);
    }

    for (const bool student : {false, true}) {
        LocalStorage::setToken(QStringLiteral("bench-token"));
        LocalStorage::setUser(
            student ? Json{{"id", 9}, {"role", "STUDENT"}, {"name", "Bench Student"}, {"school_id", 1}}
                    : Json{{"id", 1}, {"role", "ADMIN"}, {"name", "Bench Admin"}, {"school_id", 1}});
        const std::vector<const NavRoute*> routes = routesFor(student, only);
        if (routes.empty())
            continue;
        std::map<QString, RouteFigures> figures;
        std::vector<double> baselines;
        for (int run = 0; run < runs; ++run) {
            std::fprintf(stderr, "%s run %d of %d\n", student ? "student" : "staff", run + 1, runs);
            runOnce(routes, figures, baselines);
            bench::handleEventsFor(300);
        }
        if (figures.size() != routes.size())
            return 1;
        report(student ? "signed in as a student" : "signed in as staff", routes, figures,
               statsOf(baselines));
    }
    LocalStorage::close();
    return 0;
}
