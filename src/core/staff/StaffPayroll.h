#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>

// Monthly pay of staff members, computed exactly in paise from the record's "salary": allowances
// are a tenth of the basic pay, deductions a twentieth, and the net pay is basic plus allowances
// less deductions, on the page and in the register alike. Only active staff count (a status that
// is missing or reads "active").
namespace StaffPayroll {

struct Pay {
    qint64 basic = 0;
    qint64 allowances = 0;
    qint64 deductions = 0;
    qint64 net = 0;
};

// The salary in paise when it is a number (or a text holding one) above zero.
std::optional<qint64> basicPaise(const Json& record);
std::optional<Pay> payOf(const Json& record);
bool counts(const Json& record);
// The net pay of the counted staff.
qint64 totalNet(const Json& staff);
// The net pay of a counted member with a readable salary; 0 for any other element.
qint64 countedNet(const Json& record);

// "12345.60" for 1234560 paise.
QString decimal(qint64 paise);
// "₹" and two decimals; from 1 lakh "₹2.50L".
QString cardAmount(qint64 paise);

// One line per counted staff record; unknown values are empty cells; no payment is claimed. A
// member without "employee_id" has the code the page shows (StaffRecord::code at its position).
// `lines`, when given, receives the number of staff lines written.
QString registerCsv(const Json& staff, int month, int year, int* lines = nullptr);

} // namespace StaffPayroll
