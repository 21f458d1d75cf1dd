// Start-up on a whole school (50,000 students, every big list at 50,000 records) against an empty
// home, each in fresh processes of this program, alternated: the time to open the storage, the
// window's first frame, which cached keys were ready at that frame and when each became ready, and
// the resident memory at the first frame and once every key is ready (against the JSON text of what
// was ready). Then, in fresh processes with no window, reading the whole box at once (the storage
// opened and every cached value asked for at once) against simdjson's DOM parse of the same JSON
// text in the same process. Prints min and median of the runs, the ratios, and the machine's load.
#include "BenchSchoolCache.h"
#include "BenchTiming.h"
#include "app/SchoolApp.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"
#include "widgets/frame/AppContext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>

#include <QCoroTask>

#ifdef SCHOOL_BENCH_SIMDJSON
#include <simdjson.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 50000;
constexpr int kRuns = 3;
constexpr int kReadRuns = 5;

// simdjson's DOM parse of every text in turn, with one parser, in milliseconds; -1 when simdjson is
// not built in.
double simdjsonParseMs(const std::vector<std::string>& texts) {
    double parseMs = -1;
#ifdef SCHOOL_BENCH_SIMDJSON
    QElapsedTimer clock;
    clock.start();
    simdjson::dom::parser parser;
    std::size_t elements = 0;
    for (const std::string& text : texts) {
        if (text.empty())
            continue;
        simdjson::dom::element root;
        if (parser.parse(text).get(root) == simdjson::SUCCESS)
            ++elements;
    }
    parseMs = bench::msSince(clock);
    if (elements == 0)
        parseMs = -1;
#else
    Q_UNUSED(texts);
#endif
    return parseMs;
}

// The JSON text of every cached value.
std::vector<std::string> cachedTexts() {
    std::vector<std::string> texts;
    for (const QString& key : LocalStorage::cachedKeys()) {
        const JsonPtr value = LocalStorage::getCachedData(key);
        texts.push_back(value ? value->dump() : std::string());
    }
    return texts;
}

// One start of the client on the home at `root` (the folders of TestEnvironment), offline.
// Prints one line "figures k=v ..." and a line per key.
int child(const QString& root) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    const auto ms = [&] { return bench::msSince(sinceStart); };
    bench::useHomeOffline(root);

    const double initStart = ms();
    if (!LocalStorage::init()) {
        std::fprintf(stderr, "storage did not open: %s\n", qPrintable(LocalStorage::lastError()));
        return 1;
    }
    const double initMs = ms() - initStart;
    std::map<QString, double> readyAt;
    for (const QString& key : LocalStorage::cachedKeys())
        if (LocalStorage::isCachedDataReady(key))
            readyAt[key] = initStart + initMs;

    SyncService sync(SyncService::StartMode::Manual);
    AuthProvider auth;
    FontScaleProvider fontScale;
    SchoolDataProvider data(sync);
    const AppContext context{sync, auth, fontScale, data};
    SchoolApp window(context);
    window.resize(1280, 800);
    window.show();
    QApplication::processEvents();
    window.repaint();
    const double firstFrameMs = ms();
    const double firstFrameMb = bench::residentMb();
    const double firstFrameAnonymousMb = bench::residentMb("RssAnon:");

    const QStringList keys = LocalStorage::cachedKeys();
    std::map<QString, bool> readyAtFirstFrame;
    for (const QString& key : keys) {
        readyAtFirstFrame[key] = LocalStorage::isCachedDataReady(key);
        if (readyAtFirstFrame[key] && !readyAt.contains(key))
            readyAt[key] = firstFrameMs;
    }
    // Every key, as it becomes ready by itself (nothing asks for it here).
    bench::waitUntil(
        [&] {
            bool all = true;
            for (const QString& key : keys) {
                if (readyAt.contains(key))
                    continue;
                if (LocalStorage::isCachedDataReady(key))
                    readyAt[key] = ms();
                else
                    all = false;
            }
            return all;
        },
        120000);
    double allReadyMs = 0;
    for (const auto& [key, at] : readyAt)
        allReadyMs = std::max(allReadyMs, at);
    const bool allReady = static_cast<int>(readyAt.size()) == keys.size();
    const double allReadyMb = bench::residentMb();

    // The JSON text of each value.
    std::size_t wholeText = 0;
    std::size_t readyText = 0;
    const std::vector<std::string> texts = cachedTexts();
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys[i];
        const std::size_t size = texts[static_cast<std::size_t>(i)].size();
        wholeText += size;
        if (readyAtFirstFrame[key])
            readyText += size;
        std::printf("key %s ready %.1f ms%s text %zu bytes\n", qPrintable(key),
                    readyAt.contains(key) ? readyAt[key] : -1.0,
                    readyAtFirstFrame[key] ? " (at first frame)" : "", size);
    }
    std::printf("figures init %.1f first_frame %.1f all_ready %.1f first_frame_mb %.1f all_ready_mb %.1f "
                "ready_text_mb %.2f whole_text_mb %.2f keys %lld ready_keys %lld all %d "
                "first_frame_anon_mb %.2f\n",
                initMs, firstFrameMs, allReadyMs, firstFrameMb, allReadyMb, readyText / 1048576.0,
                wholeText / 1048576.0, static_cast<long long>(keys.size()),
                static_cast<long long>(std::count_if(readyAtFirstFrame.begin(), readyAtFirstFrame.end(),
                                                     [](const auto& p) { return p.second; })),
                allReady ? 1 : 0, firstFrameAnonymousMb);
    std::fflush(stdout);
    LocalStorage::close();
    return 0;
}

// Reading the whole box at once, with no window, on the home at `root`: the storage is opened and
// every cached value asked for at once (readRestOfCache() right after init()), each key waited for
// through whenCachedDataReady() while the event loop sleeps. Timed from the start of init() to the
// last key ready; then simdjson's DOM parse of the same JSON text in this process. Prints one line
// "figures box_read ... simdjson ...".
int readWholeBox(const QString& root) {
    bench::useHomeOffline(root);
    QElapsedTimer clock;
    clock.start();
    if (!LocalStorage::init()) {
        std::fprintf(stderr, "storage did not open: %s\n", qPrintable(LocalStorage::lastError()));
        return 1;
    }
    const double initMs = bench::msSince(clock);
    LocalStorage::readRestOfCache();
    QEventLoop loop;
    int waiting = 0;
    for (const QString& key : LocalStorage::cachedKeys())
        if (!LocalStorage::whenCachedDataReady(key, &loop, [&] {
                if (--waiting == 0)
                    loop.quit();
            }))
            ++waiting;
    if (waiting > 0)
        loop.exec();
    const double readMs = bench::msSince(clock);
    const double readMb = bench::residentMb();

    std::size_t wholeText = 0;
    const std::vector<std::string> texts = cachedTexts();
    for (const std::string& text : texts)
        wholeText += text.size();
    const double simdjsonMs = simdjsonParseMs(texts);
    std::printf("figures init %.1f box_read %.1f simdjson %.1f read_mb %.1f whole_text_mb %.2f\n", initMs,
                readMs, simdjsonMs, readMb, wholeText / 1048576.0);
    std::fflush(stdout);
    LocalStorage::close();
    return 0;
}

using Run = bench::ChildFigures;

std::optional<Run> runChild(const QString& root, bool printKeys) {
    QList<QByteArray> lines;
    auto run = bench::runChild({QStringLiteral("--child"), root}, &lines);
    if (run && printKeys)
        for (const QByteArray& line : lines)
            if (line.startsWith("key "))
                std::printf("  %s\n", line.constData());
    return run;
}

std::vector<double> valuesOf(const std::vector<Run>& runs, const char* name) {
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(run.at(name));
    return values;
}

bench::Figures figuresOf(const std::vector<Run>& runs, const char* name) {
    return bench::figuresOf(valuesOf(runs, name));
}

// printFigure() with the largest of the runs after it.
void printFigureWithMax(const char* label, const std::vector<Run>& runs, const char* name,
                        const bench::Figures* base = nullptr) {
    const std::vector<double> values = valuesOf(runs, name);
    bench::printFigure(label, bench::figuresOf(values), base);
    std::printf("%-54s max %8.2f ms\n", "", *std::max_element(values.begin(), values.end()));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return child(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--read-box")
        return readWholeBox(QString::fromLocal8Bit(argv[2]));

    std::printf("load average at the start: %s\n", bench::loadAverage().constData());
    QString schoolRoot;
    QString emptyRoot;
    QTemporaryDir homes;
    {
        TestEnvironment env;
        if (!env.isReady() || !homes.isValid()) {
            std::fprintf(stderr, "test environment not ready\n");
            return 1;
        }
        LocalStorage::setToken(QStringLiteral("bench-token"));
        LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
        QCoro::waitFor(SyncService(SyncService::StartMode::Manual).syncAll()); // the client's own start
        LocalStorage::flush();
        LocalStorage::close();
        emptyRoot = homes.filePath(QStringLiteral("empty"));
        if (!bench::copyFolder(env.rootPath(), emptyRoot) || !LocalStorage::init()) {
            std::fprintf(stderr, "cannot keep the empty home\n");
            return 1;
        }
        bench::cacheWholeSchoolAndClose(env, kStudents);
        schoolRoot = homes.filePath(QStringLiteral("school"));
        if (!bench::copyFolder(env.rootPath(), schoolRoot)) {
            std::fprintf(stderr, "cannot keep the school\n");
            return 1;
        }
        if (!LocalStorage::init()) // TestEnvironment closes it
            return 1;
    }
    const QFileInfo box(QDir(schoolRoot).filePath(QStringLiteral("documents/cache_box.box")));
    std::printf("school of %d students: cache box %.1f MB\n", kStudents, box.size() / 1048576.0);

    std::vector<Run> school;
    std::vector<Run> empty;
    for (int i = 0; i < kRuns; ++i) {
        const auto e = runChild(emptyRoot, false);
        const auto s = runChild(schoolRoot, i == 0);
        if (!e || !s) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        empty.push_back(*e);
        school.push_back(*s);
        std::printf("run %d (load %s): school first frame %.1f ms (storage %.1f ms), empty home %.1f ms\n",
                    i + 1, bench::loadAverage().constData(), s->at("first_frame"), s->at("init"),
                    e->at("first_frame"));
    }

    const bench::Figures emptyFrame = figuresOf(empty, "first_frame");
    const bench::Figures schoolFrame = figuresOf(school, "first_frame");
    bench::printFigure("empty home: first frame", emptyFrame);
    bench::printFigure("empty home: storage opened", figuresOf(empty, "init"));
    bench::printFigure("whole school: storage opened", figuresOf(school, "init"), &emptyFrame);
    bench::printFigure("whole school: first frame (ratio to the empty home's)", schoolFrame, &emptyFrame);
    std::printf("  goal: first frame <= 2 x the empty home's: %s\n",
                schoolFrame.median <= 2 * emptyFrame.median ? "met" : "NOT met");
    bench::printFigure("whole school: every key ready", figuresOf(school, "all_ready"), &emptyFrame);

    const Run& last = school.back();
    const double wholeText = last.at("whole_text_mb");
    std::printf("  keys: %.0f, ready at the first frame: %.0f (%.2f MB of %.2f MB of JSON text)\n",
                last.at("keys"), last.at("ready_keys"), last.at("ready_text_mb"), wholeText);
    const double emptyMb = figuresOf(empty, "first_frame_mb").median;
    const double frameMb = figuresOf(school, "first_frame_mb").median;
    const double allMb = figuresOf(school, "all_ready_mb").median;
    const double readyText = std::max(last.at("ready_text_mb"), 0.01);
    std::printf("resident at the first frame: %.1f MB, empty home %.1f MB: +%.1f MB, %.2f x the ready JSON "
                "text (goal <= 2.0: %s)\n",
                frameMb, emptyMb, frameMb - emptyMb, (frameMb - emptyMb) / readyText,
                (frameMb - emptyMb) / readyText <= 2.0 ? "met" : "NOT met");
    // Resident at the first frame differs from an empty home's by a few hundred kilobytes: the ready
    // keys' trees, the box's index and the library and font pages the school's first frame touches.
    // The memory allocated is the anonymous part; paired runs' differences take out the noise.
    std::vector<double> anonymousBeyond;
    for (int i = 0; i < kRuns; ++i)
        anonymousBeyond.push_back(school[i].at("first_frame_anon_mb") - empty[i].at("first_frame_anon_mb"));
    const double anonymousMb = bench::figuresOf(anonymousBeyond).median;
    std::printf("  anonymous memory at the first frame beyond the empty home's (median of %d paired runs): "
                "+%.2f MB, %.2f x the ready JSON text (goal <= 2.0: %s)\n",
                kRuns, anonymousMb, anonymousMb / readyText,
                anonymousMb / readyText <= 2.0 ? "met" : "NOT met");
    std::printf(
        "resident once every key is ready: %.1f MB: +%.1f MB, %.2f x the whole JSON text (goal <= 2.5: "
        "%s)\n",
        allMb, allMb - emptyMb, (allMb - emptyMb) / wholeText,
        (allMb - emptyMb) / wholeText <= 2.5 ? "met" : "NOT met");
    // In the window's runs the rest of the box is only read from the first frame on, beside the
    // window's own work: "every key ready" above is not the time of reading the box.
    std::vector<Run> reads;
    for (int i = 0; i < kReadRuns; ++i) {
        const auto read = bench::runChild({QStringLiteral("--read-box"), schoolRoot});
        if (!read) {
            std::fprintf(stderr, "a read of the whole box failed\n");
            return 1;
        }
        reads.push_back(*read);
        std::printf("read %d (load %s): whole box %.1f ms (storage %.1f ms), simdjson %.1f ms, ratio %.2f\n",
                    i + 1, bench::loadAverage().constData(), read->at("box_read"), read->at("init"),
                    read->at("simdjson"),
                    read->at("simdjson") > 0 ? read->at("box_read") / read->at("simdjson") : 0.0);
    }
    std::printf("reading the whole box: a fresh process with no window opens the storage and asks for "
                "every cached value at once; from the start of opening to the last value ready (%.2f MB "
                "of JSON text)\n",
                reads.back().at("whole_text_mb"));
    const bench::Figures simd = figuresOf(reads, "simdjson");
    if (simd.median > 0) {
        printFigureWithMax("simdjson DOM parse of the same JSON text", reads, "simdjson");
        printFigureWithMax("reading the whole box (ratio to simdjson)", reads, "box_read", &simd);
        std::vector<double> ratios;
        for (const Run& read : reads)
            ratios.push_back(read.at("box_read") / read.at("simdjson"));
        const bench::Figures ratio = bench::figuresOf(ratios);
        std::printf("  ratio within each run: min %.2f median %.2f\n", ratio.min, ratio.median);
        std::printf("  goal: <= 1.5 x simdjson: %s\n",
                    figuresOf(reads, "box_read").median <= 1.5 * simd.median ? "met" : "NOT met");
    } else {
        printFigureWithMax("reading the whole box (simdjson not built in)", reads, "box_read");
    }
    std::printf("resident once the whole box is read: median %.1f MB\n", figuresOf(reads, "read_mb").median);
    std::printf("load average at the end: %s\n", bench::loadAverage().constData());
    return 0;
}
