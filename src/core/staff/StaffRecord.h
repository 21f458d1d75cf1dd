#pragma once

#include "core/json/Json.h"

#include <QString>

// Readers of a staff member's record as the directory, the profile and the other staff pages
// show it. A value counts as missing when its key is absent or null; an empty text is shown empty.
namespace StaffRecord {

// "name"; else "first_name", a blank and "last_name" (a missing part empty), trimmed.
QString name(const Json& record);
// The name, or "Staff Member " and `position` + 1 when it is empty.
QString shownName(const Json& record, int position);
// The leave balances register's name: "name", else "first_name" and "last_name" joined by a blank
// (each shown once), else "Staff " and `position` + 1.
QString balanceName(const Json& record, int position);
// One leave category's standing as the server gives it ("<category>_leave_balance", of
// "<category>_leave_quota"): "10 / 12 left", "10 left" without a quota, "—" without a balance.
QString leaveLeft(const Json& record, const char* category);
// "leave_balance" followed by " Days Available"; "—" when the server gives none.
QString leaveRemaining(const Json& record);
// "employee_id", or `missing` when the record holds none (a member added here and not yet answered
// by the server): no code is invented.
QString code(const Json& record, const QString& missing = QStringLiteral("—"));
// "designation", then "role", else `fallback`.
QString designation(const Json& record, const QString& fallback);
QString department(const Json& record);
QString mobile(const Json& record);
// "email"; "—" when missing.
QString email(const Json& record);
// "₹" and "salary" as stored (unformatted, NumberFormat::moneyText); "—" when missing.
QString salary(const Json& record);
QString status(const Json& record);
// Active: a status that is missing, empty or reads "active" in any letter case.
bool isActive(const Json& record);
// The status pill is red only for "inactive" in any letter case.
bool isInactive(const QString& status);
// The text the directory search looks in, lower-cased: the name parts ("name", "first_name",
// "last_name", joined by blanks) and, after a separator no search holds, "email".
QString searchKey(const Json& record);

} // namespace StaffRecord
