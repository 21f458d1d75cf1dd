/*
 * Reads leave records whose fields may come under several names and turns them into display text,
 * filter decisions and a CSV. The text functions each settle one field by a fixed order of keys
 * and a fallback. For filtering, prepare() condenses a record into the few values the filters
 * compare, and passes() tests these against the screen state, so a list can be prepared once and
 * filtered many times. The CSV reads the records directly and leaves missing values empty where
 * the display would show a default.
 */
#include "screens/staff/StaffLeaves.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvWriter.h"
#include "screens/staff/StaffScreenState.h"

using RecordFields::fieldText;

namespace StaffLeaves {

// A nested staff object decides alone: if it has no name the fallback is returned, and staff_name
// is not consulted.
QString staffName(const Json& leave, const QString& fallback) {
    const Json& staff = Record::value(leave, "staff");
    if (staff.is_object())
        return fieldText(staff, {"name"}, fallback);
    return fieldText(leave, {"staff_name"}, fallback);
}

// The type may be an object with a name or a plain string. Otherwise `withType` allows the
// older-looking flat field "type" to be read before the default applies.
QString typeName(const Json& leave, bool withType) {
    const Json& type = Record::value(leave, "leave_type");
    if (type.is_object())
        return fieldText(type, {"name"}, QStringLiteral("Casual Leave"));
    if (type.is_string())
        return toQString(type.get<std::string>());
    return withType ? fieldText(leave, {"type"}, QStringLiteral("Casual Leave"))
                    : QStringLiteral("Casual Leave");
}

// Empty means "not known". A missing is_paid must not reach flag(), or the leave would be labelled
// although the record says nothing.
QString paidText(const Json& leave) {
    const Json& type = Record::value(leave, "leave_type");
    if (!type.is_object() || Record::value(type, "is_paid").is_null())
        return {};
    return Record::flag(type, {"is_paid"}) ? QStringLiteral("Paid") : QStringLiteral("Unpaid");
}

// The result can refer into `leave`, so the record has to outlive it; this holds for toDate() and
// appliedOn() as well.
const Json& fromDate(const Json& leave) {
    return Record::value(leave, {"from_date", "start_date", "date"});
}

// Without an end date the leave counts as a single day, ending on the day it starts.
const Json& toDate(const Json& leave) {
    const Json& to = Record::value(leave, {"to_date", "end_date"});
    return to.is_null() ? fromDate(leave) : to;
}

const Json& appliedOn(const Json& leave) {
    const Json& created = Record::value(leave, "created_at");
    return created.is_null() ? fromDate(leave) : created;
}

QString daysText(const Json& leave) {
    const Json& days = Record::value(leave, {"number_of_days", "days"});
    if (days.is_null())
        return QStringLiteral("1.0");
    if (days.is_number()) {
        const double v = days.get<double>();
        // A whole number equals itself after the cast: 3 gives "3.0", while 2.5 becomes 2,
        // differs, and is printed as "2.5".
        if (v == static_cast<double>(static_cast<long long>(v)))
            return QString::number(static_cast<long long>(v)) + QStringLiteral(".0");
        return QString::number(v);
    }
    return Record::textOf(days, QString());
}

QString shownStatus(const Json& leave) {
    const QString s = fieldText(leave, {"status"}, QString());
    if (s.isEmpty())
        return QStringLiteral("Pending");
    // Any letter case ends up in one form: "APPROVED" and "approved" both give "Approved".
    return s.left(1).toUpper() + s.mid(1).toLower();
}

// The separator character keeps a query from matching across two fields: name "Ann" with type
// "Sick Leave" is not found by "annsick". The key is lower case because passes() lowers the query.
QString searchKey(const Json& leave) {
    return (staffName(leave, QString()) + QChar(0x1f) + typeName(leave, true) + QChar(0x1f) +
            fieldText(leave, {"reason"}, QString()))
        .toLower();
}

// An element that is no object returns before `record` is set, and passes() turns it away on that
// flag.
Prepared prepare(const Json& leave) {
    Prepared p;
    if (!leave.is_object())
        return p;
    p.record = true;
    p.staffId = Record::id(Record::value(leave, "staff_id"));
    // The flat staff_id wins; the id inside the nested staff object is used only when it is empty.
    if (p.staffId.isEmpty())
        p.staffId = Record::id(Record::value(Record::value(leave, "staff"), "id"));
    p.status = fieldText(leave, {"status"}, QString()).toLower();
    // The creation date is the last resort here, so a leave without a start date can still be
    // placed in a month and year.
    const Json& dateValue = Record::value(leave, {"from_date", "start_date", "date", "created_at"});
    if (!dateValue.is_null())
        if (const std::optional<QDateTime> date = AppDateUtils::parse(Record::textOf(dateValue, QString())))
            p.date = date->date();
    p.key = searchKey(leave);
    return p;
}

bool passes(const Prepared& leave, const StaffScreenState& state) {
    if (!leave.record)
        return false;
    if (state.leaveStaffFilter && (leave.staffId.isEmpty() || leave.staffId != *state.leaveStaffFilter))
        return false;
    if (state.leaveStatusFilter && !state.leaveStatusFilter->isEmpty() &&
        leave.status != state.leaveStatusFilter->toLower())
        return false;
    // A leave without a readable date is not held back by month or year.
    if (leave.date) {
        if (state.leaveMonthFilter && leave.date->month() != *state.leaveMonthFilter)
            return false;
        bool ok = false;
        // The year filter applies only when the text is a number: "" or "20x" switches it off,
        // while "2024" rejects a leave dated in 2023.
        const int year = state.leaveYear.trimmed().toInt(&ok);
        if (ok && leave.date->year() != year)
            return false;
    }
    const QString query = state.leaveSearchQuery.trimmed().toLower();
    return query.isEmpty() || leave.key.contains(query);
}

bool passes(const Json& leave, const StaffScreenState& state) {
    return passes(prepare(leave), state);
}

// Only two readable dates are compared, by day and without the time. From 10 May to 9 May is
// refused, the same day twice is accepted, and an unreadable date gives no message here.
QString dateRangeError(const QString& from, const QString& to) {
    const std::optional<QDateTime> start = AppDateUtils::parse(from.trimmed());
    const std::optional<QDateTime> end = AppDateUtils::parse(to.trimmed());
    if (start && end && end->date() < start->date())
        return QStringLiteral("End date cannot be before the start date");
    return {};
}

QString exportCsv(const Json& leaves) {
    CsvWriter csv({QStringLiteral("Employee ID"), QStringLiteral("Staff Name"), QStringLiteral("Leave Type"),
                   QStringLiteral("Start Date"), QStringLiteral("End Date"), QStringLiteral("Total Days"),
                   QStringLiteral("Reason"), QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    // Anything but an array still yields the header line.
    if (!leaves.is_array())
        return csv.text();
    for (const Json& r : leaves) {
        if (!r.is_object())
            continue;
        // The flat name comes first here and the nested staff object second, the reverse of
        // staffName().
        QString name = fieldText(r, {"staff_name"}, QString());
        if (name.isEmpty() && Record::value(r, "staff").is_object())
            name = fieldText(Record::value(r, "staff"), {"name"}, QString());
        QString type = fieldText(r, {"type_name"}, QString());
        if (type.isEmpty()) {
            const Json& t = Record::value(r, "leave_type");
            type = t.is_object()   ? fieldText(t, {"name"}, QString())
                   : t.is_string() ? toQString(t.get<std::string>())
                                   : QString();
        }
        const Json& days = Record::value(r, {"days", "number_of_days"});
        // The eight values have to keep the order of the header above, since nothing else ties
        // them to their columns.
        csv.addFields(
            {CsvWriter::quote(fieldText(r, {"employee_id"}, QString())), CsvWriter::quote(name),
             CsvWriter::quote(type),
             CsvWriter::quote(AppDateUtils::formatInputDate(Record::value(r, {"start_date", "from_date"}))),
             CsvWriter::quote(AppDateUtils::formatInputDate(Record::value(r, {"end_date", "to_date"}))),
             days.is_null() ? QString()
                            : CsvWriter::field(days.is_number()
                                                   ? CsvWriter::Cell{CsvWriter::field(days), true}
                                                   : CsvWriter::Cell{Record::textOf(days, QString()), true}),
             CsvWriter::quote(fieldText(r, {"reason"}, QString())),
             CsvWriter::quote(fieldText(r, {"status"}, QString()))});
    }
    return csv.text();
}

} // namespace StaffLeaves
