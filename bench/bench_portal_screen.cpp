// The student portal over portal lists of 50,000 items each (attendance days, fee items, periods and
// the subjects of one exam), in a 1440 x 900 window: opening each page, and each page given a new list
// by a sync, until its table has taken the rows. Each figure is the min and median of several runs,
// and its ratio to a baseline measured in the same run: a plain table reset of the same number of
// rows. The portal's tables have no search box.
#include "BenchScreen.h"
#include "core/storage/LocalStorage.h"
#include "screens/portal/PortalPage.h"
#include "screens/portal/StudentPortalScreen.h"
#include "widgets/table/AppErpTable.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

constexpr int kItems = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

Json day(int i) {
    return Json{{"date", "2026-09-" + std::to_string(1 + i % 28)},
                {"status", i % 7 == 0 ? "Absent" : "Present"},
                {"remarks", "On Time"}};
}

Json feeItem(int i) {
    return Json{{"title", "Term " + std::to_string(i) + " Tuition Fee"},
                {"receipt_number", "REC-" + std::to_string(100000 + i)},
                {"paid_amount", 4500 + i % 100},
                {"payment_date", "2026-07-10T09:30:00"},
                {"status", i % 3 == 0 ? "Due" : "Paid"}};
}

Json period(int i) {
    return Json{{"period_name", "Period " + std::to_string(1 + i % 8)},
                {"subject", Json{{"name", "Subject " + std::to_string(i)}}},
                {"start_time", "09:00 AM"},
                {"end_time", "09:45 AM"},
                {"room_number", "Room " + std::to_string(100 + i % 40)},
                {"teacher_name", "Teacher " + std::to_string(i % 300)}};
}

Json subject(int i) {
    return Json{{"subject", "Subject " + std::to_string(i)}, {"max_marks", 100}, {"marks_obtained", i % 101}};
}

Json listOf(int count, Json (*make)(int)) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(make(i));
    return list;
}

struct Lists {
    Json attendance = listOf(kItems, day);
    Json fees = Json{{"payment_history", listOf(kItems, feeItem)}};
    Json timetable = listOf(kItems, period);
    Json exams = Json::array({Json{{"exam_name", "Term 1"},
                                   {"total_obtained", 1},
                                   {"total_max", 2},
                                   {"subjects", listOf(kItems, subject)}}});

    void cache() const {
        LocalStorage::setCachedData(QStringLiteral("portal_attendance"), attendance);
        LocalStorage::setCachedData(QStringLiteral("portal_fees"), fees);
        LocalStorage::setCachedData(QStringLiteral("portal_timetable"), timetable);
        LocalStorage::setCachedData(QStringLiteral("portal_exams"), exams);
        LocalStorage::setCachedData(QStringLiteral("portal_dashboard"),
                                    Json{{"attendance_percentage", 91.5}, {"pending_fee", 1200}});
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<StudentPortalScreen> bench;
    if (!bench.signIn())
        return 1;
    const Lists lists;
    lists.cache();
    std::printf("%d items in each portal list; %d runs each; window 1440 x 900\n", kItems, kRuns);

    // Baseline: a plain table of five text columns reset to the same number of rows.
    std::vector<Json> plainRows;
    plainRows.reserve(kItems);
    for (int i = 0; i < kItems; ++i)
        plainRows.push_back(
            Json{{"a", "2026-09-01"}, {"b", "Present"}, {"c", "On Time"}, {"d", "x"}, {"e", "y"}});
    std::vector<AppTableColumn> columns;
    for (const char* key : {"a", "b", "c", "d", "e"})
        columns.push_back(AppTableColumn(QString::fromLatin1(key), 140).withKey(QString::fromLatin1(key)));
    AppErpTable plain(QStringLiteral("Plain"), columns);
    plain.setFillHeight(true);
    plain.resize(1400, 800);
    plain.show();
    const bench::Figures base = bench::measure(
        kRuns, [] {}, [&] { plain.setRows(plainRows); });
    bench::printBaseline("baseline: plain table reset of the same rows", kItems, base);

    // The portal fetch after each screen's first frame is refused, so the cache keeps the lists.
    bench.server().setDefault(ScriptedResponse::json(500, Json{{"message", "busy"}}));

    const std::pair<const char*, const char*> pages[] = {
        {"dashboard", "portal_attendance"},  {"timetable", "portal_timetable"},
        {"attendance", "portal_attendance"}, {"fees", "portal_fees"},
        {"exams", "portal_exams"},           {"messages", ""}};
    for (const auto& [key, cacheKey] : pages) {
        const QString page = QString::fromLatin1(key);
        StudentPortalScreen* screen = nullptr;
        const bench::Figures open = bench::measure(
            kRuns,
            [&] {
                // A fresh screen on the notices, its fetch after the first frame over.
                const auto fetched = bench.server().requests("GET", QStringLiteral("/portal/exams")).size();
                screen = &bench.open(QStringLiteral("messages"));
                bench::waitUntil([&] {
                    return bench.server().requests("GET", QStringLiteral("/portal/exams")).size() > fetched;
                });
                QApplication::processEvents();
            },
            [&] {
                screen->showSubpage(page);
                QApplication::processEvents();
            });
        auto* shown = qobject_cast<PortalPage*>(screen->currentPage());
        const std::string openLabel = "open the " + std::string(key) + " page";
        bench::print(openLabel.c_str(), open, base, shown->table()->rowCount(), kTargetMs);

        if (std::string(cacheKey).empty())
            continue;
        const QString cached = QString::fromLatin1(cacheKey);
        const JsonPtr list = LocalStorage::getCachedData(cached);
        const bench::Figures sync = bench::measure(
            kRuns,
            [&] {
                // A new list handed out by the store (an equal copy).
                LocalStorage::setCachedData(cached, std::make_shared<const Json>(*list));
            },
            [&] { shown->reload(); });
        const std::string syncLabel = "new list from a sync: " + std::string(key) + " page";
        bench::print(syncLabel.c_str(), sync, base, shown->table()->rowCount(), kTargetMs);
    }
    return 0;
}
