// The attendance screen in a window with classes of 60 students, answered by the in-process fake
// server: a month's report generated until its table shows every row, marking all 60 students of
// a day one pill at a time, and switching to another class until its register is shown. Each
// figure is the min and median of several runs and its ratio to a baseline measured in the same
// run: decoding the server's answer for the same class from its JSON text.
#include "BenchText.h"
#include "core/storage/LocalStorage.h"
#include "screens/attendance/AttendanceScreen.h"
#include "screens/attendance/DailyRegisterPanel.h"
#include "screens/attendance/ReportPanel.h"
#include "support/ScreenDrivers.h"
#include "support/SignedInStore.h"
#include "support/TestSupport.h"
#include "widgets/AppErpTable.h"
#include "widgets/JsonComboBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 60;
constexpr int kClasses = 10;
constexpr int kDays = 26;
constexpr int kRuns = 9;
constexpr double kTargetMs = 50.0;

Json student(int c, int i) {
    return Json{{"id", c * 1000 + i + 1},
                {"name", "Student " + bench::text(14, c * 97 + i)},
                {"admission_number", "ADM-" + std::to_string(10000 + c * 1000 + i)},
                {"roll_number", i + 1}};
}

Json dayView(int c) {
    Json students = Json::array();
    Json marks = Json::object();
    for (int i = 0; i < kStudents; ++i) {
        students.push_back(student(c, i));
        if (i % 4 == 0)
            marks[std::to_string(c * 1000 + i + 1)] = Json{{"status", "Late"}, {"remarks", "bus"}};
    }
    return Json{{"data", Json{{"students", students}, {"attendance", marks}, {"is_already_marked", true}}}};
}

Json report(int c) {
    Json rows = Json::array();
    int present = 0, absent = 0, late = 0, half = 0;
    for (int i = 0; i < kStudents; ++i) {
        const int a = (i * 7) % 5, l = (i * 3) % 3, h = i % 2, p = kDays - a - l - h;
        present += p;
        absent += a;
        late += l;
        half += h;
        const Json s = student(c, i);
        rows.push_back(Json{{"student_id", s["id"]},
                            {"student", s},
                            {"present", p},
                            {"absent", a},
                            {"late", l},
                            {"half_day", h},
                            {"total", kDays}});
    }
    return Json{{"data", Json{{"stats", Json{{"total_present", present},
                                             {"total_absent", absent},
                                             {"total_late", late},
                                             {"total_half_day", half},
                                             {"overall_rate", 88.4}}},
                              {"summary", rows}}}};
}

struct Figures {
    double min = 0;
    double median = 0;
};

Figures measure(const std::function<void()>& prepare, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        run();
        QApplication::processEvents();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms.front(), ms[ms.size() / 2]};
}

void print(const char* label, const Figures& f, const Figures& base, bool target) {
    std::printf("%-52s min %7.2f ms  median %7.2f ms  ratio %6.2f  %s\n", label, f.min, f.median,
                base.median > 0 ? f.median / base.median : 0.0,
                !target                ? ""
                : f.median < kTargetMs ? "(target < 50 ms: met)"
                                       : "(target < 50 ms: NOT met)");
}

void waitUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SignedInStore signedIn;
    if (!signedIn.setUp()) {
        std::printf("the test environment did not come up\n");
        return 1;
    }
    Json classes = Json::array();
    Json sections = Json::array();
    for (int c = 0; c < kClasses; ++c) {
        classes.push_back(Json{{"id", c + 1}, {"class_name", "Class " + std::to_string(c + 1)}});
        sections.push_back(Json{{"id", 100 + c}, {"class_id", c + 1}, {"section_name", "A"}});
    }
    LocalStorage::setCachedData(QStringLiteral("academics_classes"), classes);
    LocalStorage::setCachedData(QStringLiteral("academics_sections"), sections);
    FakeSchoolServer& server = signedIn.server();
    server.setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
    server.on("GET", "/academics/classes", ScriptedResponse::json(200, Json{{"data", classes}}));
    server.on("GET", "/academics/sections", ScriptedResponse::json(200, Json{{"data", sections}}));
    std::vector<std::string> dayTexts, reportTexts;
    for (int c = 0; c < kClasses; ++c) {
        dayTexts.push_back(dayView(c).dump());
        reportTexts.push_back(report(c).dump());
    }
    server.setHandler([&](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
        const int c = std::clamp(r.queryValue(QStringLiteral("class_id")).toInt() - 1, 0, kClasses - 1);
        if (r.path.endsWith(QLatin1String("/students/attendance/report")))
            return ScriptedResponse::json(200, Json::parse(reportTexts[static_cast<std::size_t>(c)]));
        if (r.path.endsWith(QLatin1String("/students/attendance")) && r.method == "GET")
            return ScriptedResponse::json(200, Json::parse(dayTexts[static_cast<std::size_t>(c)]));
        return std::nullopt;
    });

    AttendanceScreen screen(signedIn.context(), QStringLiteral("daily_attendance"), {});
    screen.resize(1440, 900);
    screen.show();
    DailyRegisterPanel* daily = screen.dailyPanel();
    AppErpTable* register_ = daily->table();
    waitUntil([&] { return register_->rowCount() == kStudents && !daily->isLoading(); });
    std::printf("%d classes of %d students, a month of %d school days; %d runs each; window 1440 x 900\n",
                kClasses, kStudents, kDays, kRuns);

    std::size_t sink = 0;
    const Figures base = measure([] {}, [&] { sink += Json::parse(reportTexts[0]).size(); });
    std::printf("%-52s min %7.2f ms  median %7.2f ms\n", "baseline: decode one class's report answer",
                base.min, base.median);

    const Figures marking =
        measure([] {},
                [&] {
                    for (int row = 0; row < kStudents; ++row)
                        ScreenDrivers::clickNamed(register_, row, 3, QStringLiteral("status_Absent"));
                });
    print("mark 60 students one pill at a time", marking, base, false);
    std::printf("%-52s median %7.3f ms per mark\n", "", marking.median / kStudents);

    auto* classBox = screen.findChild<JsonComboBox*>(QStringLiteral("attendanceDailyClass"));
    int next = 0;
    const Figures switching =
        measure([] {},
                [&] {
                    next = (next + 1) % kClasses;
                    classBox->setCurrentIndex(next);
                    Q_EMIT classBox->activated(next);
                    waitUntil([&] { return !daily->isLoading() && register_->rowCount() == kStudents; });
                });
    print("switch class until its register is shown", switching, base, true);

    screen.switchToSubpage(QStringLiteral("attendance_report"));
    ReportPanel* reportPanel = screen.reportPanel();
    AppErpTable* reportTable = reportPanel->table();
    waitUntil([&] { return !reportPanel->isLoading() && reportTable->rowCount() == kStudents + 1; });
    auto* generate = screen.findChild<QPushButton*>(QStringLiteral("attendanceReportGenerate"));
    const Figures generating = measure(
        [] {},
        [&] {
            generate->click();
            waitUntil([&] { return !reportPanel->isLoading() && reportTable->rowCount() == kStudents + 1; });
        });
    print("generate a month's report until its table is shown", generating, base, true);
    std::printf("(checksum %zu)\n", sink + static_cast<std::size_t>(reportTable->rowCount()));
    return 0;
}
