#pragma once

#include "BenchText.h"
#include "core/json/Json.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

// A whole school's answers as the server sends them: the students at the size asked for, and every
// other list the full sync fetches at a large school's size. Records are short, as a real school's
// are (ids, names, numbers, dates, a short remark).
namespace bench {

// A student as a real school keeps one: ids, names, numbers, dates and a short address.
inline Json schoolStudent(int i) {
    Json s = Json::object();
    s["id"] = i + 1;
    s["admission_no"] = "ADM-" + std::to_string(10000 + i);
    s["name"] = "Student " + text(12, i);
    s["father_name"] = "Father " + text(14, i + 1);
    s["mother_name"] = "Mother " + text(14, i + 2);
    s["date_of_birth"] = "2012-04-" + std::to_string(10 + i % 18);
    s["gender"] = i % 2 ? "Female" : "Male";
    s["class_id"] = 1 + i % 12;
    s["section_id"] = 1 + i % 4;
    s["roll_no"] = i % 60;
    s["phone"] = "98" + std::to_string(10000000 + i);
    s["email"] = "student" + std::to_string(i) + "@school.example";
    s["address"] = std::to_string(1 + i % 400) + ", " + text(14, i);
    s["status"] = "Active";
    s["fee_balance"] = (i % 37) * 125.5;
    s["pending_fee"] = 2000 + (i % 37) * 125;
    s["guardians"] =
        Json::array({Json{{"name", text(16, i)}, {"relation", "Uncle"}, {"phone", "9000000000"}}});
    s["notes"] = i % 10 == 0 ? text(30, i) : "";
    return s;
}

// A member of staff, the same way.
inline Json schoolStaff(int i) {
    Json s = Json::object();
    s["id"] = i + 1;
    s["employee_id"] = "EMP-" + std::to_string(10000 + i);
    s["first_name"] = text(8, i);
    s["last_name"] = text(9, i + 5);
    s["name"] = "Staff " + text(14, i);
    s["email"] = "staff" + std::to_string(i) + "@school.example";
    s["mobile_number"] = "97" + std::to_string(10000000 + i);
    s["gender"] = i % 2 ? "Female" : "Male";
    s["designation"] = i % 5 ? "Teacher" : "Clerk";
    s["department"] = "Department " + std::to_string(1 + i % 8);
    s["role"] = i % 5 ? "TEACHER" : "STAFF";
    s["joining_date"] = "2019-06-" + std::to_string(10 + i % 18);
    s["date_of_birth"] = "1985-03-" + std::to_string(10 + i % 18);
    s["basic_salary"] = 30000 + (i % 40) * 500;
    s["status"] = "Active";
    return s;
}

// The school's staff, a few hundred unless BENCH_STAFF asks for another number (50000: a very
// large staff list).
inline int schoolStaffCount() {
    const QByteArray asked = qgetenv("BENCH_STAFF");
    return asked.isEmpty() ? 300 : std::max(1, asked.toInt());
}

inline Json schoolRecord(int i, int padding) {
    return Json{
        {"id", i + 1},          {"name", "Record " + std::to_string(i)}, {"amount", (i % 91) * 10.25},
        {"date", "2026-04-01"}, {"status", i % 3 ? "Paid" : "Pending"},  {"remarks", text(padding, i)}};
}

inline Json schoolList(int count, int padding) {
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(schoolRecord(i, padding));
    return list;
}

// The finance dashboard: its figures, the accounts and the last transactions.
inline Json financeDashboard() {
    Json view = Json::object();
    view["total_income"] = 1845000.5;
    view["total_fee_income"] = 1620000.0;
    view["total_direct_income"] = 225000.5;
    view["total_expenses"] = 910250.75;
    view["total_salary_expense"] = 640000.0;
    view["total_direct_expense"] = 270250.75;
    view["net_balance"] = 934749.75;
    view["is_profit"] = true;
    view["profit_margin"] = 50.66;
    view["expense_ratio"] = 49.34;
    view["total_bank_balance"] = 2450000.0;
    view["bank_accounts"] = schoolList(6, 60);
    view["income_by_category"] = schoolList(8, 20);
    view["expense_by_category"] = schoolList(12, 20);
    view["trend_months"] = Json::array({"Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
    view["trend_income"] = Json::array({310000, 290000, 305000, 320000, 300000, 320000.5});
    view["trend_expense"] = Json::array({150000, 148000, 152000, 155000, 150000, 155250.75});
    view["trend_net"] = Json::array({160000, 142000, 153000, 165000, 150000, 164749.75});
    view["recent_transactions"] = schoolList(10, 60);
    return view;
}

// The school's settings: its details and each group of settings the settings page shows.
inline Json schoolSettings() {
    const auto group = [](int padding) {
        return Json{{"prefix", "SCH"}, {"start_value", 1}, {"padding", 4}, {"note", text(padding, 1)}};
    };
    return Json{{"school", schoolRecord(0, 200)}, {"admission_setting", group(40)},
                {"employee_setting", group(40)},  {"payment_settings", group(60)},
                {"id_card_settings", group(60)},  {"admin_otp_enabled", false},
                {"staff_otp_enabled", false}};
}

// Response bodies of the 36 list requests.
// With `bigListCount`, every list of thousands of records (collections, transactions, books, logs, …)
// has that many instead.
inline std::map<QString, QByteArray> schoolBodies(int studentCount, int bigListCount = 0) {
    std::map<QString, Json> lists;
    Json students = Json::array();
    for (int i = 0; i < studentCount; ++i)
        students.push_back(schoolStudent(i));
    lists["/students"] = std::move(students);
    const int staffCount = schoolStaffCount();
    Json staff = Json::array();
    for (int i = 0; i < staffCount; ++i)
        staff.push_back(schoolStaff(i));
    lists["/staff"] = std::move(staff);
    lists["/dashboard/stats"] =
        Json{{"metrics", {{"total_students", studentCount}, {"total_staff", staffCount}}}};
    const std::pair<const char*, std::pair<int, int>> sizes[] = {
        {"/academics/sessions", {5, 40}},
        {"/academics/classes", {12, 40}},
        {"/academics/sections", {48, 40}},
        {"/academics/subjects", {120, 60}},
        {"/academics/schedules", {2400, 20}},
        {"/staff/roles", {12, 40}},
        {"/staff/leaves", {600, 20}},
        {"/fees/structures", {144, 120}},
        {"/fees/types", {20, 40}},
        {"/fees/durations", {12, 20}},
        {"/fees/collections", {15000, 20}},
        {"/fees/payment-requests", {300, 20}},
        {"/finance/transactions", {6000, 20}},
        {"/finance/accounts", {6, 60}},
        {"/finance/categories", {30, 40}},
        {"/finance/expenses", {2000, 20}},
        {"/finance/incomes", {2000, 20}},
        {"/exams", {40, 200}},
        {"/library/books", {4000, 20}},
        {"/library/categories", {40, 40}},
        {"/library/issues", {5000, 20}},
        {"/portal/timetable", {40, 60}},
        {"/portal/attendance", {200, 20}},
        {"/portal/fees", {12, 60}},
        {"/portal/exams", {10, 60}},
        {"/communication/templates", {30, 300}},
        {"/communication/logs", {5000, 20}},
    };
    for (const auto& [path, size] : sizes)
        lists[QString::fromLatin1(path)] =
            schoolList(bigListCount > 0 && size.first >= 2000 ? bigListCount : size.first, size.second);
    // The answers that are one object rather than a list, with the members their pages read (a
    // view without them is refused as unreadable, and the sync would end in an error).
    lists["/finance/dashboard"] = financeDashboard();
    lists["/portal/dashboard"] =
        Json{{"student", schoolStudent(0)}, {"attendance_percentage", 92.5}, {"pending_fee", 4500}};
    lists["/system/settings"] = schoolSettings();
    lists["/communication/credits"] =
        Json{{"credits", {{"sms", 1200}, {"email", 5000}}}, {"pending_requests", schoolList(4, 20)}};
    lists["/system/bin"] = Json{{"deleted_students", schoolList(200, 120)},
                                {"deleted_staff", schoolList(100, 120)},
                                {"cancelled_receipts", schoolList(200, 120)}};
    lists["/reports/meta"] = Json{{"classes", schoolList(12, 40)}, {"sections", schoolList(48, 40)}};
    std::map<QString, QByteArray> bodies;
    for (auto& [path, list] : lists)
        bodies[path] = QByteArray::fromStdString(Json{{"data", std::move(list)}, {"message", "ok"}}.dump());
    return bodies;
}

} // namespace bench
