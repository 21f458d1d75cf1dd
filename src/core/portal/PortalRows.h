#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>
#include <vector>

// What the student portal shows, made from the portal data the store caches: the banner, the
// overview's figures, the rows of each view and the CSV text of each view. A value the data does not
// hold is shown as "—" and an empty list gives no rows: the portal never shows a figure the server
// did not send as the student's own. Widget-free.
namespace PortalRows {

// The mark of a value the data does not hold.
QString missing();

// The student banner: the avatar letter, the name and the line under it.
struct Banner {
    QString initial; // the name's first character in upper case, "S" for an empty name
    QString name;
    QString line; // class " - " section " • Admission No: " number " • " school
};
Banner banner(const Json& dashboard, const QString& userName, const QString& schoolName);

// The overview's two figures: "attendance_percentage" and "%", "₹" and "pending_fee" as sent
// (NumberFormat::moneyText); "—" when the member is absent or null (zero, an empty text or false
// are shown as they are).
QString attendanceFigure(const Json& dashboard);
QString pendingFeeFigure(const Json& dashboard);

// One fixed school notice.
struct Notice {
    QString title;
    QString date;
    QString category;
    QString description;
};
// The overview's three notices (short descriptions) and the notices board's five.
const std::vector<Notice>& overviewNotices();
const std::vector<Notice>& boardNotices();

// One subject of the results view.
struct SubjectRow {
    QString subject;
    QString max;      // as received
    QString obtained; // as received
    QString percent;  // "90.0%", or "—" when no percentage can be worked out
    QString grade;    // "A+" … "D", or "—"
};
// The results view: the mark sheet of the first exam of the cached list.
struct Results {
    QString title;
    std::vector<SubjectRow> rows;
};
Results results(const Json& exams);
// The parts of the same view for a table over the cached list: the title, the first exam's
// "subjects" list (null when it has none) and one subject's row.
QString resultsTitle(const Json& exams);
const Json& subjectsOf(const Json& exams);
SubjectRow subjectRow(const Json& subject);
// The percentage of `obtained` out of `max` with one decimal ("66.7"), or nothing when the maximum
// is missing or not a number. Marks obtained that are not a number count as 0 (absent); a maximum
// of 0 or less gives "0".
std::optional<QString> percentText(const QString& max, const QString& obtained);
// The grade of a percentage text: A+ from 90, A from 80, B+ from 70, B from 60, C from 50, else D.
QString grade(const QString& percent);

// One fee invoice or receipt.
struct FeeRow {
    QString title;
    QString reference;
    QString amount; // "₹" and the amount as received (NumberFormat::moneyText), or "—"
    QString date;   // the first 10 characters of the date, or "—"
    QString status; // as received, or "—"
    bool paid = false;
    bool unpaid = false;               // offers "Pay Online" (isUnpaid)
    std::optional<double> amountValue; // the amount as a number, when it is one
};
// The fee list: the "payment_history" list of the cached fee object when it is a list, else the
// cached list (`feesData` the fee object, `fees` the list). Items that are not objects are left out.
std::vector<FeeRow> feeRows(const Json& feesData, const Json& fees);
// The same list, as it is cached, and one item's row.
const Json& feeList(const Json& feesData, const Json& fees);
FeeRow feeRow(const Json& item);
// A status reads "Paid" (FeeStatus::isPaid: any letter case, blanks around it ignored).
bool isPaid(const QString& status);
// A status that asks for a payment (FeeStatus::asksPayment): one that is given and that the fee
// status table does not settle as paid, awaiting verification ("Pending") or counting for nothing
// ("Cancelled", "Canceled", "Void", "Refunded", "Waived", …), in any letter case. A row without a
// status is not unpaid.
bool isUnpaid(const QString& status);

// One day of the attendance history.
struct AttendanceRow {
    QString date;
    QString status; // as received, or "—"
    QString remarks;
    bool present = false;
};
std::vector<AttendanceRow> attendanceRows(const Json& attendance);
AttendanceRow attendanceRow(const Json& item);
// A status reads "Present" in any letter case.
bool isPresent(const QString& status);
// The overview's attendance caption: "Present: <present> / <days> Days" over the history, or
// "No attendance recorded" when it has no day.
QString attendanceCaption(const Json& attendance);
// The overview's fee caption: "<n> unpaid invoice(s)", "All invoices paid", or "No fee records".
QString feeCaption(const Json& feesData, const Json& fees);
// True when an item of the fee list is unpaid (isUnpaid).
bool hasUnpaid(const Json& feesData, const Json& fees);

// One period of the class routine.
struct RoutineRow {
    QString period;
    QString subject;
    QString time; // start " - " end
    QString room;
    QString teacher;
};
std::vector<RoutineRow> routineRows(const Json& timetable);
RoutineRow routineRow(const Json& item);

// The positions of the items of `list` that are objects (the items the views show).
std::vector<int> objectPositions(const Json& list);

// The CSV exports of the views: the rows shown, in order, under the view's header line.
struct Export {
    QString text;
    int count = 0;
};
Export overviewCsv(const Banner& banner, const QString& attendance, const QString& attendanceNote,
                   const QString& pendingFee, const QString& feeNote);
Export noticesCsv(const std::vector<Notice>& notices);
Export resultsCsv(const std::vector<SubjectRow>& rows);
Export feesCsv(const std::vector<FeeRow>& rows);
Export attendanceCsv(const std::vector<AttendanceRow>& rows);
Export routineCsv(const std::vector<RoutineRow>& rows);

// The payment proof form: the messages of its two fields (empty when the field passes) and the
// body it sends; the amount is read by ValueReader::amount and sent to the paisa as read.
QString amountError(const QString& amount);
QString referenceError(const QString& reference);
Json proofBody(const QString& amount, const QString& reference);

} // namespace PortalRows
