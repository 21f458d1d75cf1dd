// One student edited, one added and one deleted through the store on a school of 50,000 students,
// offline (each change is queued): the longest time the UI thread is held during the change (goal
// <= 50 ms) and the time until the change is done, as min and median of several runs, each change
// starting once the last one's writes are on disk (a user's pace), and edits back to back. The baseline,
// measured in the same run, is copying the whole list on the UI thread, which is what a change of
// one record used to cost there.
#include "BenchText.h"
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kStudents = 50000;
constexpr int kRuns = 7;
constexpr double kGoalMs = 50;

Json student(int i) {
    using bench::text;
    return Json{{"id", i + 1},
                {"admission_no", "ADM-" + std::to_string(10000 + i)},
                {"name", "Student " + text(12, i)},
                {"father_name", "Father " + text(14, i + 1)},
                {"class_id", 1 + i % 12},
                {"section_id", 1 + i % 4},
                {"phone", "98" + std::to_string(10000000 + i)},
                {"address", text(120, i)},
                {"status", "Active"},
                {"notes", text(600, i)}};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return 1;
    }
    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
    Json students = Json::array();
    for (int i = 0; i < kStudents; ++i)
        students.push_back(student(i));
    LocalStorage::setCachedData(QStringLiteral("students_list"), students);
    env.connectivity().setOnline(false);

    SyncService sync(SyncService::StartMode::Manual);
    SchoolDataProvider store(sync);

    std::vector<double> copies;
    for (int run = 0; run < kRuns; ++run) {
        const JsonPtr list = store.students().students();
        QElapsedTimer clock;
        clock.start();
        const Json copy = *list;
        copies.push_back(clock.nsecsElapsed() / 1e6);
    }
    const bench::Figures base = bench::figuresOf(copies);
    std::printf("%d students, offline, %d runs each\n", kStudents, kRuns);
    std::printf("  %-26s min %7.1f ms  median %7.1f ms\n", "baseline: copy the list", base.min, base.median);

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
                return 1;
            }
        }
        const bench::Figures block = bench::figuresOf(blocks);
        const bench::Figures total = bench::figuresOf(totals);
        met = met && block.median <= kGoalMs;
        std::printf("  %-26s longest UI block min %6.1f ms  median %6.1f ms  (%.2f x baseline; goal <= %.0f "
                    "ms: %s)\n",
                    name, block.min, block.median, base.median > 0 ? block.median / base.median : 0.0,
                    kGoalMs, block.median <= kGoalMs ? "met" : "NOT met");
        std::printf("  %-26s until done       min %6.1f ms  median %6.1f ms\n", "", total.min, total.median);
    }
    LocalStorage::flush();
    return met ? 0 : 2;
}
