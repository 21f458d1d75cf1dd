/*
 * Turns cached portal JSON into texts, rows, captions and CSV exports, keeping nothing from one
 * call to the next. The builders of whole lists check that the value is a list, skip items that
 * are not objects and hand the rest to the matching single-row function; the captions count the
 * same items straight from the JSON. Absent values become the text of missing(), which the number
 * reading then rejects. The CSV functions take finished rows, so a file repeats what the view
 * shows. The payment form's checks and request body stand apart at the end.
 */
#include "core/portal/PortalRows.h"

#include "core/fees/FeeStatus.h"
#include "core/json/RecordFields.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/ValueReader.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using RecordFields::fieldText;

namespace PortalRows {

namespace {

// The text of `key` in the object under `outer` ("subject" → "name"); empty when there is none.
QString nestedText(const Json& record, const char* outer, const char* key) {
    // A record that is not an object, and an outer value that is plain text such as "subject":
    // "Maths", both give an empty text, which sends firstOf on to the flat keys.
    if (!record.is_object())
        return {};
    const auto it = record.find(outer);
    if (it == record.end() || !it->is_object())
        return {};
    return fieldText(*it, {key}, QString());
}

// `text`, or the nested value, or the plain keys, or "—".
QString firstOf(const Json& record, const char* outer, const char* nestedKey,
                std::initializer_list<std::string_view> keys) {
    // An empty nested name counts as absent: a "teacher" object without a name still lets
    // "teacher_name" fill the cell.
    const QString nested = nestedText(record, outer, nestedKey);
    if (!nested.isEmpty())
        return nested;
    return fieldText(record, keys, missing());
}

// Reads a trimmed text as a number, whole numbers first and then decimals. "—" and other words
// give nothing, so callers can tell an unreadable value from zero.
std::optional<double> numberOf(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qlonglong whole = t.toLongLong(&ok);
    if (ok)
        return static_cast<double>(whole);
    const double real = t.toDouble(&ok);
    if (ok && std::isfinite(real))
        return real;
    return std::nullopt;
}

Export finish(const CsvWriter& csv, int count) {
    return {csv.text(), count};
}

} // namespace

// More than a display text: routineRow compares against it, and percentText relies on it not
// reading as a number.
QString missing() {
    return QStringLiteral("—");
}

Banner banner(const Json& dashboard, const QString& userName, const QString& schoolName) {
    const Json* student = nullptr;
    if (dashboard.is_object()) {
        const auto it = dashboard.find("student");
        if (it != dashboard.end() && it->is_object())
            student = &*it;
    }
    // Has to live as long as `s`, which refers to it when the dashboard holds no student object.
    // The line then reads "— - — • Admission No: — • " followed by the school name.
    const Json empty = Json::object();
    const Json& s = student ? *student : empty;
    Banner b;
    b.name = userName;
    b.initial = userName.isEmpty() ? QStringLiteral("S") : userName.left(1).toUpper();
    b.line = fieldText(s, {"class", "class_name"}, missing()) + QStringLiteral(" - ") +
             fieldText(s, {"section", "section_name"}, missing()) + QStringLiteral(" • Admission No: ") +
             fieldText(s, {"admission_number"}, missing()) + QStringLiteral(" • ") + schoolName;
    return b;
}

QString attendanceFigure(const Json& dashboard) {
    const QString value = fieldText(dashboard, {"attendance_percentage"}, QString());
    // Presence is tested on the JSON member, not on the text, because an empty text is also what
    // an absent member gives. The text "92.5" becomes "92.5%", while null becomes "—".
    const bool present = dashboard.is_object() && dashboard.contains("attendance_percentage") &&
                         !dashboard["attendance_percentage"].is_null();
    return present ? value + QStringLiteral("%") : missing();
}

QString pendingFeeFigure(const Json& dashboard) {
    // Same presence test as attendanceFigure, so a fee of zero is shown as an amount and not as
    // "—".
    const bool present =
        dashboard.is_object() && dashboard.contains("pending_fee") && !dashboard["pending_fee"].is_null();
    return present ? NumberFormat::moneyText(fieldText(dashboard, {"pending_fee"}, QString())) : missing();
}

const std::vector<Notice>& overviewNotices() {
    // Built once on the first call and kept for the whole run, so the returned reference stays
    // valid for callers that hold it.
    static const std::vector<Notice> notices{
        {QStringLiteral("Parent-Teacher Meeting on Saturday"), QStringLiteral("20 Sep 2026"),
         QStringLiteral("Academic"),
         QStringLiteral("All parents are requested to visit school between 09:00 AM - 01:00 PM.")},
        {QStringLiteral("Annual Sports Meet Trials Schedule"), QStringLiteral("22 Sep 2026"),
         QStringLiteral("Sports"),
         QStringLiteral("Sports trials for football, athletics and cricket begin next Monday.")},
        {QStringLiteral("Autumn Term Assessment Timetable"), QStringLiteral("25 Sep 2026"),
         QStringLiteral("Exams"), QStringLiteral("Check your exam routine tab for timetable details.")},
    };
    return notices;
}

const std::vector<Notice>& boardNotices() {
    // The first three entries repeat the title, date and category of overviewNotices with longer
    // descriptions. The two lists share no data, so a change to one of these notices has to be
    // made in both.
    static const std::vector<Notice> notices{
        {QStringLiteral("Parent-Teacher Meeting on Saturday"), QStringLiteral("20 Sep 2026"),
         QStringLiteral("Academic"),
         QStringLiteral("All parents are requested to visit school between 09:00 AM - 01:00 PM for the "
                        "quarterly progress review.")},
        {QStringLiteral("Annual Sports Meet Trials Schedule"), QStringLiteral("22 Sep 2026"),
         QStringLiteral("Sports"),
         QStringLiteral("Sports trials for football, athletics and cricket begin next Monday at the main "
                        "school stadium.")},
        {QStringLiteral("Autumn Term Assessment Timetable"), QStringLiteral("25 Sep 2026"),
         QStringLiteral("Exams"),
         QStringLiteral("Check your exam routine tab for complete syllabus and examination timings.")},
        {QStringLiteral("School Bus Route #4 Timing Adjustment"), QStringLiteral("15 Sep 2026"),
         QStringLiteral("Transport"),
         QStringLiteral("Morning pickup for this route will be 10 minutes earlier starting Monday.")},
        {QStringLiteral("Science Exhibition 2026 Project Submissions"), QStringLiteral("10 Sep 2026"),
         QStringLiteral("Event"),
         QStringLiteral(
             "Students of classes 8 to 12 must submit working model abstracts by the end of this month.")},
    };
    return notices;
}

std::optional<QString> percentText(const QString& max, const QString& obtained) {
    const std::optional<double> maximum = numberOf(max);
    if (!maximum)
        return std::nullopt;
    // Guards the division below. The result is "0" without a decimal, which subjectRow shows as
    // "0%" with grade "D".
    if (*maximum <= 0)
        return QStringLiteral("0");
    // 45 out of 50 gives "90.0". A word such as "AB" in place of the marks scores 0.0 and gives
    // "0.0".
    const double scored = numberOf(obtained).value_or(0.0);
    return QString::number(scored / *maximum * 100.0, 'f', 1);
}

QString grade(const QString& percent) {
    // Works on the text already rounded to one decimal, so 89.96 arrives as "90.0" and earns "A+".
    // The text must come without its "%": with the sign it is not a number, counts as 0 and gives
    // "D".
    const double p = numberOf(percent).value_or(0.0);
    if (p >= 90)
        return QStringLiteral("A+");
    if (p >= 80)
        return QStringLiteral("A");
    if (p >= 70)
        return QStringLiteral("B+");
    if (p >= 60)
        return QStringLiteral("B");
    if (p >= 50)
        return QStringLiteral("C");
    return QStringLiteral("D");
}

const Json& subjectsOf(const Json& exams) {
    // Static because a reference to it is returned. It is null, not an empty list, so callers test
    // is_array() before going through the result.
    static const Json none;
    if (!exams.is_array() || exams.empty() || !exams.front().is_object())
        return none;
    const Json& exam = exams.front();
    const auto subjects = exam.find("subjects");
    // Refers into `exams` without copying, so the caller must keep that JSON alive and unchanged
    // while using the list.
    return subjects != exam.end() && subjects->is_array() ? *subjects : none;
}

QString resultsTitle(const Json& exams) {
    // Only the first exam is used, under the same conditions as subjectsOf, so title and rows
    // describe the same exam. An empty exam object still gives "Examination Mark Sheet (Score: — /
    // —)".
    if (!exams.is_array() || exams.empty() || !exams.front().is_object())
        return QStringLiteral("Exam Results");
    const Json& exam = exams.front();
    return fieldText(exam, {"exam_name"}, QStringLiteral("Examination")) +
           QStringLiteral(" Mark Sheet (Score: ") + fieldText(exam, {"total_obtained"}, missing()) +
           QStringLiteral(" / ") + fieldText(exam, {"total_max"}, missing()) + QStringLiteral(")");
}

SubjectRow subjectRow(const Json& item) {
    SubjectRow row;
    row.subject = fieldText(item, {"subject"}, missing());
    row.max = fieldText(item, {"max_marks"}, missing());
    row.obtained = fieldText(item, {"marks_obtained"}, missing());
    // Without this test, absent marks would reach percentText as "—", count as 0 and show a
    // failing "0.0%" with "D". Null or absent marks show "—" for both instead.
    const bool hasMarks =
        item.is_object() && item.contains("marks_obtained") && !item["marks_obtained"].is_null();
    // An absent maximum is covered by percentText itself: row.max is then "—", which is not a
    // number, so no percentage comes back.
    const std::optional<QString> pct = hasMarks ? percentText(row.max, row.obtained) : std::nullopt;
    row.percent = pct ? *pct + QStringLiteral("%") : missing();
    // Graded from the bare number, before the "%" that row.percent carries.
    row.grade = pct ? grade(*pct) : missing();
    return row;
}

Results results(const Json& exams) {
    Results r;
    r.title = resultsTitle(exams);
    const Json& subjects = subjectsOf(exams);
    // The title is already set here, so an exam without a subject list keeps its heading above an
    // empty table.
    if (!subjects.is_array())
        return r;
    for (const Json& item : subjects)
        if (item.is_object())
            r.rows.push_back(subjectRow(item));
    return r;
}

// Links a shown row back to its item in the cached list. For an object, a null and another object
// the result is 0 and 2, so the second row shown is item 2. The test must stay the same as in the
// row builders, or rows and positions drift apart.
std::vector<int> objectPositions(const Json& list) {
    std::vector<int> positions;
    if (!list.is_array())
        return positions;
    positions.reserve(list.size());
    int at = 0;
    for (const Json& item : list) {
        if (item.is_object())
            positions.push_back(at);
        // Counts skipped items too, since the positions refer to the full list.
        ++at;
    }
    return positions;
}

bool isPaid(const QString& status) {
    return FeeStatus::isPaid(status);
}

bool isUnpaid(const QString& status) {
    return FeeStatus::asksPayment(status);
}

bool isPresent(const QString& status) {
    // Compares the whole text without trimming, so "present" matches but "Present " with a
    // trailing blank does not.
    return status.compare(QLatin1String("Present"), Qt::CaseInsensitive) == 0;
}

const Json& feeList(const Json& feesData, const Json& fees) {
    if (feesData.is_object()) {
        const auto history = feesData.find("payment_history");
        // An empty history still wins over `fees`: the choice depends on the member being a list,
        // not on it having items.
        if (history != feesData.end() && history->is_array())
            return *history;
    }
    // Returned unchecked, so it may be something other than a list; callers test that. Either
    // result refers into an argument, which has to outlive it.
    return fees;
}

FeeRow feeRow(const Json& item) {
    FeeRow row;
    const QString title = fieldText(item, {"title"}, QString());
    // An empty title counts as absent. The order is the item's own title, then the name inside
    // "fee_type", then the fixed text below.
    row.title = !title.isEmpty() ? title : nestedText(item, "fee_type", "name");
    if (row.title.isEmpty())
        row.title = QStringLiteral("Fee Collection");
    row.reference = fieldText(item, {"receipt_number", "reference_no"}, missing());
    const QString amount = fieldText(item, {"paid_amount", "amount"}, QString());
    // Either key with a value that is not null is enough. Testing the text instead would treat an
    // empty amount like an absent one.
    const bool hasAmount =
        item.is_object() && ((item.contains("paid_amount") && !item["paid_amount"].is_null()) ||
                             (item.contains("amount") && !item["amount"].is_null()));
    row.amount = hasAmount ? NumberFormat::moneyText(amount) : missing();
    // Stays unset when the amount is not a plain number, even though row.amount still shows the
    // received text.
    if (hasAmount)
        row.amountValue = numberOf(amount);
    // Cuts a timestamp down to its day: "2026-09-15T08:30:00" becomes "2026-09-15". The
    // one-character "—" passes through unchanged.
    row.date = fieldText(item, {"payment_date", "created_at"}, missing()).left(10);
    row.status = fieldText(item, {"status"}, missing());
    row.paid = isPaid(row.status);
    row.unpaid = isUnpaid(row.status);
    return row;
}

std::vector<FeeRow> feeRows(const Json& feesData, const Json& fees) {
    const Json& list = feeList(feesData, fees);
    std::vector<FeeRow> rows;
    if (!list.is_array())
        return rows;
    // The full length is an upper bound, as items that are not objects add no row.
    rows.reserve(list.size());
    for (const Json& item : list)
        if (item.is_object())
            rows.push_back(feeRow(item));
    return rows;
}

bool hasUnpaid(const Json& feesData, const Json& fees) {
    const Json& list = feeList(feesData, fees);
    if (!list.is_array())
        return false;
    // Stops at the first unpaid item, and an empty list gives false. The status is read with an
    // empty fallback, so an item without one is not unpaid.
    return std::any_of(list.begin(), list.end(), [](const Json& item) {
        return item.is_object() && isUnpaid(fieldText(item, {"status"}, QString()));
    });
}

AttendanceRow attendanceRow(const Json& item) {
    AttendanceRow row;
    row.date = fieldText(item, {"date"}, missing());
    row.status = fieldText(item, {"status"}, missing());
    row.remarks = fieldText(item, {"remarks", "note"}, missing());
    // A day without a status holds "—" here, which does not match "Present", so it is not marked
    // present.
    row.present = isPresent(row.status);
    return row;
}

std::vector<AttendanceRow> attendanceRows(const Json& attendance) {
    std::vector<AttendanceRow> rows;
    if (!attendance.is_array())
        return rows;
    rows.reserve(attendance.size());
    for (const Json& item : attendance)
        if (item.is_object())
            rows.push_back(attendanceRow(item));
    return rows;
}

QString attendanceCaption(const Json& attendance) {
    int days = 0;
    int present = 0;
    if (attendance.is_array())
        for (const Json& item : attendance) {
            if (!item.is_object())
                continue;
            // Each object counts as a day whatever its status. One present day, one absent day and
            // one without a status give "Present: 1 / 3 Days".
            ++days;
            present += isPresent(fieldText(item, {"status"}, QString())) ? 1 : 0;
        }
    // Covers a value that is not a list as well as a list holding no objects.
    if (days == 0)
        return QStringLiteral("No attendance recorded");
    return QStringLiteral("Present: %1 / %2 Days").arg(present).arg(days);
}

QString feeCaption(const Json& feesData, const Json& fees) {
    const Json& list = feeList(feesData, fees);
    int invoices = 0;
    int unpaid = 0;
    int paid = 0;
    if (list.is_array())
        for (const Json& item : list) {
            if (!item.is_object())
                continue;
            // Counted apart from the two sums below, because a status such as "Pending" is neither
            // paid nor unpaid.
            ++invoices;
            const QString status = fieldText(item, {"status"}, QString());
            unpaid += isUnpaid(status) ? 1 : 0;
            paid += isPaid(status) ? 1 : 0;
        }
    // Has to come before the comparison below: with no invoices, paid and invoices are both 0 and
    // the caption would claim that all are paid.
    if (invoices == 0)
        return QStringLiteral("No fee records");
    // Two paid invoices give "All invoices paid"; one paid and one pending give "No unpaid
    // invoices", since paid is 1 and invoices is 2.
    if (unpaid == 0)
        return paid == invoices ? QStringLiteral("All invoices paid") : QStringLiteral("No unpaid invoices");
    return unpaid == 1 ? QStringLiteral("1 unpaid invoice")
                       : QStringLiteral("%1 unpaid invoices").arg(unpaid);
}

RoutineRow routineRow(const Json& item) {
    RoutineRow row;
    row.period = fieldText(item, {"period_name"}, missing());
    // The subject may come as an object with a name or as flat text under one of the two keys; the
    // nested name wins. The teacher below follows the same pattern.
    row.subject = firstOf(item, "subject", "name", {"subject_name", "title"});
    const QString start = fieldText(item, {"start_time"}, missing());
    const QString end = fieldText(item, {"end_time"}, missing());
    // Two missing ends collapse into a single "—". With one end missing the other is kept, as in
    // "09:00 - —".
    row.time = start == missing() && end == missing() ? missing() : start + QStringLiteral(" - ") + end;
    row.room = fieldText(item, {"room_number", "room", "class_room"}, missing());
    row.teacher = firstOf(item, "teacher", "name", {"teacher_name"});
    return row;
}

std::vector<RoutineRow> routineRows(const Json& timetable) {
    std::vector<RoutineRow> rows;
    if (!timetable.is_array())
        return rows;
    rows.reserve(timetable.size());
    for (const Json& item : timetable)
        if (item.is_object())
            rows.push_back(routineRow(item));
    return rows;
}

// Takes the texts already made for the screen and computes none of them again, so the export
// cannot differ from the figures passed in.
Export overviewCsv(const Banner& banner, const QString& attendance, const QString& attendanceNote,
                   const QString& pendingFee, const QString& feeNote) {
    CsvWriter csv({QStringLiteral("Parameter"), QStringLiteral("Value"), QStringLiteral("Remarks")},
                  CsvWriter::Header::Plain);
    csv.addRow(QStringList{QStringLiteral("Student Name"), banner.name, banner.line});
    csv.addRow(QStringList{QStringLiteral("Overall Attendance"), attendance, attendanceNote});
    csv.addRow(QStringList{QStringLiteral("Pending Fees Due"), pendingFee, feeNote});
    // The count is written by hand and has to match the number of addRow calls above.
    return finish(csv, 3);
}

Export noticesCsv(const std::vector<Notice>& notices) {
    CsvWriter csv({QStringLiteral("Notice Title"), QStringLiteral("Category"), QStringLiteral("Publish Date"),
                   QStringLiteral("Status"), QStringLiteral("Description")},
                  CsvWriter::Header::Plain);
    // Cells follow the header order, with the category before the date, unlike the field order in
    // Notice. The status has no field behind it and is the same for each row.
    for (const Notice& n : notices)
        csv.addRow(QStringList{n.title, n.category, n.date, QStringLiteral("Active"), n.description});
    return finish(csv, static_cast<int>(notices.size()));
}

Export resultsCsv(const std::vector<SubjectRow>& rows) {
    CsvWriter csv({QStringLiteral("Subject"), QStringLiteral("Max Marks"), QStringLiteral("Marks Obtained"),
                   QStringLiteral("Percentage"), QStringLiteral("Grade")},
                  CsvWriter::Header::Plain);
    for (const SubjectRow& r : rows)
        csv.addRow(std::vector<CsvWriter::Cell>{
            {r.subject, false}, {r.max, true}, {r.obtained, true}, {r.percent, false}, {r.grade, false}});
    return finish(csv, static_cast<int>(rows.size()));
}

Export feesCsv(const std::vector<FeeRow>& rows) {
    CsvWriter csv({QStringLiteral("Fee Description"), QStringLiteral("Receipt / Reference No"),
                   QStringLiteral("Date"), QStringLiteral("Amount"), QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    // Exports row.amount, the text with its currency sign, and not the numeric amountValue. An
    // amount that is no number therefore still appears as it was received.
    for (const FeeRow& r : rows)
        csv.addRow(QStringList{r.title, r.reference, r.date, r.amount, r.status});
    return finish(csv, static_cast<int>(rows.size()));
}

Export attendanceCsv(const std::vector<AttendanceRow>& rows) {
    CsvWriter csv({QStringLiteral("Date"), QStringLiteral("Day of Week"), QStringLiteral("Status"),
                   QStringLiteral("Teacher Remarks")},
                  CsvWriter::Header::Plain);
    for (const AttendanceRow& r : rows)
        csv.addRow(QStringList{r.date, QString(), r.status, r.remarks});
    return finish(csv, static_cast<int>(rows.size()));
}

Export routineCsv(const std::vector<RoutineRow>& rows) {
    CsvWriter csv({QStringLiteral("Period"), QStringLiteral("Subject Name"), QStringLiteral("Time Interval"),
                   QStringLiteral("Room / Lab"), QStringLiteral("Assigned Teacher")},
                  CsvWriter::Header::Plain);
    // Keep the order of these cells in step with the header list above; they are matched by
    // position alone.
    for (const RoutineRow& r : rows)
        csv.addRow(QStringList{r.period, r.subject, r.time, r.room, r.teacher});
    return finish(csv, static_cast<int>(rows.size()));
}

QString amountError(const QString& amount) {
    const QString t = amount.trimmed();
    // Handled before the number check so that a blank field asks for an amount instead of calling
    // it invalid.
    if (t.isEmpty())
        return QStringLiteral("Please enter paid amount");
    return ValueReader::amountProblem(t, ValueReader::Least::aboveZero,
                                      QStringLiteral("Please enter a valid amount"));
}

QString referenceError(const QString& reference) {
    const QString t = reference.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Please enter UPI UTR or reference number");
    // Measured after trimming, so five characters with blanks around them still fail. proofBody
    // trims the same way, so the text that passed is the text sent.
    if (t.size() < 6)
        return QStringLiteral("Please enter a valid reference number (at least 6 characters)");
    return {};
}

// Checks nothing itself, so amountError and referenceError should both have come back empty before
// this is called.
Json proofBody(const QString& amount, const QString& reference) {
    const QString ref = reference.trimmed();
    Json body = Json::object();
    // An amount that cannot be read becomes 0.0 here instead of stopping the request.
    body["amount"] = ValueReader::rupees(amount).value_or(0.0);
    body["payment_mode"] = "UPI";
    body["transaction_reference"] = toStd(ref);
    // The reference goes out twice, alone above and within the remarks: "ABC123" gives "UPI Ref:
    // ABC123".
    body["remarks"] = toStd(QStringLiteral("UPI Ref: ") + ref);
    return body;
}

} // namespace PortalRows
