// The attendance pages' own work for one class of 60 students: reading a month's report (rows,
// percentages, bands, totals, search) and the daily register (loading a day, marking every
// student, counting, building the save), with switching between ten classes. Each figure is
// printed as min and median of several runs and as a ratio to the baseline: decoding the same
// answer from the server's JSON text, which every load pays anyway.
#include "BenchText.h"
#include "core/attendance/AttendanceRegister.h"
#include "core/attendance/AttendanceStatus.h"
#include "core/attendance/AttendanceSummary.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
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

using bench::text;

Json student(int classIndex, int i) {
    return Json{{"id", classIndex * 1000 + i + 1},
                {"name", "Student " + text(14, classIndex * 97 + i)},
                {"admission_number", "ADM-" + std::to_string(10000 + classIndex * 1000 + i)},
                {"roll_number", i + 1},
                {"class_name", "Class " + std::to_string(classIndex + 1)},
                {"section_name", "A"}};
}

std::string reportText(int classIndex) {
    Json rows = Json::array();
    int present = 0, absent = 0, late = 0, half = 0;
    for (int i = 0; i < kStudents; ++i) {
        const int a = (i * 7) % 5, l = (i * 3) % 3, h = i % 2, p = kDays - a - l - h;
        present += p;
        absent += a;
        late += l;
        half += h;
        const Json s = student(classIndex, i);
        rows.push_back(Json{{"student_id", s["id"]},
                            {"student", Json{{"id", s["id"]},
                                             {"name", s["name"]},
                                             {"admission_number", s["admission_number"]},
                                             {"roll_number", s["roll_number"]}}},
                            {"present", p},
                            {"absent", a},
                            {"late", l},
                            {"half_day", h},
                            {"total", kDays}});
    }
    Json stats = {{"total_students", kStudents}, {"total_present", present},
                  {"total_absent", absent},      {"total_late", late},
                  {"total_half_day", half},      {"grand_total", kStudents * kDays},
                  {"total_days", kDays}};
    return Json{{"stats", stats}, {"summary", rows}}.dump();
}

std::string dayText(int classIndex) {
    Json students = Json::array();
    Json marks = Json::object();
    for (int i = 0; i < kStudents; ++i) {
        const Json s = student(classIndex, i);
        students.push_back(s);
        if (i % 3 == 0)
            marks[std::to_string(s["id"].get<int>())] =
                Json{{"status", i % 2 ? "Absent" : "Half Day"}, {"remarks", "note"}};
    }
    return Json{{"students", students}, {"attendance", marks}, {"is_already_marked", true}}.dump();
}

struct Figures {
    double min = 0;
    double median = 0;
};

Figures measure(const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer clock;
        clock.start();
        for (int r = 0; r < kRepeats; ++r)
            run();
        ms.push_back(clock.nsecsElapsed() / 1e6 / kRepeats);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void print(const char* label, const Figures& f, const Figures& base, double targetMs) {
    std::printf("%-54s min %8.4f ms  median %8.4f ms  ratio to baseline %6.2f  %s\n", label, f.min, f.median,
                f.median / base.median,
                targetMs <= 0 ? "" : (f.median < targetMs ? "(target met)" : "(target NOT met)"));
}

volatile std::size_t sink = 0;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> reports, days;
    for (int c = 0; c < kClasses; ++c) {
        reports.push_back(reportText(c));
        days.push_back(dayText(c));
    }
    std::vector<JsonPtr> reportViews, dayViews;
    for (int c = 0; c < kClasses; ++c) {
        reportViews.push_back(std::make_shared<const Json>(Json::parse(reports[c])));
        dayViews.push_back(std::make_shared<const Json>(Json::parse(days[c])));
    }
    std::printf("%d students a class, %d classes, a month of %d school days; %d runs of %d\n", kStudents,
                kClasses, kDays, kRuns, kRepeats);

    const Figures baseReport = measure([&] { sink = Json::parse(reports[0]).size(); });
    print("baseline: decode one month's report", baseReport, baseReport, 0);
    print("report: rows, bands and totals of one class", measure([&] {
              const AttendanceSummary summary(AttendanceSummary::Policy::attendanceScreen(), reportViews[0]);
              sink = summary.rows().size();
          }),
          baseReport, 50);
    print("report: the same with a search", measure([&] {
              const AttendanceSummary summary(AttendanceSummary::Policy::studentsTab(), reportViews[0]);
              sink = summary.shown(QStringLiteral("stu")).size();
          }),
          baseReport, 50);

    const Figures baseDay = measure([&] { sink = Json::parse(days[0]).size(); });
    print("baseline: decode one day's register", baseDay, baseDay, 0);
    AttendanceRegister reg(AttendanceRegister::Policy::attendanceScreen());
    int next = 0;
    print("register: switch class (load a day of 60)", measure([&] {
              reg.load(dayViews[static_cast<std::size_t>(next++ % kClasses)], Json(1), Json(2));
              sink = reg.counts().present;
          }),
          baseDay, 16);
    print("register: mark one student and recount", measure([&] {
              reg.setStatus(next++ % kStudents, AttendanceStatus::late);
              sink = reg.counts().late;
          }),
          baseDay, 16);
    print("register: mark all 60 and recount", measure([&] {
              reg.markAll(AttendanceStatus::absent, QString());
              sink = reg.counts().absent;
          }),
          baseDay, 16);
    print("register: build the save of 60",
          measure([&] { sink = reg.saveRequest(Json(1), Json(2), QStringLiteral("2026-10-05")).marks; }),
          baseDay, 16);
    return 0;
}
