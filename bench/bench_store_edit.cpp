// Changes through the store on a school of 50,000 students, offline (each change is queued).
//
// First with the real window on the students list (the signed-in application, route
// "students_list", 1440 x 900, the list read from the cache box as at a program start): 100 edits
// of one student's name, each awaited and followed by 300 ms of event handling, as a user's pace.
// Per edit: the longest time the UI thread was held from the start of the edit to the end of that
// pause (goal: median <= 50 ms, max <= 100 ms) and the time until the edit answered "queued" (goal:
// median <= 250 ms); both as min, median and max of the 100 edits and as a ratio to the baseline.
// Then the resident memory and the allocator's bytes in use after the first and after the last
// edit, with the min and median over every edit
// and the ratio to the first (goal: resident memory after the last <= 1.2 x after the first).
//
// Then without a window, several runs each: an edit, edits back to back, an add and a delete,
// each as the longest UI block and the time until done.
//
// The baseline, measured in the same run, is copying the whole list on the UI thread, which is
// what a change of one record used to cost there.
#include "BenchScreen.h"
#include "BenchText.h"
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "app/SchoolApp.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kStudents = 50000;
constexpr int kRuns = 7;
constexpr int kWindowEdits = 100;
constexpr int kPauseMs = 300;
constexpr double kBlockMedianGoalMs = 50;
constexpr double kBlockMaxGoalMs = 100;
constexpr double kQueuedGoalMs = 250;
constexpr double kMemoryGoal = 1.2;
// The window run stops early past this much resident memory (the machine is shared).
constexpr double kResidentCapMb = 4000;

Json student(int i) {
    using bench::text;
    return Json{{"id", i + 1},
                {"admission_no", "ADM-" + std::to_string(10000 + i)},
                {"name", "Student " + text(12, i)},
                {"father_name", "Father " + text(14, i + 1)},
                {"mother_name", "Mother " + text(14, i + 2)},
                {"class_id", 1 + i % 12},
                {"section_id", 1 + i % 4},
                {"roll_no", i % 60},
                {"phone", "98" + std::to_string(10000000 + i)},
                {"email", "student" + std::to_string(i) + "@school.example"},
                {"address", text(160, i)},
                {"status", "Active"},
                {"notes", text(700, i)}};
}

// The allocator's bytes in use (small and large blocks), in MB.
double inUseMb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void pause(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

double maxOf(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

const char* verdict(bool met) {
    return met ? "met" : "NOT met";
}

struct Memory {
    double resident = 0;
    double inUse = 0;
};

// 100 edits with the students list on screen; answers whether every goal was met.
bool benchWindow(const Json& students, const bench::Figures& base, int edits) {
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return false;
    }
    env.server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
    LocalStorage::setCachedData(QStringLiteral("students_list"), students);
    // As a program start finds it: the list read from the cache box.
    LocalStorage::close();
    if (!LocalStorage::init()) {
        std::fprintf(stderr, "storage did not open again: %s\n", qPrintable(LocalStorage::lastError()));
        return false;
    }
    env.connectivity().setOnline(false);
    const QString cacheFile =
        QDir(LocalStorage::storageDirectory()).filePath(QStringLiteral("cache_box.box"));

    bench::AppObjects objects;
    SchoolApp window(objects.context());
    window.resize(1440, 900);
    window.show();
    auto* shell = qobject_cast<MainLayoutScreen*>(window.currentScreen());
    if (!shell) {
        std::fprintf(stderr, "the window did not open signed in\n");
        return false;
    }
    shell->onRouteSelected(QStringLiteral("students_list"), QStringLiteral("Students List"));
    pause(kPauseMs);
    std::printf("with the window on the students list (1440 x 900), cache box %.1f MB, %d edits, "
                "each awaited and followed by %d ms\n",
                QFileInfo(cacheFile).size() / 1e6, edits, kPauseMs);
    std::printf("  %-30s resident %7.0f MB  in use %7.0f MB\n", "before the first edit", bench::residentMb(),
                inUseMb());

    bench::BlockMeter meter;
    std::vector<double> blocks, queued;
    std::vector<Memory> memory;
    for (int edit = 0; edit < edits; ++edit) {
        const int index = (edit * 7919) % kStudents;
        meter.start();
        QElapsedTimer clock;
        clock.start();
        const StoreResult result = QCoro::waitFor(
            objects.store.students().updateStudent(index, Json{{"name", "Edited " + std::to_string(edit)}}));
        queued.push_back(bench::msSince(clock));
        pause(kPauseMs);
        blocks.push_back(meter.stopMs());
        if (!result.isQueued()) {
            std::fprintf(stderr, "edit %d not queued: %s\n", edit + 1, qPrintable(result.message));
            return false;
        }
        memory.push_back({bench::residentMb(), inUseMb()});
        if (memory.back().resident > kResidentCapMb) {
            std::printf("  stopped after %d edits: resident memory past %.0f MB\n", edit + 1, kResidentCapMb);
            break;
        }
    }
    const bench::Figures block = bench::figuresOf(blocks);
    const bench::Figures answer = bench::figuresOf(queued);
    const bool blockMet = block.median <= kBlockMedianGoalMs && maxOf(blocks) <= kBlockMaxGoalMs;
    const bool queuedMet = answer.median <= kQueuedGoalMs;
    std::printf("  %-30s min %7.1f ms  median %7.1f ms  max %7.1f ms  (%.2f x baseline; goal median <= "
                "%.0f, max <= %.0f ms: %s)\n",
                "longest UI block per edit", block.min, block.median, maxOf(blocks),
                base.median > 0 ? block.median / base.median : 0.0, kBlockMedianGoalMs, kBlockMaxGoalMs,
                verdict(blockMet));
    std::printf("  %-30s min %7.1f ms  median %7.1f ms  max %7.1f ms  (%.2f x baseline; goal median <= "
                "%.0f ms: %s)\n",
                "until queued", answer.min, answer.median, maxOf(queued),
                base.median > 0 ? answer.median / base.median : 0.0, kQueuedGoalMs, verdict(queuedMet));

    const auto slowest = [](const std::vector<double>& values) {
        return static_cast<int>(std::max_element(values.begin(), values.end()) - values.begin()) + 1;
    };
    std::printf("  %-30s block at edit %d, queued at edit %d\n", "slowest edit", slowest(blocks),
                slowest(queued));

    std::vector<double> resident, inUse;
    for (const Memory& m : memory) {
        resident.push_back(m.resident);
        inUse.push_back(m.inUse);
    }
    const Memory first = memory.front();
    const Memory last = memory.back();
    const bench::Figures residentFigures = bench::figuresOf(resident);
    const bench::Figures inUseFigures = bench::figuresOf(inUse);
    const double residentRatio = first.resident > 0 ? last.resident / first.resident : 0.0;
    const bool memoryMet = residentRatio <= kMemoryGoal && memory.size() == std::size_t(edits);
    std::printf("  %-30s resident %7.0f MB  in use %7.0f MB\n", "after the first edit", first.resident,
                first.inUse);
    std::printf("  %-30s resident %7.0f MB  in use %7.0f MB  (%.2f x, %.2f x the first; goal resident <= "
                "%.1f x: %s)\n",
                ("after edit " + std::to_string(memory.size())).c_str(), last.resident, last.inUse,
                residentRatio, first.inUse > 0 ? last.inUse / first.inUse : 0.0, kMemoryGoal,
                verdict(memoryMet));
    std::printf("  %-30s resident min %7.0f MB  median %7.0f MB (%.2f x the first); in use min %7.0f MB  "
                "median %7.0f MB (%.2f x)\n",
                "over every edit", residentFigures.min, residentFigures.median,
                first.resident > 0 ? residentFigures.median / first.resident : 0.0, inUseFigures.min,
                inUseFigures.median, first.inUse > 0 ? inUseFigures.median / first.inUse : 0.0);
    std::printf("  queued changes: %d\n", LocalStorage::syncQueueCount());
    LocalStorage::flush();
    return blockMet && queuedMet && memoryMet;
}

// The same changes without a window, several runs each.
bool benchHeadless(const Json& students, const bench::Figures& base) {
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return false;
    }
    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
    LocalStorage::setCachedData(QStringLiteral("students_list"), students);
    env.connectivity().setOnline(false);

    SyncService sync(SyncService::StartMode::Manual);
    SchoolDataProvider store(sync);
    std::printf("without a window, %d runs each\n", kRuns);

    using Change = std::function<QCoro::Task<StoreResult>(int run)>;
    const Change edit = [&](int run) {
        const int index = (run * 7919) % kStudents;
        return store.students().updateStudent(index, Json{{"name", "Edited " + std::to_string(run)}});
    };
    const std::vector<std::pair<const char*, Change>> changes = {
        {"edit one student", edit},
        // The next change starts while the cache writes of the last one are still on their way.
        {"edit, back to back", edit},
        {"add one student",
         [&](int run) {
             return store.students().admitStudent(
                 Json{{"name", "New " + std::to_string(run)}, {"class_id", 1}});
         }},
        {"delete one student", [&](int run) { return store.students().deleteStudent(100 + run); }},
    };
    bool met = true;
    bench::BlockMeter meter;
    for (const auto& [name, change] : changes) {
        std::vector<double> blocks, totals;
        for (int run = 0; run < kRuns; ++run) {
            // At a user's pace the writes of the last change are on disk before the next one.
            if (std::string_view(name) != "edit, back to back")
                LocalStorage::flush();
            QCoreApplication::processEvents();
            meter.start();
            QElapsedTimer clock;
            clock.start();
            const StoreResult result = QCoro::waitFor(change(run));
            totals.push_back(clock.nsecsElapsed() / 1e6);
            blocks.push_back(meter.stopMs());
            if (!result.ok()) {
                std::fprintf(stderr, "%s refused: %s\n", name, qPrintable(result.message));
                return false;
            }
        }
        const bench::Figures block = bench::figuresOf(blocks);
        const bench::Figures total = bench::figuresOf(totals);
        met = met && block.median <= kBlockMedianGoalMs;
        std::printf("  %-30s longest UI block min %6.1f ms  median %6.1f ms  (%.2f x baseline; goal <= %.0f "
                    "ms: %s)\n",
                    name, block.min, block.median, base.median > 0 ? block.median / base.median : 0.0,
                    kBlockMedianGoalMs, verdict(block.median <= kBlockMedianGoalMs));
        std::printf("  %-30s until done       min %6.1f ms  median %6.1f ms\n", "", total.min, total.median);
    }
    LocalStorage::flush();
    return met;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    Json students = Json::array();
    for (int i = 0; i < kStudents; ++i)
        students.push_back(student(i));
    std::vector<double> copies;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const Json copy = students;
        copies.push_back(bench::msSince(clock));
    }
    const bench::Figures base = bench::figuresOf(copies);
    std::printf("%d students, offline\n", kStudents);
    std::printf("  %-30s min %7.1f ms  median %7.1f ms\n", "baseline: copy the list", base.min, base.median);

    // A number of edits as the argument runs only the window part, with that many edits.
    const int edits = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : kWindowEdits;
    const bool windowMet = benchWindow(students, base, edits);
    const bool headlessMet = argc > 1 || benchHeadless(students, base);
    return windowMet && headlessMet ? 0 : 2;
}
