#pragma once

#include "core/json/Json.h"
#include "core/utils/ValueReader.h"

#include <QDate>
#include <QString>

#include <optional>

struct StaffScreenState;

// Readers, filter, form rules and export of staff leave applications.
namespace StaffLeaves {

// The staff name: "staff"."name" when "staff" is a record, else "staff_name"; `fallback` when none.
QString staffName(const Json& leave, const QString& fallback = QStringLiteral("Staff 1"));
// The same, and for a leave that names no one (one applied offline) the name of the member of
// `staff` whose "id" is its "staff_id".
QString staffName(const Json& leave, const Json& staff);
// The leave type: a "leave_type" record's "name", a text "leave_type", else "type" (with
// `withType`); "Casual Leave" when none.
QString typeName(const Json& leave, bool withType = true);
// "Paid" or "Unpaid" when a "leave_type" record says; empty when the record does not.
QString paidText(const Json& leave);
// The first day ("from_date", "start_date", "date"), the last ("to_date", "end_date", else the
// first) and "created_at" (else the first), as stored.
const Json& fromDate(const Json& leave);
const Json& toDate(const Json& leave);
const Json& appliedOn(const Json& leave);
// "number_of_days", else "days": whole numbers as "3.0", others in their shortest form; "1.0" when none.
QString daysText(const Json& leave);
// The stored status with its first letter upper-cased; "Pending" when none.
QString shownStatus(const Json& leave);

// What the filters and the search read of an application, taken once per list.
struct Prepared {
    bool record = false;       // not a record: never passes
    QString staffId;           // "staff_id", else the "staff" record's "id", as text
    QString status;            // lower-cased
    std::optional<QDate> date; // the first day ("created_at" without one) when it reads as a date
    QString key;               // searchKey()
};
Prepared prepare(const Json& leave);
// Prepared::date of an application.
std::optional<QDate> firstDay(const Json& leave);

// The screen's filters and search as the applications are compared with them, taken once per pass.
struct Filter {
    std::optional<QString> staffId;
    std::optional<QString> status; // lower-cased; none for an empty one
    std::optional<int> month;
    std::optional<int> year; // none when the year field does not read as a number
    QString query;           // trimmed and lower-cased
};
Filter filterOf(const StaffScreenState& state);

// True when the application passes the screen's filters and search.
bool passes(const Prepared& leave, const Filter& filter);
// True when a first day passes the month and year filters (an application without one does).
bool passesDay(const std::optional<QDate>& day, const Filter& filter);
bool passes(const Prepared& leave, const StaffScreenState& state);
bool passes(const Json& leave, const StaffScreenState& state);
// The search key of an application: staff name, type and reason, lower-cased.
QString searchKey(const Json& leave);

// Refusals of the apply form's dates, empty where a field passes: each a real date (the one date
// reader, the field named), the end not before the start. Blank dates pass (required is the form's).
ValueReader::RangeProblems dateProblems(const QString& from, const QString& to);

// One line per application; unknown values are empty cells; dates "yyyy-MM-dd".
QString exportCsv(const Json& leaves);

// The body of a leave application: "leave_type", "from_date", "to_date" and "reason" (texts trimmed),
// and "staff_id" when a member was chosen (an admin applying for one; null: the signed-in member).
Json applicationBody(const Json& leaveType, const QString& from, const QString& to, const QString& reason,
                     const Json& staffId);

} // namespace StaffLeaves
