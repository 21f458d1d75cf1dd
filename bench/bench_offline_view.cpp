// Views that ask the server first (a day's attendance register, an attendance report) asked while
// the client knows it is offline and the server would never answer: how long until the cached view
// is shown (goal <= 100 ms each), as min and median of several runs and as a ratio to the same view
// answered at once by a server on loopback, measured in the same run.
#include "BenchTiming.h"
#include "core/network/ApiClient.h"
#include "core/result/StoreView.h"
#include "core/storage/LocalStorage.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>

#include <QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 9;
constexpr double kGoalMs = 100;

Json roster(int count) {
    Json students = Json::array();
    for (int i = 0; i < count; ++i)
        students.push_back(Json{{"id", i + 1},
                                {"name", "Student " + std::to_string(i)},
                                {"roll_number", i + 1},
                                {"class_id", 3},
                                {"section_id", 9},
                                {"status", "Active"}});
    return students;
}

Json dayView(int count) {
    Json attendance = Json::object();
    for (int i = 0; i < count; ++i)
        attendance[std::to_string(i + 1)] = Json{{"status", i % 7 ? "Present" : "Absent"}, {"remarks", ""}};
    return Json{{"students", roster(count)}, {"attendance", attendance}, {"is_already_marked", true}};
}

Json reportView(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i)
        rows.push_back(Json{{"student", {{"id", i + 1}, {"name", "Student " + std::to_string(i)}}},
                            {"present", 18},
                            {"absent", 2},
                            {"late", 1},
                            {"half_day", 0}});
    return Json{{"report", rows}};
}

using View = std::function<QCoro::Task<StoreView>()>;

// Times `view` kRuns times; every run must show a view.
std::vector<double> timeView(const View& view, bool* shown) {
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        const JsonPtr answer = QCoro::waitFor(view()).view;
        times.push_back(clock.nsecsElapsed() / 1e6);
        *shown = *shown && answer != nullptr;
    }
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return 1;
    }
    // A server that takes the connection and never answers.
    QTcpServer silent;
    if (!silent.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "silent server could not listen\n");
        return 1;
    }

    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
    SyncService sync(SyncService::StartMode::Manual);
    SchoolDataProvider store(sync);

    constexpr int kStudents = 60;
    env.server().on("GET", QStringLiteral("/students/attendance"),
                    ScriptedResponse::json(200, Json{{"data", dayView(kStudents)}}));
    env.server().on("GET", QStringLiteral("/students/attendance/report"),
                    ScriptedResponse::json(200, Json{{"data", reportView(kStudents)}}));

    struct Case {
        const char* name;
        View view;
    };
    const std::vector<Case> cases = {
        {"day register (60 students)",
         [&] {
             return store.students().fetchStudentAttendance(Json(3), QStringLiteral("2026-12-14"), Json(9),
                                                            true);
         }},
        {"month report (60 students)",
         [&] {
             return store.students().fetchStudentAttendanceReport(Json(3), QStringLiteral("2026-11-01"),
                                                                  QStringLiteral("2026-11-30"), Json(9));
         }},
    };

    std::printf("views asked while known offline, server never answering (%d runs each)\n", kRuns);
    bool allMet = true;
    for (const Case& c : cases) {
        // Baseline: online, answered at once; this also leaves the view in the cache.
        ApiClient::setBaseUrl(env.server().url());
        env.connectivity().setOnline(true);
        bool shown = true;
        const bench::Figures base = bench::figuresOf(timeView(c.view, &shown));

        ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(silent.serverPort()));
        env.connectivity().setOnline(false);
        const bench::Figures offline = bench::figuresOf(timeView(c.view, &shown));
        const bool met = shown && offline.median <= kGoalMs;
        allMet = allMet && met;
        std::printf("  %-28s online baseline: min %7.2f ms  median %7.2f ms\n", c.name, base.min,
                    base.median);
        std::printf(
            "  %-28s known offline:   min %7.3f ms  median %7.3f ms  (%.3f x baseline; goal <= %.0f ms: "
            "%s%s)\n",
            "", offline.min, offline.median, base.median > 0 ? offline.median / base.median : 0.0, kGoalMs,
            met ? "met" : "NOT met", shown ? "" : "; a run showed no view");
    }
    return allMet ? 0 : 2;
}
