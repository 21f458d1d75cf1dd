// The attendance screen in a window with classes of 60 students, answered by the in-process fake
// server: a month's report generated until its table shows every row, marking all 60 students of
// a day one pill at a time, and switching to another class until its register is shown. Each
// figure is the min and median of several runs and its ratio to a baseline measured in the same
// run: decoding the server's answer for the same class from its JSON text.
#include "BenchAttendanceData.h"
#include "BenchScreen.h"
#include "core/storage/LocalStorage.h"
#include "screens/attendance/AttendanceScreen.h"
#include "support/TestSupport.h"
#include "support/screen/ScreenDrivers.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kStudents = 60;
constexpr int kClasses = 10;
constexpr int kDays = 26;
constexpr int kRuns = 9;
// Applied to switching class and generating the report; the marking figure is printed without a
// target.
constexpr double kTargetMs = 50.0;

const bench::AttendanceClasses kSchool{kStudents, kDays};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<AttendanceScreen> bench;
    if (!bench.signIn())
        return 1;
    Json classes = Json::array();
    Json sections = Json::array();
    for (int c = 0; c < kClasses; ++c) {
        // Class ids are 1 to 10, each with a single section numbered from 100. The server's
        // handler below relies on class ids being one above the index.
        classes.push_back(Json{{"id", c + 1}, {"class_name", "Class " + std::to_string(c + 1)}});
        sections.push_back(Json{{"id", 100 + c}, {"class_id", c + 1}, {"section_name", "A"}});
    }
    // The cache and the server are given the same arrays, so the class and section lists agree
    // whichever of them is read.
    LocalStorage::setCachedData(QStringLiteral("academics_classes"), classes);
    LocalStorage::setCachedData(QStringLiteral("academics_sections"), sections);
    FakeSchoolServer& server = bench.server();
    server.setDefault(ScriptedResponse::json(200, Json{{"data", Json::array()}}));
    server.on("GET", "/academics/classes", ScriptedResponse::json(200, Json{{"data", classes}}));
    server.on("GET", "/academics/sections", ScriptedResponse::json(200, Json{{"data", sections}}));
    std::vector<std::string> dayTexts, reportTexts;
    // The answers are built and encoded once, ahead of the timed runs; a request then costs only a
    // lookup and a parse.
    for (int c = 0; c < kClasses; ++c) {
        dayTexts.push_back(Json{{"data", kSchool.dayView(c)}}.dump());
        reportTexts.push_back(Json{{"data", kSchool.reportView(c)}}.dump());
    }
    // Captures the two text vectors by reference, so they have to stay alive and unchanged while
    // the screen can still send requests.
    server.setHandler([&](const RecordedRequest& r) -> std::optional<ScriptedResponse> {
        // Turns the class id into an index and keeps it in range: 4 gives 3 and 11 gives 9. A
        // missing or non-numeric id reads as 0 and ends up at index 0.
        const int c = std::clamp(r.queryValue(QStringLiteral("class_id")).toInt() - 1, 0, kClasses - 1);
        if (r.path.endsWith(QLatin1String("/students/attendance/report")))
            return ScriptedResponse::json(200, Json::parse(reportTexts[static_cast<std::size_t>(c)]));
        // Limited to GET, so that a request with another method on the same path is not answered
        // with a register.
        if (r.path.endsWith(QLatin1String("/students/attendance")) && r.method == "GET")
            return ScriptedResponse::json(200, Json::parse(dayTexts[static_cast<std::size_t>(c)]));
        // An empty result means this handler has no answer of its own for the request.
        return std::nullopt;
    });

    AttendanceScreen& screen = bench.open(QStringLiteral("daily_attendance"));
    DailyRegisterPanel* daily = screen.dailyPanel();
    AppErpTable* register_ = daily->table();
    // Every class has 60 students, so the row count alone would already hold for the previous
    // class's table. The loading flag is what tells a finished switch from one still under way.
    const auto registerShown = [&] { return !daily->isLoading() && register_->rowCount() == kStudents; };
    bench::waitUntil(registerShown);
    std::printf("%d classes of %d students, a month of %d school days; %d runs each; window 1440 x 900\n",
                kClasses, kStudents, kDays, kRuns);

    // Collects the parsed sizes and is printed at the end, so the decoding has a visible result
    // and cannot be dropped.
    std::size_t sink = 0;
    const bench::Figures base = bench::measure(
        kRuns, [] {}, [&] { sink += Json::parse(reportTexts[0]).size(); });
    bench::printFigure("baseline: decode one class's report answer", base);

    const bench::Figures marking = bench::measure(
        kRuns, [] {},
        [&] {
            // One run covers all 60 rows; the line printed after the figure divides its median by
            // 60, so 30 ms would show as 0.5 ms per mark.
            for (int row = 0; row < kStudents; ++row)
                ScreenDrivers::clickNamed(register_, row, 3, QStringLiteral("status_Absent"));
        });
    bench::printFigure("mark 60 students one pill at a time", marking, &base);
    std::printf("%-54s median %7.3f ms per mark\n", "", marking.median / kStudents);

    auto* classBox = screen.findChild<JsonComboBox*>(QStringLiteral("attendanceDailyClass"));
    int next = 0;
    const bench::Figures switching = bench::measure(
        kRuns, [] {},
        [&] {
            // Advances before selecting, so each run moves to a class other than the one shown:
            // the nine runs take indexes 1 to 9. The modulo keeps the index valid if kRuns is
            // raised.
            next = (next + 1) % kClasses;
            classBox->setCurrentIndex(next);
            // setCurrentIndex does not emit activated, which Qt reserves for a user's choice, so
            // it is sent here by hand.
            Q_EMIT classBox->activated(next);
            bench::waitUntil(registerShown);
        });
    bench::printFigure("switch class until its register is shown", switching, &base, kTargetMs);

    screen.showSubpage(QStringLiteral("attendance_report"));
    ReportPanel* reportPanel = screen.reportPanel();
    AppErpTable* reportTable = reportPanel->table();
    const auto reportShown = [&] {
        // The finished table has one row more than there are students: 61 for a class of 60.
        return !reportPanel->isLoading() && reportTable->rowCount() == kStudents + 1;
    };
    // Lets the page's first report finish untimed, so that its loading does not run into the first
    // measured click.
    bench::waitUntil(reportShown);
    auto* generate = screen.findChild<QPushButton*>(QStringLiteral("attendanceReportGenerate"));
    const bench::Figures generating = bench::measure(
        kRuns, [] {},
        [&] {
            generate->click();
            // The old table still has its 61 rows at this point, so the wait covers the new load
            // only as long as the panel counts as loading once click() returns.
            bench::waitUntil(reportShown);
        });
    bench::printFigure("generate a month's report until its table is shown", generating, &base, kTargetMs);
    std::printf("(checksum %zu)\n", sink + static_cast<std::size_t>(reportTable->rowCount()));
    return 0;
}
