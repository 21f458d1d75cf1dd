// The staff screen over 50,000 staff members, 50,000 leave applications and 500 roles, in a window:
// opening each page on a fresh screen, a keystroke in the search of the directory and of the leave
// applications, and each page given a new list by a sync. Each figure is the min and median of
// several runs, and its ratio to a baseline measured in the same run: a plain table reset of the
// same number of rows.
#include "BenchPages.h"
#include "BenchRecords.h"
#include "BenchScreen.h"
#include "core/storage/LocalStorage.h"
#include "screens/staff/StaffScreen.h"

#include <QApplication>

#include <cstdio>
#include <string>

namespace {

constexpr int kStaff = 50000;
constexpr int kLeaves = 50000;
constexpr int kRuns = 7;
constexpr double kTargetMs = 50.0;

Json staffMember(int i) {
    const std::string n = std::to_string(i);
    return Json{{"id", i + 1},
                {"employee_id", "EMP-" + std::to_string(10000 + i)},
                {"name", "Staff " + n + " " + bench::text(8, i)},
                {"designation", i % 5 == 0 ? "Senior Teacher" : "Teacher"},
                {"department", "Department " + std::to_string(i % 12)},
                {"mobile", "98" + std::to_string(10000000 + i)},
                {"email", "staff" + n + "@school.example"},
                {"salary", std::to_string(25000 + i % 40 * 500) + ".00"},
                {"joining_date", "2019-0" + std::to_string(1 + i % 9) + "-15"},
                {"status", i % 17 == 0 ? "Inactive" : "Active"}};
}

Json leave(int i) {
    const std::string month = std::string(i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12);
    return Json{
        {"id", i + 1},
        {"staff_id", 1 + i % kStaff},
        {"staff", Json{{"id", 1 + i % kStaff}, {"name", "Staff " + std::to_string(i % kStaff)}}},
        {"leave_type", Json{{"name", i % 3 ? "Casual Leave" : "Sick Leave"}, {"is_paid", i % 2 == 0}}},
        {"from_date", "2026-" + month + "-0" + std::to_string(1 + i % 8)},
        {"to_date", "2026-" + month + "-1" + std::to_string(i % 8)},
        {"number_of_days", 1 + i % 5},
        {"reason", "Reason " + bench::text(20, i)},
        {"status", i % 4 == 0 ? "Pending" : "Approved"},
        {"created_at", "2026-" + month + "-01T09:00:00"}};
}

Json role(int i) {
    return Json{{"id", i + 1}, {"name", "Role " + std::to_string(i)}, {"description", bench::text(30, i)}};
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::ScreenBench<StaffScreen> bench;
    if (!bench.setUp(QStringLiteral("staff_list"), kStaff, staffMember))
        return 1;
    LocalStorage::setCachedData(QStringLiteral("staff_leaves"), bench::listOf(kLeaves, leave));
    LocalStorage::setCachedData(QStringLiteral("staff_roles"), bench::listOf(500, role));
    std::printf("%d staff, %d leave applications, 500 roles; %d runs each; window 1440 x 900\n", kStaff,
                kLeaves, kRuns);

    const bench::Figures base = bench::plainTableReset(
        kRuns, bench.records(), {"employee_id", "name", "designation", "department", "email"},
        "baseline: plain table reset of the same rows");

    const bench::CachedPage pages[] = {
        {"directory", QStringLiteral("directory"), QStringLiteral("staff_list"),
         QStringLiteral("staff 4999")},
        {"attendance", QStringLiteral("attendance"), QStringLiteral("staff_list"), QString()},
        {"leave applications", QStringLiteral("leaves"), QStringLiteral("staff_leaves"),
         QStringLiteral("staff 4999")},
        {"leave balances", QStringLiteral("leave_balances"), QStringLiteral("staff_list"), QString()},
        {"leave types", QStringLiteral("leave_types"), QString(), QString()},
        {"leave settings", QStringLiteral("leave_settings"), QString(), QString()},
        {"salary", QStringLiteral("salary"), QStringLiteral("staff_list"), QString()},
        {"roles", QStringLiteral("roles"), QStringLiteral("staff_roles"), QString()},
    };
    for (const bench::CachedPage& page : pages)
        bench::cachedPageFigures(bench, page, base, kRuns, kTargetMs);
    return 0;
}
