/*
 * Reads leave applications whose values may sit under several keys, decides which of them a screen
 * shows, and writes the CSV export and the body of a new application. For a list, prepare() takes
 * from each record what the filters compare, filterOf() takes the screen's state, and passes()
 * compares the two without reading Json again. Both sides are lower-cased beforehand, so status
 * and search ignore letter case. The passes() overloads that take the state or a raw record redo
 * this work on each call, so a loop over many leaves should keep its Prepared values and one
 * Filter.
 */
#include "core/staff/StaffLeaves.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/staff/StaffRecord.h"
#include "core/staff/StaffScreenState.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/SearchText.h"

#include <string>
#include <string_view>

using RecordFields::fieldText;

namespace StaffLeaves {

QString staffName(const Json& leave, const QString& fallback) {
    const Json& staff = Record::value(leave, "staff");
    // Once "staff" is a record it alone decides: without a name in it the fallback is returned and
    // "staff_name" is not tried.
    if (staff.is_object())
        return fieldText(staff, {"name"}, fallback);
    return fieldText(leave, {"staff_name"}, fallback);
}

QString staffName(const Json& leave, const Json& staff) {
    // Asked with an empty fallback, so that a leave naming no one can be told from one whose name
    // is the default "Staff 1".
    const QString named = staffName(leave, QString());
    if (!named.isEmpty() || !staff.is_array())
        return named.isEmpty() ? staffName(leave) : named;
    const Json& id = Record::value(leave, "staff_id");
    // A leave without "staff_id" is not compared at all, so it cannot be paired with a member who
    // has no "id". A matching member with an empty name does not end the search.
    if (!id.is_null())
        for (const Json& member : staff)
            if (member.is_object() && Record::sameId(Record::value(member, "id"), id))
                if (const QString name = StaffRecord::name(member); !name.isEmpty())
                    return name;
    return staffName(leave);
}

QString typeName(const Json& leave, bool withType) {
    const Json& type = Record::value(leave, "leave_type");
    if (type.is_object())
        return fieldText(type, {"name"}, QStringLiteral("Casual Leave"));
    // A text is returned as it stands, even an empty one. Any other kind, such as a bare number,
    // is passed over in favour of "type".
    if (type.is_string())
        return toQString(type.get<std::string>());
    return withType ? fieldText(leave, {"type"}, QStringLiteral("Casual Leave"))
                    : QStringLiteral("Casual Leave");
}

QString paidText(const Json& leave) {
    const Json& type = Record::value(leave, "leave_type");
    // A record that does not say must not show as "Unpaid", so a missing or null flag is sorted
    // out before it is read as yes or no.
    if (!type.is_object() || Record::value(type, "is_paid").is_null())
        return {};
    return Record::flag(type, {"is_paid"}) ? QStringLiteral("Paid") : QStringLiteral("Unpaid");
}

// The result refers to a value inside `leave`, as with toDate() and appliedOn(), so the leave must
// outlive it; do not pass a temporary and keep the reference.
const Json& fromDate(const Json& leave) {
    return Record::value(leave, {"from_date", "start_date", "date"});
}

const Json& toDate(const Json& leave) {
    const Json& to = Record::value(leave, {"to_date", "end_date"});
    // A leave without an end is taken as a single day, ending on the day it starts.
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
        // A whole number survives the trip through long long, so 3 gives "3.0"; 2.5 comes back as
        // 2, differs, and is written "2.5". Days stored as text skip this and keep their own form.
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
    // The rest is lower-cased too: "APPROVED" becomes "Approved" and "on hold" becomes "On hold".
    return s.left(1).toUpper() + s.mid(1).toLower();
}

QString searchKey(const Json& leave) {
    // Made for every application of a school at once: gathered as UTF-8 and converted once.
    thread_local std::string key; // one buffer per thread for a whole list
    // The buffer keeps its text and its capacity from the previous call, so it must be emptied
    // first or the last application's words would match this one.
    key.clear();
    const Json& staff = Record::value(leave, "staff");
    if (staff.is_object())
        SearchText::appendField(key, staff, {"name"});
    else
        SearchText::appendField(key, leave, {"staff_name"});
    // The separator stops a search from matching across two fields: with "Asha" followed directly
    // by "Casual Leave", the query "hac" would be found.
    key += '\x1f';
    const Json& type = Record::value(leave, "leave_type");
    // Takes the type in the same order as typeName() with `withType`, so that the search finds the
    // type that is shown. Change the two together.
    if (type.is_string())
        key += type.get_ref<const std::string&>();
    else if (!SearchText::appendField(key, type.is_object() ? type : leave,
                                      {type.is_object() ? "name" : "type"}))
        key += "Casual Leave"; // typeName's fallback
    key += '\x1f';
    SearchText::appendField(key, leave, {"reason"});
    return SearchText::lower(QString::fromUtf8(key));
}

namespace {

// Two ASCII digits at `at` as a number, or -1.
int twoDigits(std::string_view text, std::size_t at) {
    // Reads two characters without a bounds check; the caller must have tested the length.
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

// The day of "yyyy-MM-dd" or of "yyyy-MM-ddThh:mm:ss" (a blank for the "T"), as AppDateUtils::parse
// reads them, without making a date-time; none for any other form. A date that is not on the
// calendar is no date.
std::optional<std::optional<QDate>> plainDay(std::string_view text) {
    // The length test keeps the fixed positions below within the text. An empty outer result means
    // "not this form" and sends dayOf() to the full reader, as for a text with milliseconds or a
    // time zone.
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    // The year must start with 1 to 9, so years before 1000 also go to the full reader.
    if (text[4] != '-' || text[7] != '-' || text[0] < '1' || text[0] > '9')
        return std::nullopt;
    const int century = twoDigits(text, 0);
    const int years = twoDigits(text, 2);
    const int month = twoDigits(text, 5);
    const int day = twoDigits(text, 8);
    if (century < 0 || years < 0 || month < 0 || day < 0)
        return std::nullopt;
    if (text.size() == 19) {
        if ((text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':')
            return std::nullopt;
        const int hour = twoDigits(text, 11);
        const int minute = twoDigits(text, 14);
        const int second = twoDigits(text, 17);
        // 24:00:00 (the next day) and the refusals are left to the full reader.
        if (hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
    }
    // "2026-02-30" gives 20 * 100 + 26 = 2026, month 2, day 30, which is no valid date. The result
    // is then a filled outer value with an empty inner one; a plain std::nullopt would empty the
    // outer one and have the text read again.
    const QDate date(century * 100 + years, month, day);
    return date.isValid() ? std::optional<QDate>(date) : std::optional<QDate>();
}

std::optional<QDate> dayOf(const Json& value) {
    if (value.is_null())
        return std::nullopt;
    // The condition tests the outer value only, so what is returned may itself be empty, and that
    // is final.
    if (value.is_string())
        if (const auto day = plainDay(value.get_ref<const std::string&>()))
            return *day;
    if (const std::optional<QDateTime> date = AppDateUtils::parse(Record::textOf(value, QString())))
        return date->date();
    return std::nullopt;
}

} // namespace

std::optional<QDate> firstDay(const Json& leave) {
    // Goes one key further than fromDate(): a leave without any start is filtered by the day it
    // was created.
    return dayOf(Record::value(leave, {"from_date", "start_date", "date", "created_at"}));
}

Prepared prepare(const Json& leave) {
    Prepared p;
    if (!leave.is_object())
        return p;
    p.record = true;
    // Kept as text because the filter holds its id as text.
    p.staffId = Record::id(Record::value(leave, "staff_id"));
    if (p.staffId.isEmpty())
        p.staffId = Record::id(Record::value(Record::value(leave, "staff"), "id"));
    p.status = SearchText::lower(fieldText(leave, {"status"}, QString()));
    p.date = firstDay(leave);
    p.key = searchKey(leave);
    return p;
}

Filter filterOf(const StaffScreenState& state) {
    Filter f;
    f.staffId = state.leaveStaffFilter;
    // An empty status filter means no filter; compared as it is, it would let through only leaves
    // without a status.
    if (state.leaveStatusFilter && !state.leaveStatusFilter->isEmpty())
        f.status = state.leaveStatusFilter->toLower();
    f.month = state.leaveMonthFilter;
    bool ok = false;
    // A year field that is blank or half typed, such as "20x", sets no year filter, so the list is
    // not emptied by it.
    const int year = state.leaveYear.trimmed().toInt(&ok);
    if (ok)
        f.year = year;
    f.query = state.leaveSearchQuery.trimmed().toLower();
    return f;
}

bool passesDay(const std::optional<QDate>& day, const Filter& filter) {
    if (!day)
        return true;
    // Month and year work apart: month 3 without a year passes March of every year. Only the first
    // day counts, so a leave from 30 March to 2 April passes for month 3 and not for month 4.
    if (filter.month && day->month() != *filter.month)
        return false;
    return !filter.year || day->year() == *filter.year;
}

bool passes(const Prepared& leave, const Filter& filter) {
    if (!leave.record)
        return false;
    // A leave without a staff id is refused by any staff filter, even one whose own text is empty.
    if (filter.staffId && (leave.staffId.isEmpty() || leave.staffId != *filter.staffId))
        return false;
    if (filter.status && leave.status != *filter.status)
        return false;
    if (!passesDay(leave.date, filter))
        return false;
    return filter.query.isEmpty() || leave.key.contains(filter.query);
}

bool passes(const Prepared& leave, const StaffScreenState& state) {
    return passes(leave, filterOf(state));
}

bool passes(const Json& leave, const StaffScreenState& state) {
    return passes(prepare(leave), state);
}

ValueReader::RangeProblems dateProblems(const QString& from, const QString& to) {
    return ValueReader::dateRangeProblems(from, to, QStringLiteral("From Date"), QStringLiteral("To Date"),
                                          QStringLiteral("End date cannot be before the start date"));
}

QString exportCsv(const Json& leaves) {
    CsvWriter csv({QStringLiteral("Employee ID"), QStringLiteral("Staff Name"), QStringLiteral("Leave Type"),
                   QStringLiteral("Start Date"), QStringLiteral("End Date"), QStringLiteral("Total Days"),
                   QStringLiteral("Reason"), QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    if (!leaves.is_array())
        return csv.text();
    for (const Json& r : leaves) {
        // An entry that is no record gets no line, so the export may have fewer lines than the
        // array has entries.
        if (!r.is_object())
            continue;
        // The flat keys come before the nested records here, the reverse of staffName() and
        // typeName(), and the fallbacks are empty so that "Staff 1" or "Casual Leave" is not
        // exported as if it were known.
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
        // Days that are not stored give an empty cell, where daysText() would show "1.0".
        const Json& days = Record::value(r, {"days", "number_of_days"});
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

Json applicationBody(const Json& leaveType, const QString& from, const QString& to, const QString& reason,
                     const Json& staffId) {
    Json payload = Json::object();
    // Stored as the Json it was given, so a number stays a number and a text a text; only the
    // three texts are trimmed.
    payload["leave_type"] = leaveType;
    payload["from_date"] = toStd(from.trimmed());
    payload["to_date"] = toStd(to.trimmed());
    payload["reason"] = toStd(reason.trimmed());
    if (!staffId.is_null())
        payload["staff_id"] = staffId;
    return payload;
}

} // namespace StaffLeaves
