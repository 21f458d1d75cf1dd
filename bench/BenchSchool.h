#pragma once

#include "BenchText.h"
#include "core/json/Json.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <string>
#include <utility>

// A whole school's answers as the server sends them: the students at the size asked for, and every
// other list the full sync fetches at a large school's size.
namespace bench {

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
    s["address"] = text(220, i);
    s["status"] = "Active";
    s["fee_balance"] = (i % 37) * 125.5;
    s["pending_fee"] = 2000 + (i % 37) * 125;
    s["guardians"] =
        Json::array({Json{{"name", text(16, i)}, {"relation", "Uncle"}, {"phone", "9000000000"}}});
    s["notes"] = text(1400, i);
    return s;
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
    lists["/dashboard/stats"] = Json{{"metrics", {{"total_students", studentCount}, {"total_staff", 250}}}};
    const std::pair<const char*, std::pair<int, int>> sizes[] = {
        {"/academics/sessions", {5, 40}},
        {"/academics/classes", {12, 40}},
        {"/academics/sections", {48, 40}},
        {"/academics/subjects", {120, 60}},
        {"/academics/schedules", {2400, 80}},
        {"/staff", {250, 600}},
        {"/staff/roles", {12, 40}},
        {"/staff/leaves", {600, 120}},
        {"/fees/structures", {144, 120}},
        {"/fees/types", {20, 40}},
        {"/fees/durations", {12, 20}},
        {"/fees/collections", {15000, 120}},
        {"/fees/payment-requests", {300, 120}},
        {"/finance/transactions", {6000, 120}},
        {"/finance/accounts", {6, 60}},
        {"/finance/categories", {30, 40}},
        {"/finance/expenses", {2000, 120}},
        {"/finance/incomes", {2000, 120}},
        {"/exams", {40, 200}},
        {"/library/books", {4000, 160}},
        {"/library/categories", {40, 40}},
        {"/library/issues", {5000, 80}},
        {"/portal/timetable", {40, 60}},
        {"/portal/attendance", {200, 20}},
        {"/portal/fees", {12, 60}},
        {"/portal/exams", {10, 60}},
        {"/communication/templates", {30, 300}},
        {"/communication/logs", {5000, 160}},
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
