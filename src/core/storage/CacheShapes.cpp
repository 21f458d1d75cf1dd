/*
 * Maps a cache key to the form its value must have, so that a fetched answer can be settled and
 * checked against it. Two constant tables hold the forms: one is searched by the exact key, the
 * other by the beginning of the key, for views kept per record or filter. shapeOf tries the exact
 * table before the prefixes, and settleShape goes through it before touching a value. The tables
 * are built on first use and not altered afterwards, so lookups need no set-up call.
 */
#include "core/storage/CacheShapes.h"

#include "core/storage/CacheKeys.h"

#include <QHash>

#include <utility>
#include <vector>

namespace CacheKeys {

// The value is changed in place, and only when shapeOf knows the key; otherwise it stays as it
// came. Nothing is reported back, so a caller that must tell the two cases apart has to ask
// shapeOf itself.
void settleShape(const QString& key, Json& value) {
    if (const std::optional<DataShape> shape = shapeOf(key))
        shape->settle(value);
}

namespace {

using Type = DataShape::Type;
using Need = DataShape::Need;
using Rows = DataShape::Rows;

// The bytes are read as Latin-1, one character per byte, so the member names given here must stay
// plain ASCII to match those of an answer.
QStringList names(std::initializer_list<const char*> members) {
    QStringList list;
    for (const char* name : members)
        list << QString::fromLatin1(name);
    return list;
}

// Lists or objects of named lists, which must hold `required`.
DataShape lists(std::initializer_list<const char*> members, Rows rows,
                std::initializer_list<const char*> required) {
    // The tables below pass as `required` only names that also stand in `members`. An empty
    // `required` demands no particular list, as for financeTransactions.
    return DataShape::recordsOr(names(members), rows, names(required));
}

// The table for exact keys. The lambda fills the static on the first call, once even if several
// threads arrive together, and the reference stays good until the program ends. Inserting a key
// twice would silently keep only the later shape, since QHash::insert replaces.
const QHash<QString, DataShape>& shapes() {
    static const QHash<QString, DataShape> shaped = [] {
        // Two base forms shared by many entries. `records` is const, so the rowsCarrying calls
        // below derive a shape for their own key without changing what certificateLogs is given.
        const DataShape records = DataShape::records();
        const DataShape edited = DataShape::records(Rows::withId);
        QHash<QString, DataShape> table;
        // The staff dashboard's cards read its metrics; an answer without them empties them and the charts.
        table.insert(dashboardStats, DataShape::typedView({{"metrics", Type::record, Need::required},
                                                           {"charts", Type::record},
                                                           {"active_session", Type::record},
                                                           {"recent_admissions", Type::records},
                                                           {"recent_fees", Type::records}}));
        // The lists the client edits by id: a row without one is no record of them.
        for (const QString& list :
             {academicsSessions, academicsClasses, academicsSections, academicsSubjects, academicsSchedules,
              studentsList, staffList, staffRoles, staffLeaves, feeStructures, feeTypes, feeDurations,
              feeCollections, feePaymentRequests, financeAccounts, examsList, libraryBooks, libraryCategories,
              libraryIssues})
            table.insert(list, edited);
        // Kept by this computer: the certificates issued here and the certificate designs by type.
        table.insert(certificateLogs, records);
        table.insert(certificateTemplates, DataShape::single(Type::record));
        table.insert(workingSession, DataShape::single(Type::text));
        // The portal's days, periods and results carry no id; each row carries what the view shows
        // of it.
        table.insert(portalTimetable,
                     records.rowsCarrying(
                         names({"period_name", "subject", "subject_name", "title", "start_time", "end_time",
                                "room_number", "room", "class_room", "teacher", "teacher_name"})));
        table.insert(portalAttendance, records.rowsCarrying(names({"date", "status", "remarks", "note"})));
        table.insert(portalExams,
                     records.rowsCarrying(names({"exam_name", "subjects", "total_obtained", "total_max"})));
        // The dashboard's cards read its totals: an answer without them would show ₹0.00 as figures.
        // A part figure that is no number reads as 0 beside them.
        table.insert(financeDashboard, DataShape::typedView({{"total_income", Type::figure, Need::required},
                                                             {"total_expenses", Type::figure, Need::required},
                                                             {"net_balance", Type::figure, Need::required},
                                                             {"total_fee_income"},
                                                             {"total_direct_income"},
                                                             {"total_salary_expense"},
                                                             {"total_direct_expense"},
                                                             {"profit_margin"},
                                                             {"expense_ratio"},
                                                             {"total_bank_balance"},
                                                             {"is_profit", Type::flag},
                                                             {"bank_accounts", Type::records},
                                                             {"income_by_category", Type::records},
                                                             {"expense_by_category", Type::records},
                                                             {"trend_months", Type::list},
                                                             {"trend_income", Type::list},
                                                             {"trend_expense", Type::list},
                                                             {"trend_net", Type::list},
                                                             {"recent_transactions", Type::records},
                                                             {"date_from", Type::text},
                                                             {"date_to", Type::text},
                                                             {"preset", Type::text}}));
        // Lists or objects of named lists. The finance lists and the templates are edited (or their
        // rows addressed) by id; an object must hold the lists its page reads.
        table.insert(financeTransactions, lists({"transactions", "incomes", "expenses"}, Rows::withId, {}));
        // Both lists are required here, while the transactions above require none: an object with
        // only income_categories is short of what its page reads.
        table.insert(financeCategories, lists({"income_categories", "expense_categories"}, Rows::withId,
                                              {"income_categories", "expense_categories"}));
        // expenses is required and salary_payouts is not, so an object holding only the payouts
        // lacks the list that must be there. The incomes below follow the same pattern with
        // fee_collections.
        table.insert(financeExpenses, lists({"expenses", "salary_payouts"}, Rows::withId, {"expenses"}));
        table.insert(financeIncomes, lists({"incomes", "fee_collections"}, Rows::withId, {"incomes"}));
        // The overview's banner and its two figures.
        table.insert(portalDashboard,
                     DataShape::typedView({{"student", Type::record, Need::oneOf},
                                           {"attendance_percentage", Type::figure, Need::oneOf},
                                           {"pending_fee", Type::figure, Need::oneOf}}));
        // The student's payments carry no id; the fees page and its caption read the history, each
        // payment its amount or status.
        table.insert(
            portalFees,
            lists({"payment_history", "fee_structures"}, Rows::anyRecord, {"payment_history"})
                .rowsCarrying(names({"title", "fee_type", "receipt_number", "reference_no", "paid_amount",
                                     "amount", "payment_date", "created_at", "status"})));
        table.insert(communicationCredits, DataShape::typedView({{"credits", Type::record, Need::oneOf},
                                                                 {"channels", Type::record, Need::oneOf},
                                                                 {"pending_requests", Type::records},
                                                                 {"recent_requests", Type::records}}));
        table.insert(communicationTemplates, lists({"templates"}, Rows::withId, {"templates"}));
        // shapeOf hands this same entry to the logs kept per filter, so a change here changes the
        // form of those views too.
        table.insert(communicationLogs,
                     lists({"logs"}, Rows::anyRecord, {"logs"})
                         .rowsCarrying(names({"message", "subject", "type", "channel", "status",
                                              "total_recipients", "date_formatted"})));
        // Rows::withId is given once, after the member list, and so belongs to the view and not to
        // a single member. The three lists of records form the oneOf group; channels and credits
        // are single records outside it.
        table.insert(communicationSendData, DataShape::typedView({{"classes", Type::records, Need::oneOf},
                                                                  {"sections", Type::records, Need::oneOf},
                                                                  {"templates", Type::records, Need::oneOf},
                                                                  {"channels", Type::record},
                                                                  {"credits", Type::record}},
                                                                 Rows::withId));
        // All seven members are in the oneOf group, so no settings section is demanded by itself.
        table.insert(systemSettings,
                     DataShape::typedView({{"school", Type::record, Need::oneOf},
                                           {"admission_setting", Type::record, Need::oneOf},
                                           {"employee_setting", Type::record, Need::oneOf},
                                           {"payment_settings", Type::structured, Need::oneOf},
                                           {"id_card_settings", Type::structured, Need::oneOf},
                                           {"admin_otp_enabled", Type::flag, Need::oneOf},
                                           {"staff_otp_enabled", Type::flag, Need::oneOf}}));
        // The one entry built with view: its members are given by name without types, and the
        // second list is left empty.
        table.insert(systemBin,
                     DataShape::view(names({"deleted_students", "deleted_staff", "cancelled_receipts"}), {},
                                     Rows::withId));
        // departments is typed as a plain list here, whereas a generated report (reportPrefix)
        // holds records under the same name, so the two entries cannot share a shape.
        table.insert(reportsMeta, DataShape::typedView({{"classes", Type::records, Need::oneOf},
                                                        {"sections", Type::records, Need::oneOf},
                                                        {"departments", Type::list, Need::oneOf},
                                                        {"staffUsers", Type::records, Need::oneOf},
                                                        {"allSubjects", Type::records, Need::oneOf}}));
        return table;
    }();
    return shaped;
}

// The views kept per record or per filter, by the prefix of their keys.
const std::vector<std::pair<QString, DataShape>>& families() {
    // A vector and not a hash, because a key is matched by its beginning and the prefixes have to
    // be tried one after another. The order of the entries does not decide between prefixes of
    // different length, as shapeOf takes the longest.
    static const std::vector<std::pair<QString, DataShape>> shaped = [] {
        std::vector<std::pair<QString, DataShape>> table;
        // An examination's timetable for a class: the subjects to give dates to.
        table.emplace_back(examSchedulePrefix,
                           DataShape::typedView({{"subjects", Type::records, Need::required},
                                                 {"exam", Type::record},
                                                 {"classes", Type::records},
                                                 {"selected_class", Type::record},
                                                 {"existing_schedules", Type::structured}}));
        // The marks grid: a row per student, by id.
        table.emplace_back(examMarksPrefix, DataShape::typedView({{"students", Type::records, Need::required},
                                                                  {"exam", Type::record},
                                                                  {"subject", Type::record},
                                                                  {"schedule", Type::record},
                                                                  {"criteria", Type::record},
                                                                  {"existing_marks", Type::structured},
                                                                  {"selected_class_id", Type::text},
                                                                  {"selected_subject_id", Type::text}},
                                                                 Rows::withId));
        // Only results is required. exam and selected_exam, like class and selected_class, are
        // typed side by side without a need, so neither name of a pair is demanded.
        table.emplace_back(examResultsPrefix,
                           DataShape::typedView({{"results", Type::records, Need::required},
                                                 {"stats", Type::record},
                                                 {"exam", Type::record},
                                                 {"selected_exam", Type::record},
                                                 {"class", Type::record},
                                                 {"selected_class", Type::record},
                                                 {"exams", Type::records},
                                                 {"classes", Type::records},
                                                 {"sections", Type::records}}));
        // The mark sheets' roster: the students whose sheets are asked for by id.
        table.emplace_back(examMarksheetsPrefix,
                           DataShape::typedView({{"students", Type::records, Need::required},
                                                 {"exams", Type::records},
                                                 {"classes", Type::records},
                                                 {"sections", Type::records},
                                                 {"selected_exam", Type::record},
                                                 {"selected_class", Type::record},
                                                 {"selected_section_id", Type::text}},
                                                Rows::withId));
        // Two members are required together: a student without subjects is not enough for a
        // preview, nor are subjects without a student.
        table.emplace_back(marksheetPreviewPrefix,
                           DataShape::typedView({{"student", Type::record, Need::required},
                                                 {"subjects", Type::records, Need::required},
                                                 {"result", Type::record},
                                                 {"school", Type::record},
                                                 {"exam", Type::record},
                                                 {"template", Type::record}}));
        table.emplace_back(marksheetBulkPrefix,
                           DataShape::typedView({{"marksheets", Type::records, Need::required},
                                                 {"school", Type::record},
                                                 {"exam", Type::record},
                                                 {"class", Type::record},
                                                 {"template", Type::record}}));
        // active_template and classes form the oneOf group, so an answer without an active
        // template can still be recognised by its classes.
        table.emplace_back(marksheetTemplatesPrefix,
                           DataShape::typedView({{"active_template", Type::record, Need::oneOf},
                                                 {"classes", Type::records, Need::oneOf},
                                                 {"custom_class_ids", Type::list},
                                                 {"selected_class", Type::record},
                                                 {"school", Type::record}}));
        // The register of a day: its students, marked by id.
        table.emplace_back(attendanceDayPrefix,
                           DataShape::typedView({{"students", Type::records, Need::required},
                                                 {"attendance", Type::structured},
                                                 {"is_already_marked", Type::flag},
                                                 {"classes", Type::records},
                                                 {"sections", Type::records},
                                                 {"summary", Type::record},
                                                 {"selected_date", Type::text}},
                                                Rows::withId));
        // summary is a required list of records here, while the day's register above holds a
        // single record under that name. A report key that fell to the register's entry would be
        // checked for students instead, which is why shapeOf must prefer the longer prefix.
        table.emplace_back(attendanceReportPrefix,
                           DataShape::typedView({{"summary", Type::records, Need::required},
                                                 {"stats", Type::record},
                                                 {"classes", Type::records},
                                                 {"sections", Type::records},
                                                 {"date_from", Type::text},
                                                 {"date_to", Type::text}}));
        // A generated report: the rows of its type and its totals ("summary", or "grand_total" of
        // the salaries).
        table.emplace_back(reportPrefix, DataShape::typedView({{"students", Type::records, Need::oneOf},
                                                               {"collections", Type::records, Need::oneOf},
                                                               {"departments", Type::records, Need::oneOf},
                                                               {"summary", Type::record},
                                                               {"grand_total", Type::record}}));
        return table;
    }();
    return shaped;
}

} // namespace

// Returns the exact keys only; the prefixes come from shapedPrefixes. The sort is needed because
// QHash gives its keys in no dependable order.
QStringList shapedKeys() {
    QStringList keys = shapes().keys();
    keys.sort();
    return keys;
}

// Keeps the order of the table and puts the prefix of the logs last, so unlike shapedKeys the
// result is not sorted.
QStringList shapedPrefixes() {
    QStringList prefixes;
    for (const auto& [prefix, shape] : families())
        prefixes << prefix;
    // The filtered logs have no entry in families(), as they borrow the shape of the plain logs
    // key. Without this line the list would omit a prefix that shapeOf accepts.
    prefixes << communicationLogs + u'_';
    return prefixes;
}

// Returns a copy of the shape, so the caller can keep it apart from the tables. A key that equals
// a prefix, with nothing after it, matches as well.
std::optional<DataShape> shapeOf(const QString& key) {
    // The exact key goes first, so that a key with its own entry is not caught by a prefix it
    // happens to begin with.
    if (const auto it = shapes().constFind(key); it != shapes().constEnd())
        return *it;
    // The added underscore keeps out keys that merely begin with the same letters. The dereference
    // relies on shapes() having an entry for communicationLogs, so that insert must stay.
    if (key.startsWith(communicationLogs + u'_'))
        return *shapes().constFind(communicationLogs);
    // The longest prefix names the family ("student_attendance_report_" before "student_attendance_").
    const DataShape* found = nullptr;
    // With a start of 0 and a strict comparison an empty prefix cannot match, and of two equal
    // prefixes the first entry stays. For "student_attendance_report_x", "student_attendance_"
    // sets the length to 19 and "student_attendance_report_" raises it to 26; met in the other
    // order, the shorter one would not displace the longer.
    qsizetype length = 0;
    for (const auto& [prefix, shape] : families())
        if (prefix.size() > length && key.startsWith(prefix)) {
            // A pointer is enough during the search, because the entries live in a const static
            // vector that does not move; only the final match is copied.
            found = &shape;
            length = prefix.size();
        }
    if (found)
        return *found;
    return std::nullopt;
}

} // namespace CacheKeys
