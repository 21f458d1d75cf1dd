// The system screen over a records bin of 50,000 deleted students, 50,000 deleted staff members and
// 50,000 cancelled receipts served by the in-process school server, in a window: opening each page
// on a fresh screen (the settings and the bin until the server's answer is shown), a keystroke in
// the bin's search, and the bin given a new list by its refresh. Opening and refreshing a served
// page are timed as the longest hold of the event loop while the answer arrives and is shown; the
// other figures as the time of the call and the events it posts. Each figure is the min and median
// of several runs, and its ratio to a baseline measured in the same run: a plain table reset of the
// same number of rows. The server answers from a thread of its own, so its writing of a large answer
// does not count as the client's hold.
#include "BenchPages.h"
#include "BenchRecords.h"
#include "BenchScreen.h"
#include "BenchServerThread.h"
#include "BlockMeter.h"
#include "core/network/ApiClient.h"
#include "screens/system/RecordsBinPage.h"
#include "screens/system/SystemScreen.h"
#include "support/FakeSchoolServer.h"

#include <QApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

Json deleted(int i, const char* what) {
    return Json{
        {"id", i + 1},
        {"description", std::string(what) + " " + std::to_string(i) + " " + bench::text(16, i) + " deleted"},
        {"user", Json{{"name", "Admin " + std::to_string(i % 9)}}},
        {"created_at", "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9) + "T10:30:00Z"}};
}

Json receipt(int i) {
    return Json{
        {"id", i + 1},
        {"receipt_number", "REC-" + std::to_string(1765700000000LL + i)},
        {"student_name", "Student " + bench::text(10, i)},
        {"amount", 5000 + i % 900},
        {"paid_amount", 4000 + i % 700},
        {"cancellation_reason", "Reason " + bench::text(18, i)},
        {"cancelled_by_name", "Accountant " + std::to_string(i % 5)},
        {"updated_at", "2026-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 9) + "T10:30:00Z"}};
}

Json settings() {
    return Json{
        {"school", Json{{"name", "Green Valley School"}, {"principal_name", "A. Rao"}, {"city", "Pune"}}},
        {"admission_setting", Json{{"prefix", "ADM"}, {"start_value", 1}, {"padding", 4}}},
        {"employee_setting", Json{{"prefix", "EMP"}, {"start_value", 1}, {"padding", 3}}},
        {"payment_settings", Json::object()},
        {"id_card_settings", Json::object()},
        {"admin_otp_enabled", false},
        {"staff_otp_enabled", false}};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<SystemScreen> bench;
    if (!bench.signIn())
        return 1;
    Json students = Json::array();
    Json staff = Json::array();
    Json receipts = Json::array();
    for (int i = 0; i < kRows; ++i) {
        students.push_back(deleted(i, "Student"));
        staff.push_back(deleted(i, "Staff"));
        receipts.push_back(receipt(i));
    }
    bench::ServerThread server;
    ApiClient::setBaseUrl(server.url());
    server.on("GET", QStringLiteral("/system/bin"),
              ScriptedResponse::json(200, Json{{"data", Json{{"deleted_students", students},
                                                             {"deleted_staff", staff},
                                                             {"cancelled_receipts", receipts}}}}));
    server.on("GET", QStringLiteral("/system/settings"),
              ScriptedResponse::json(200, Json{{"data", settings()}}));
    std::printf("records bin of %d deleted students, %d deleted staff, %d cancelled receipts; %d runs each; "
                "window 1440 x 900\n",
                kRows, kRows, kRows, kRuns);

    const bench::Figures base = bench::plainTableReset(
        kRuns, std::make_shared<const Json>(receipts),
        {"receipt_number", "student_name", "amount", "cancellation_reason", "updated_at"},
        "baseline: plain table reset of the same rows");

    bench::BlockMeter meter;
    const auto asked = [&](const char* path) { return server.requests("GET", QString::fromLatin1(path)); };
    for (const char* key : {"settings", "backups", "reports", "bin"}) {
        const QString page = QString::fromLatin1(key);
        std::vector<double> frames;
        std::vector<double> holds;
        for (int i = 0; i < kRuns; ++i) {
            bench.close();
            const auto settingsBefore = asked("/system/settings");
            meter.start();
            QElapsedTimer clock;
            clock.start();
            SystemScreen& screen = bench.open(page);
            frames.push_back(bench::msSince(clock));
            // A served page is shown when its answer has been taken.
            if (page == QLatin1String("settings"))
                bench::waitUntil([&] {
                    return asked("/system/settings") > settingsBefore && screen.state().settingsLoads == 0;
                });
            else if (page == QLatin1String("bin"))
                bench::waitUntil(
                    [&] {
                        AppErpTable* table = bench::tableOf(screen.currentPage());
                        return table && table->rowCount() >= kRows;
                    },
                    60000);
            QApplication::processEvents();
            holds.push_back(meter.stopMs());
        }
        const std::string name = "open the " + std::string(key) + " page";
        bench::printFigure((name + ": first frame").c_str(), bench::figuresOf(frames), &base, kTargetMs);
        bench::printFigure((name + ": longest hold until shown").c_str(), bench::figuresOf(holds), &base,
                           kTargetMs);
    }

    // The bin is open from the last round.
    SystemScreen& screen = bench.open(QStringLiteral("bin"));
    if (!bench::waitUntil(
            [&] {
                AppErpTable* table = bench::tableOf(screen.currentPage());
                return table && table->rowCount() >= kRows;
            },
            60000)) {
        std::printf("the bin did not load\n");
        return 1;
    }
    auto* bin = qobject_cast<RecordsBinPage*>(screen.currentPage());
    AppErpTable* table = bench::tableOf(bin);
    bench::print("keystroke in the bin search",
                 bench::keystrokes(kRuns, table, QStringLiteral("student 4999")), base, table->rowCount(),
                 kTargetMs);

    int segment = 0;
    const bench::Figures switched = bench::measure(
        kRuns, [] {},
        [&] {
            segment = (segment + 1) % 3;
            screen.state().binSegment = static_cast<RecordsBin::Segment>(segment);
            bin->reload();
        });
    bench::print("another bin segment (a new list each time)", switched, base, table->rowCount(), kTargetMs);

    std::vector<double> refreshes;
    for (int i = 0; i < kRuns; ++i) {
        bool done = false;
        meter.start();
        QCoro::connect(screen.loadBin(), &screen, [&done] { done = true; });
        bench::waitUntil([&] { return done; });
        QApplication::processEvents();
        refreshes.push_back(meter.stopMs());
    }
    bench::printFigure("new bin lists from the server: longest hold", bench::figuresOf(refreshes), &base,
                       kTargetMs);
    return 0;
}
