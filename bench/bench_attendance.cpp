// Offline attendance views over a school of 5,000 students: the daily roster and the attendance
// report built from the cached lists, alone and through the fetchers when the server cannot be
// reached (connection refused).
#include "BenchText.h"
#include "core/network/ApiClient.h"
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
#include <string>
#include <vector>

namespace {

// The 12 classes with 4 sections each make 48 groups, over which student() deals the students in
// turn.
constexpr int kStudents = 5000;
constexpr int kClasses = 12;
constexpr int kSections = 4;
constexpr int kRuns = 25;

using bench::text;

Json student(int i) {
    Json s = Json::object();
    s["id"] = i + 1;
    s["admission_number"] = "ADM-" + std::to_string(10000 + i);
    s["name"] = "Student " + text(12, i);
    s["father_name"] = "Father " + text(14, i + 1);
    // The day runs from 10 to 27, so it has two digits without padding and exists in the month.
    s["date_of_birth"] = "2012-04-" + std::to_string(10 + i % 18);
    s["gender"] = i % 2 ? "Female" : "Male";
    s["class_id"] = 1 + i % kClasses;
    // Section ids are numbered through the classes: class 1 has 1 to 4, class 2 has 5 to 8. For i
    // = 13 the class is 2 and the section 4 + 1 + 1 = 6, its section B. main builds the section
    // list with the same numbering, and the two must change together.
    s["section_id"] = (i % kClasses) * kSections + 1 + (i / kClasses) % kSections;
    s["class_name"] = "Class " + std::to_string(1 + i % kClasses);
    s["section_name"] = std::string(1, char('A' + (i / kClasses) % kSections));
    // Goes up by one each time all 48 groups have had a student: i = 13 and i = 61 share class 2,
    // section B, with roll numbers 1 and 2.
    s["roll_number"] = 1 + i / (kClasses * kSections);
    s["photo"] = nullptr;
    s["phone"] = "98" + std::to_string(10000000 + i);
    s["address"] = text(200, i);
    s["status"] = "Active";
    s["notes"] = text(1200, i);
    return s;
}

struct Figures {
    double median = 0;
    double worst = 0;
};

// Times kRuns calls of `run` with no warm-up call set aside, so a slow first call shows up in
// `worst`. `rows` receives the count from the last call.
Figures measure(const std::function<std::size_t()>& run, std::size_t& rows) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        // `run` returns only a count, so the view it builds is also destroyed within the measured
        // time.
        rows = run();
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With 25 sorted samples, index 12 is the true median and the last one is the slowest run.
    return {ms[ms.size() / 2], ms.back()};
}

void print(const char* label, const Figures& figures, std::size_t rows) {
    // The target is judged by the slowest run, not the median: one run of 100 ms or more is enough
    // for "NOT met".
    std::printf("%-52s %5zu rows  median %7.2f ms  worst %7.2f ms  %s\n", label, rows, figures.median,
                figures.worst,
                figures.worst < 100.0 ? "(target < 100 ms: met)" : "(target < 100 ms: NOT met)");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return 1;
    }

    Json students = Json::array();
    for (int i = 0; i < kStudents; ++i)
        students.push_back(student(i));
    Json classes = Json::array();
    Json sections = Json::array();
    for (int c = 1; c <= kClasses; ++c) {
        classes.push_back(Json{{"id", c}, {"name", "Class " + std::to_string(c)}});
        for (int s = 0; s < kSections; ++s)
            sections.push_back(Json{{"id", (c - 1) * kSections + 1 + s},
                                    {"class_id", c},
                                    {"name", std::string(1, char('A' + s))}});
    }
    // Taken before the list is moved into the cache below, after which `students` no longer holds
    // it.
    const std::size_t bytes = students.dump().size();
    // The first write that fails stops the chain and ends the program, so no figure is taken over
    // a partly filled cache.
    if (!LocalStorage::setCachedData(QStringLiteral("students_list"), std::move(students)) ||
        !LocalStorage::setCachedData(QStringLiteral("academics_classes"), std::move(classes)) ||
        !LocalStorage::setCachedData(QStringLiteral("academics_sections"), std::move(sections))) {
        std::fprintf(stderr, "could not fill the cache\n");
        return 1;
    }

    // No server: a port that was free a moment ago refuses the connection.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        // Without a port argument the system picks a free one. The number must be read while the
        // probe listens, and the end of the block closes the socket so that later connections are
        // refused.
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(closedPort));
    env.connectivity().setOnline(false);

    // Declared before the provider that is built on it, and so destroyed after it.
    SyncService sync(SyncService::StartMode::Manual);
    SchoolDataProvider store(sync);

    std::printf("cached: %d students (%.1f MB), %d classes, %d sections; %d runs each\n", kStudents,
                bytes / 1e6, kClasses, kClasses * kSections, kRuns);

    const QString date = QStringLiteral("2026-10-05");
    const QString from = QStringLiteral("2026-10-01");
    const QString to = QStringLiteral("2026-10-31");
    // Measures first and prints afterwards, since `rows` is only filled in by the runs.
    const auto report = [&](const char* label, const std::function<std::size_t()>& run) {
        std::size_t rows = 0;
        const Figures figures = measure(run, rows);
        print(label, figures, rows);
    };
    report("roster built, one class and section", [&] {
        // Section 10 belongs to class 3: (3 - 1) * 4 + 1 + 1, its section B. The two ids have to
        // fit together; this pair matches 104 of the 5,000 students (i = 14, 62, 110 and so on).
        return store.students().attendanceDayFromCache(Json(3), date, Json(10))["students"].size();
    });
    report("roster built, whole school",
           [&] { return store.students().attendanceDayFromCache(Json(), date, Json())["students"].size(); });
    report("report built, one class and section", [&] {
        return store.students().attendanceReportFromCache(Json(3), from, to, Json(10))["summary"].size();
    });
    report("report built, whole school", [&] {
        return store.students().attendanceReportFromCache(Json(), from, to, Json())["summary"].size();
    });

    // Through the fetchers: the request is refused and no view is cached, so the view is built.
    report("fetchStudentAttendance offline, whole school", [&] {
        // waitFor runs an event loop until the task has finished, so the time covers the refused
        // request as well as building the view.
        const JsonPtr view =
            QCoro::waitFor(store.students().fetchStudentAttendance(Json(), date, Json(), true)).view;
        // A missing view counts as 0 rows, which shows in the printed line instead of crashing the
        // run.
        return view ? view->at("students").size() : 0;
    });
    report("fetchStudentAttendanceReport offline, whole school", [&] {
        const JsonPtr view =
            QCoro::waitFor(store.students().fetchStudentAttendanceReport(Json(), from, to, Json())).view;
        // As above, a null view is reported as 0 rows.
        return view ? view->at("summary").size() : 0;
    });
    return 0;
}
