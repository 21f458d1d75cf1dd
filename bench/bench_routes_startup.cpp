// Every route's first opening right after start-up, on a whole school (50,000 students, every big
// list at 50,000 records) kept in the cache file: each opening is a fresh process of this program
// that opens the box from disk (its big lists still being read in the background), shows the main
// window signed in, offline, and right after the first frame opens one route as the sidebar does.
// One route per process, so that every route meets the cache as a user who opens it first meets it.
// For each route: min, median and max over the runs of the longest UI-thread block from the click
// until the page has filled, and of the time until then (the page built and no frame painted for
// 300 ms), beside a baseline of the same run (a plain table view's model reset over 50,000 rows).
// Then one process opens every staff route in turn and prints its resident memory against the
// whole cache's JSON text, against the same walk over an empty home, and against a process that
// starts the same way, opens no route and waits until every cached value is ready (goal: the walk
// holds at most 1.1 x that).
// Arguments: the number of runs (3) and, optionally, the route keys to open (comma-separated), or
// "walk" for the walk alone; BENCH_HOMES=<folder> keeps the homes it builds there for the next run;
// BENCH_NO_WALK=1 leaves out the walk over every route (for repeated runs of a few routes).
// BENCH_WALK_TAIL=<route,route> opens these routes again at the end of the walk (the screens kept
// at its end are then those, e.g. three of the largest: exams_marks,students_list,fees_collections).
// The walk prints each route's resident memory and heap in use after it; BENCH_WALK_EXIT=1 makes
// the walking process leave at once after the walk, so that a heap profiler run on it
// (`heaptrack bench_routes_startup --walk <home>`) counts what the walk holds as never freed.
#include "BenchPlainTable.h"
#include "BenchRoutes.h"
#include "BenchSchoolCache.h"
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "app/SchoolApp.h"
#include "core/navigation/Navigation.h"
#include "core/navigation/RouteCacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "services/SyncService.h"
#include "widgets/frame/AppContext.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <QCoroTask>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using bench::routesFor;
using bench::Stats;
using bench::statsOf;

constexpr int kStudents = 50000;
constexpr int kQuietMs = 300;

// The time of the last frame painted in a window, on a clock started with the watch.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* window)
        : _window(window) {
        _clock.start();
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    double lastPaintMs() const { return _lastPaint; }
    double nowMs() const { return bench::msSince(_clock); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == _window)
            _lastPaint = nowMs();
        return false;
    }

private:
    QWidget* _window;
    QElapsedTimer _clock;
    double _lastPaint = 0;
};

// The client as it starts: storage opened from `root`, the shared objects, the window shown and
// its first frame painted.
struct Client {
    SyncService sync{SyncService::StartMode::Manual};
    AuthProvider auth;
    FontScaleProvider fontScale;
    SchoolDataProvider data{sync};
    AppContext context{sync, auth, fontScale, data};
    SchoolApp window{context};

    Client() {
        window.resize(1440, 900);
        window.show();
        QApplication::processEvents();
        window.repaint();
    }
    MainLayoutScreen* layout() const { return qobject_cast<MainLayoutScreen*>(window.currentScreen()); }
};

bool startStorage(const QString& root, bool student) {
    bench::useHomeOffline(root);
    if (!LocalStorage::init()) {
        std::fprintf(stderr, "storage did not open: %s\n", qPrintable(LocalStorage::lastError()));
        return false;
    }
    // Written every time: the home is shared by every start.
    LocalStorage::setUser(
        student ? Json{{"id", 9}, {"role", "STUDENT"}, {"name", "Bench Student"}, {"school_id", 1}}
                : Json{{"id", 1}, {"role", "ADMIN"}, {"name", "Bench Admin"}, {"school_id", 1}});
    return true;
}

struct Opening {
    double blockMs = 0;
    double builtMs = 0;
    double filledMs = 0;
    bool filled = false;
};

// Opens `routeKey` and waits until its page has filled: built, the lists it reads ready, then no
// frame painted for kQuietMs.
Opening openAndFill(Client& client, MainLayoutScreen& layout, const QString& routeKey) {
    PaintWatch paints(&client.window);
    LocalStorage::takeCachedKeysReadBeforeReady();
    bench::BlockMeter meter;
    meter.start();
    const double start = paints.nowMs();
    // Opened from the event loop, as a click on the sidebar opens it: what the layout lets go then
    // (deleteLater) is deleted in the next turns, as in the running program.
    bool opened = false;
    QMetaObject::invokeMethod(
        &layout,
        [&] {
            layout.openRoute(routeKey);
            opened = true;
        },
        Qt::QueuedConnection);
    const QStringList keys = RouteCacheKeys::of(routeKey).value_or(LocalStorage::cachedKeys());
    const auto built = [&] {
        if (!opened || !layout.currentPage() || !layout.currentPage()->isVisible())
            return false;
        for (const QString& key : keys)
            if (LocalStorage::isCachedDataPending(key))
                return false;
        return true;
    };
    Opening opening;
    opening.filled = bench::waitUntil(built, 60000) && layout.currentRoute() == routeKey;
    opening.builtMs = paints.nowMs() - start;
    bench::waitUntil([&] { return paints.nowMs() - std::max(paints.lastPaintMs(), start) >= kQuietMs; },
                     15000);
    opening.blockMs = meter.stopMs();
    opening.filledMs = std::max(paints.lastPaintMs(), paints.nowMs() - kQuietMs) - start;
    opening.filledMs = std::max(opening.filledMs, opening.builtMs);
    return opening;
}

// One fresh start that opens `routeKey` right after the first frame. Prints "figures k v ...".
int child(const QString& root, const QString& routeKey, bool student) {
    if (!startStorage(root, student))
        return 1;
    int pendingBig = 0;
    {
        Client client;
        MainLayoutScreen* layout = client.layout();
        if (!layout) {
            std::fprintf(stderr, "the window did not open the main layout\n");
            return 1;
        }
        pendingBig = static_cast<int>(SyncService::cachedListsBeingRead().size());
        const Opening opening = openAndFill(client, *layout, routeKey);
        const QStringList readBeforeReady = LocalStorage::takeCachedKeysReadBeforeReady();
        std::printf("figures block %.2f built %.2f filled %.2f ok %d pending_big %d\n", opening.blockMs,
                    opening.builtMs, opening.filledMs, opening.filled ? 1 : 0, pendingBig);
        if (!readBeforeReady.isEmpty())
            std::printf("decoded_on_ui_thread %s\n", qPrintable(readBeforeReady.join(u',')));
        std::fflush(stdout);
    }
    LocalStorage::close();
    return 0;
}

// The heap in use (small blocks and mapped ones), in MB.
double heapMb() {
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / 1048576.0;
#else
    return 0;
#endif
}

// One fresh start that opens every staff route in turn, then prints the resident memory and the
// whole cache's JSON text.
int walk(const QString& root) {
    if (!startStorage(root, false))
        return 1;
    {
        Client client;
        MainLayoutScreen* layout = client.layout();
        if (!layout)
            return 1;
        std::vector<const NavRoute*> walkRoutes = routesFor(false, {});
        for (const QString& key : qEnvironmentVariable("BENCH_WALK_TAIL").split(u',', Qt::SkipEmptyParts)) {
            const NavRoute* route = Navigation::find(key);
            if (!route) {
                std::fprintf(stderr, "no route %s\n", qPrintable(key));
                return 1;
            }
            walkRoutes.push_back(route);
        }
        for (const NavRoute* route : walkRoutes) {
            const Opening opening = openAndFill(client, *layout, route->key);
            std::printf("walk %s block %.2f filled %.2f resident %.1f heap %.1f\n", qPrintable(route->key),
                        opening.blockMs, opening.filledMs, bench::residentMb(), heapMb());
            std::fflush(stdout);
        }
        // Freed memory goes back to the system after two quiet seconds.
        bench::handleEventsFor(3000);
        const double residentMb = bench::residentMb();
        const double heap = heapMb();
        if (qEnvironmentVariableIsSet("BENCH_WALK_EXIT")) {
            std::printf("figures resident_mb %.1f heap_mb %.1f\n", residentMb, heap);
            std::fflush(stdout);
            std::exit(0);
        }
        std::size_t text = 0;
        for (const QString& key : LocalStorage::cachedKeys())
            if (const JsonPtr value = LocalStorage::getCachedData(key))
                text += value->dump().size();
        std::printf("figures resident_mb %.1f heap_mb %.1f text_mb %.2f\n", residentMb, heap,
                    text / 1048576.0);
        std::fflush(stdout);
    }
    LocalStorage::close();
    return 0;
}

// One fresh start that opens no route and waits until every cached value is ready, then prints its
// resident memory and heap once freed memory went back.
int ready(const QString& root) {
    if (!startStorage(root, false))
        return 1;
    {
        Client client;
        if (!bench::waitUntil([] { return LocalStorage::pendingCachedKeys(0).isEmpty(); }, 60000)) {
            std::fprintf(stderr, "the cached values did not become ready\n");
            return 1;
        }
        bench::handleEventsFor(3000);
        std::printf("figures resident_mb %.1f heap_mb %.1f\n", bench::residentMb(), heapMb());
        std::fflush(stdout);
    }
    LocalStorage::close();
    return 0;
}

struct RouteRuns {
    std::vector<double> block;
    std::vector<double> filled;
    int notFilled = 0;
    QSet<QByteArray> decodedOnUiThread;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (argc == 5 && mode == "--child")
        return child(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     QByteArray(argv[4]) == "1");
    if (argc == 3 && mode == "--walk")
        return walk(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && mode == "--ready")
        return ready(QString::fromLocal8Bit(argv[2]));

    const bool walkOnly = mode == "walk";
    const int runs = walkOnly ? 0 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const QStringList only =
        argc > 2 ? QString::fromLocal8Bit(argv[2]).split(u',', Qt::SkipEmptyParts) : QStringList();
    std::printf("load average at the start: %s\n", bench::loadAverage().constData());
    // BENCH_HOMES names a folder that keeps the two homes between runs of the benchmark.
    QTemporaryDir temporary;
    const QString homes =
        qEnvironmentVariableIsSet("BENCH_HOMES") ? qEnvironmentVariable("BENCH_HOMES") : temporary.path();
    const QString schoolRoot = QDir(homes).filePath(QStringLiteral("school"));
    const QString emptyRoot = QDir(homes).filePath(QStringLiteral("empty"));
    if (!QFileInfo::exists(schoolRoot)) {
        TestEnvironment env;
        if (!env.isReady() || !temporary.isValid()) {
            std::fprintf(stderr, "test environment not ready\n");
            return 1;
        }
        LocalStorage::setToken(QStringLiteral("bench-token"));
        LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
        QCoro::waitFor(SyncService(SyncService::StartMode::Manual).syncAll());
        LocalStorage::flush();
        LocalStorage::close();
        if (!bench::copyFolder(env.rootPath(), emptyRoot) || !LocalStorage::init())
            return 1;
        bench::cacheWholeSchoolAndClose(env, kStudents);
        if (!bench::copyFolder(env.rootPath(), schoolRoot) || !LocalStorage::init())
            return 1;
    }
    const QFileInfo box(QDir(schoolRoot).filePath(QStringLiteral("documents/cache_box.box")));
    std::printf("school of %d students: cache box %.1f MB\n", kStudents, box.size() / 1048576.0);

    std::vector<std::pair<const NavRoute*, bool>> routes;
    for (const bool student : {false, true})
        for (const NavRoute* route : routesFor(student, only))
            routes.emplace_back(route, student);
    std::map<QString, RouteRuns> figures;
    std::vector<double> baselines;
    for (int run = 0; run < runs; ++run) {
        baselines.push_back(bench::plainResetBlock(kStudents));
        for (const auto& [route, student] : routes) {
            QList<QByteArray> lines;
            const auto r = bench::runChild({QStringLiteral("--child"), schoolRoot, route->key,
                                            student ? QStringLiteral("1") : QStringLiteral("0")},
                                           &lines);
            if (!r) {
                std::fprintf(stderr, "the start for %s failed\n", qPrintable(route->key));
                return 1;
            }
            RouteRuns& f = figures[route->key];
            f.block.push_back(r->at("block"));
            f.filled.push_back(r->at("filled"));
            f.notFilled += r->at("ok") > 0 ? 0 : 1;
            for (const QByteArray& line : lines)
                if (line.startsWith("decoded_on_ui_thread "))
                    for (const QByteArray& key : line.mid(21).split(','))
                        f.decodedOnUiThread.insert(key);
            std::fprintf(stderr, "run %d %-28s block %7.1f ms  filled %7.1f ms\n", run + 1,
                         qPrintable(route->key), r->at("block"), r->at("filled"));
        }
        baselines.push_back(bench::plainResetBlock(kStudents));
    }

    if (!walkOnly) {
        std::printf("\nfirst opening right after start-up, one route per fresh process (%d runs), in ms "
                    "(min / median / max); goal: block <= 50\n",
                    runs);
        std::printf("%-28s %-26s %-26s\n", "route", "longest UI-thread block", "until filled");
        int met = 0;
        for (const auto& [route, student] : routes) {
            const RouteRuns& f = figures.at(route->key);
            const Stats block = statsOf(f.block);
            const Stats filled = statsOf(f.filled);
            const bool ok = block.median <= 50 && f.notFilled == 0;
            met += ok ? 1 : 0;
            QByteArray notes;
            if (f.notFilled > 0)
                notes += " not filled in " + QByteArray::number(f.notFilled) + " runs;";
            if (!f.decodedOnUiThread.isEmpty())
                notes += " decoded on the UI thread: " +
                         QList<QByteArray>(f.decodedOnUiThread.begin(), f.decodedOnUiThread.end()).join(',');
            std::printf("%-28s %6.1f %7.1f %7.1f    %6.1f %7.1f %7.1f   %s%s\n", qPrintable(route->key),
                        block.min, block.median, block.max, filled.min, filled.median, filled.max,
                        ok ? "" : "OVER", notes.constData());
        }
        const Stats base = statsOf(baselines);
        std::printf("%-28s %6.1f %7.1f %7.1f   (plain table reset, %d rows)\n", "baseline", base.min,
                    base.median, base.max, kStudents);
        std::printf("%d of %zu routes within 50 ms (median)\n", met, routes.size());
    }

    if (qEnvironmentVariableIsSet("BENCH_NO_WALK")) {
        std::printf("load average at the end: %s\n", bench::loadAverage().constData());
        return 0;
    }
    QList<QByteArray> walkLines;
    const auto school = bench::runChild({QStringLiteral("--walk"), schoolRoot}, &walkLines);
    const auto empty = bench::runChild({QStringLiteral("--walk"), emptyRoot});
    const auto allReady = bench::runChild({QStringLiteral("--ready"), schoolRoot});
    if (!school || !empty || !allReady) {
        std::fprintf(stderr, "the walk over every route failed\n");
        return 1;
    }
    std::printf("\nevery staff route opened in turn in one process, right after start-up (one run):\n");
    for (const QByteArray& line : walkLines)
        if (line.startsWith("walk "))
            std::printf("  %s\n", line.mid(5).constData());
    const double text = school->at("text_mb");
    const double resident = school->at("resident_mb");
    const double emptyResident = empty->at("resident_mb");
    std::printf(
        "resident after every staff route was opened: %.1f MB (empty home, same walk: %.1f MB); whole "
        "cache's JSON text %.2f MB\n",
        resident, emptyResident, text);
    std::printf("  heap in use %.1f MB (empty home %.1f MB): %.2f x the JSON text beyond the empty home's\n",
                school->at("heap_mb"), empty->at("heap_mb"),
                (school->at("heap_mb") - empty->at("heap_mb")) / text);
    std::printf("  %.2f x the JSON text, %.2f x beyond the empty home's (goal <= 2.5: %s)\n", resident / text,
                (resident - emptyResident) / text,
                (resident - emptyResident) / text <= 2.5 ? "met" : "NOT met");
    const double readyResident = allReady->at("resident_mb");
    std::printf(
        "resident with every cached value ready and no route opened: %.1f MB (heap %.1f MB), %.2f x the "
        "JSON text; after every staff route: %.2f x that (goal <= 1.1: %s)\n",
        readyResident, allReady->at("heap_mb"), readyResident / text, resident / readyResident,
        resident / readyResident <= 1.1 ? "met" : "NOT met");
    std::printf("load average at the end: %s\n", bench::loadAverage().constData());
    return 0;
}
