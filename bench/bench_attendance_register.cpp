// The attendance pages' own work for one class of 60 students: reading a month's report (rows,
// percentages, bands, totals, search) and the daily register (loading a day, marking every
// student, counting, building the save), with switching between ten classes. Each figure is
// printed as min and median of several runs and as a ratio to the baseline: decoding the same
// answer from the server's JSON text, which every load pays anyway.
#include "BenchAttendanceData.h"
#include "BenchTiming.h"
#include "core/attendance/AttendanceRegister.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/attendance/AttendanceSummary.h"

#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 60;
constexpr int kClasses = 10;
constexpr int kDays = 26; // school days in a month
constexpr int kRuns = 15;
constexpr int kRepeats = 20; // work repeated inside one run, so that a run is long enough to time

const bench::AttendanceClasses kSchool{kStudents, kDays};

void print(const char* label, const bench::Figures& f, const bench::Figures& base, double targetMs) {
    bench::printFigure(label, f, &base, targetMs, 4);
}

// One figure: the time of one call of `run`, repeated inside each run.
bench::Figures timed(const std::function<void()>& run) {
    return bench::measureCalls(kRuns, run, kRepeats);
}

volatile std::size_t sink = 0;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> reports, days;
    for (int c = 0; c < kClasses; ++c) {
        reports.push_back(kSchool.reportView(c).dump());
        days.push_back(kSchool.dayView(c).dump());
    }
    std::vector<JsonPtr> reportViews, dayViews;
    for (int c = 0; c < kClasses; ++c) {
        reportViews.push_back(std::make_shared<const Json>(Json::parse(reports[c])));
        dayViews.push_back(std::make_shared<const Json>(Json::parse(days[c])));
    }
    std::printf("%d students a class, %d classes, a month of %d school days; %d runs of %d\n", kStudents,
                kClasses, kDays, kRuns, kRepeats);

    const bench::Figures baseReport = timed([&] { sink = Json::parse(reports[0]).size(); });
    print("baseline: decode one month's report", baseReport, baseReport, 0);
    print("report: rows, bands and totals of one class", timed([&] {
              const AttendanceSummary summary(AttendanceSummary::Policy::attendanceScreen(), reportViews[0]);
              sink = summary.rows().size();
          }),
          baseReport, 50);
    print("report: the same with a search", timed([&] {
              const AttendanceSummary summary(AttendanceSummary::Policy::studentsTab(), reportViews[0]);
              sink = summary.shown(QStringLiteral("stu")).size();
          }),
          baseReport, 50);

    const bench::Figures baseDay = timed([&] { sink = Json::parse(days[0]).size(); });
    print("baseline: decode one day's register", baseDay, baseDay, 0);
    AttendanceRegister reg(AttendanceRegister::Policy::attendanceScreen());
    int next = 0;
    print("register: switch class (load a day of 60)", timed([&] {
              reg.load(dayViews[static_cast<std::size_t>(next++ % kClasses)], Json(1), Json(2));
              sink = reg.counts().present;
          }),
          baseDay, 16);
    print("register: mark one student and recount", timed([&] {
              reg.setStatus(next++ % kStudents, AttendanceStatus::late);
              sink = reg.counts().late;
          }),
          baseDay, 16);
    print("register: mark all 60 and recount", timed([&] {
              reg.markAll(AttendanceStatus::absent, QString());
              sink = reg.counts().absent;
          }),
          baseDay, 16);
    print("register: build the save of 60",
          timed([&] { sink = reg.saveRequest(Json(1), Json(2), QStringLiteral("2026-10-05")).marks; }),
          baseDay, 16);
    return 0;
}
