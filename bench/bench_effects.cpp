// Changes whose effects reach other cached lists, made through the store with the real application
// window open, offline (each change is queued and its effects shown at once): a fee payment (the
// student's pending fee, the dashboard's and the income page's figures and rows), voiding that
// receipt (it is withdrawn and gives everything back), a book return (the loan and its book) and an
// update of one student. On a whole school (50,000 students, every big list at 50,000 records,
// read from the cache box as at a program start) beside an empty school (the same lists with one
// record each) as the baseline of the same run.
//
// Per change: the longest time the UI thread was held from the start of the change to the end of
// a 300 ms pause after it (a user's pace), as min, median and max over the runs. Goal on the whole
// school: median <= 50 ms, max <= 100 ms. Arguments: the number of runs (7) and the route the
// window shows (students_list).
#include "BenchSchool.h"
#include "BenchSchoolCache.h"
#include "BenchScreen.h"
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "app/SchoolApp.h"
#include "core/navigation/Navigation.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/LibraryStore.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/main_layout/MainLayoutScreen.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 50000;
constexpr int kPauseMs = 300;
constexpr double kMedianGoalMs = 50;
constexpr double kMaxGoalMs = 100;

const char* const kChanges[] = {"fee payment", "void of that receipt", "book return", "student update"};

struct Spread {
    double min = 0;
    double median = 0;
    double max = 0;
};

Spread spreadOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

// The longest UI-thread block of each change, per change, over `runs` runs on one school.
using Blocks = std::map<std::string, std::vector<double>>;

// An empty school: the lists the changes touch, one record each.
void cacheEmptySchool() {
    LocalStorage::setCachedData(CacheKeys::studentsList, Json::array({bench::schoolStudent(0)}));
    LocalStorage::setCachedData(CacheKeys::feeCollections, Json::array());
    LocalStorage::setCachedData(CacheKeys::libraryIssues, bench::schoolList(1, 80));
    LocalStorage::setCachedData(CacheKeys::libraryBooks, bench::schoolList(1, 160));
    LocalStorage::setCachedData(CacheKeys::dashboardStats,
                                Json{{"metrics", {{"total_students", 1}, {"total_staff", 1}}}});
}

bool runSchool(bool whole, int runs, const QString& route, Blocks& blocks) {
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return false;
    }
    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
    if (whole) {
        bench::cacheWholeSchoolAndClose(env, kStudents);
        if (!LocalStorage::init()) {
            std::fprintf(stderr, "storage did not open again: %s\n", qPrintable(LocalStorage::lastError()));
            return false;
        }
    } else {
        cacheEmptySchool();
    }
    env.server().setDefault(ScriptedResponse::json(503, Json{{"message", "busy"}}));
    env.connectivity().setOnline(false);

    bench::AppObjects objects;
    SchoolApp window(objects.context());
    window.resize(1440, 900);
    window.show();
    auto* shell = qobject_cast<MainLayoutScreen*>(window.currentScreen());
    if (!shell) {
        std::fprintf(stderr, "the window did not open signed in\n");
        return false;
    }
    shell->onRouteSelected(route, Navigation::title(route));
    // The big lists are read from the cache box and the page built before the first change.
    bench::handleEventsFor(whole ? 4000 : 500);

    const std::size_t students = objects.store.students().students()->size();
    const std::size_t issues = objects.store.library().bookIssues()->size();
    bench::BlockMeter meter;
    for (int run = 0; run < runs; ++run) {
        const std::size_t index = (static_cast<std::size_t>(run) * 7919) % students;
        const Json student = (*objects.store.students().students())[index];
        const std::vector<std::function<QCoro::Task<StoreResult>()>> changes = {
            [&] {
                return objects.store.fees().collectFee(Json{{"student_id", student["id"]},
                                                            {"student_admission_no", student["admission_no"]},
                                                            {"amount", 500},
                                                            {"paid_amount", 500},
                                                            {"payment_mode", "Cash"}});
            },
            [&] { return objects.store.fees().deleteFeeCollection(0); },
            [&] {
                return objects.store.library().returnBook(static_cast<int>((run * 131) % issues),
                                                          Json{{"return_date", "2026-04-02"}});
            },
            [&] {
                return objects.store.students().updateStudent(
                    static_cast<int>(index), Json{{"name", "Edited " + std::to_string(run)}});
            },
        };
        for (std::size_t c = 0; c < changes.size(); ++c) {
            meter.start();
            const StoreResult result = QCoro::waitFor(changes[c]());
            bench::handleEventsFor(kPauseMs);
            const double block = meter.stopMs();
            if (!result.ok()) {
                std::fprintf(stderr, "%s refused: %s\n", kChanges[c], qPrintable(result.message));
                return false;
            }
            blocks[kChanges[c]].push_back(block);
            std::fprintf(stderr, "  %s school, run %d, %-22s %7.1f ms\n", whole ? "whole" : "empty", run + 1,
                         kChanges[c], block);
        }
        LocalStorage::flush();
    }
    LocalStorage::flush();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString route = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("students_list");
    std::printf("load average at the start: %s\n", bench::loadAverage().constData());
    std::printf("changes through the store, offline, the window on %s (1440 x 900), %d runs, each change "
                "followed by %d ms\n",
                qPrintable(route), runs, kPauseMs);

    Blocks empty, whole;
    if (!runSchool(false, runs, route, empty) || !runSchool(true, runs, route, whole))
        return 1;

    bool met = true;
    std::printf("longest UI-thread block per change (ms)      empty school: min median max   "
                "whole school: min median max   ratio of medians\n");
    for (const char* change : kChanges) {
        const Spread base = spreadOf(empty[change]);
        const Spread big = spreadOf(whole[change]);
        const bool ok = big.median <= kMedianGoalMs && big.max <= kMaxGoalMs;
        met = met && ok;
        // A baseline below a millisecond is the meter's noise: the ratio is taken to 1 ms then.
        std::printf("  %-24s %7.1f %7.1f %7.1f     %7.1f %7.1f %7.1f   %6.2f  (goal median <= %.0f, max <= "
                    "%.0f: %s)\n",
                    change, base.min, base.median, base.max, big.min, big.median, big.max,
                    big.median / std::max(1.0, base.median), kMedianGoalMs, kMaxGoalMs,
                    ok ? "met" : "NOT met");
    }
    std::printf("load average at the end: %s\n", bench::loadAverage().constData());
    return met ? 0 : 2;
}
