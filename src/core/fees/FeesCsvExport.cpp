/*
 * Turns lists of fee records into CSV text with the labels that go with it. Each export method
 * hands build a header line, its wording and a function that makes the cells of one record; build
 * walks the list once and CsvWriter collects the lines. A row function has to return its cells in
 * the order of the header names, already in their CSV form: text quoted, numbers bare. No state
 * outlives a call.
 */
#include "core/fees/FeesCsvExport.h"

#include "core/fees/FeeFields.h"
#include "core/fees/FeeReceipt.h"
#include "core/fees/FeeStructureRow.h"
#include "core/fees/PendingFeeRow.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/NumberFormat.h"

#include <QStringList>

#include <functional>

namespace {

using Row = std::function<QStringList(const Json& record, int position)>;

// The row function gets the entry's position counted from 1, and entries that are no objects use
// up a position too. For a list of an object, a null and an object it is called with 1 and 3, the
// text has two data lines, and count is 3.
FeesCsvExport::Export build(const Json& list, const QString& header, const QString& label,
                            const QString& summary, const QString& title, const Row& row) {
    // The header is cut at each comma, so a column name cannot hold a comma itself.
    CsvWriter csv(header.split(QLatin1Char(',')), CsvWriter::Header::Plain);
    int count = 0;
    // A value that is no array gives the header line alone and a count of 0.
    if (list.is_array()) {
        for (const Json& item : list) {
            ++count;
            if (item.is_object())
                csv.addFields(row(item, count));
        }
    }
    // The number is put straight before the summary text, which is why each summary passed in
    // starts with a space: 42 gives "42 fee type heads exported …".
    return {csv.text(), count, label, QString::number(count) + summary, title};
}

// The keys are the names one value may be stored under; a value found under none of them ends as
// an empty cell.
QString cell(const Json& record, Record::Keys keys) {
    return FeeFields::textCell(Record::value(record, keys));
}

// The empty fallback keeps a placeholder such as "—" out of the file: without a date to show,
// textCell gets an empty text.
QString dateTimeCell(const Json& record, std::string_view key) {
    const Json& value = Record::value(record, key);
    const QString shown = AppDateUtils::formatDateTime(value, QString());
    return FeeFields::textCell(shown);
}

QString numberCell(const Json& record, Record::Keys keys) {
    return FeeFields::numberCell(Record::value(record, keys));
}

} // namespace

FeesCsvExport::Export FeesCsvExport::feeTypes(const Json& list) {
    return build(list, QStringLiteral("Fee Type Name,Fee Code,Description,Status"),
                 QStringLiteral("Fee Types"),
                 QStringLiteral(" fee type heads exported (4 columns matching website /fees/types/export)"),
                 QStringLiteral("Export Fee Types to CSV"), [](const Json& r, int) {
                     return QStringList{cell(r, {"name"}), cell(r, {"code"}), cell(r, {"description"}),
                                        cell(r, {"status"})};
                 });
}

FeesCsvExport::Export FeesCsvExport::feeDurations(const Json& list) {
    return build(
        list, QStringLiteral("Duration Name,Number of Months,Description,Status"),
        QStringLiteral("Fee Durations"),
        QStringLiteral(" collection cycles exported (4 columns matching website /fees/durations/export)"),
        QStringLiteral("Export Fee Durations to CSV"), [](const Json& r, int) {
            return QStringList{cell(r, {"duration_name", "name"}),
                               numberCell(r, {"number_of_months", "months"}),
                               cell(r, {"description", "desc"}), cell(r, {"status"})};
        });
}

// The row function holds `names` by reference. That works because build calls it before returning,
// while even the default argument of the declaration still lives; it must not be stored for later
// use.
FeesCsvExport::Export FeesCsvExport::feeStructures(const Json& list, const FeeNameResolver& names) {
    return build(
        list,
        QStringLiteral(
            "Class,Section,Fee Type,Duration,Payment Frequency,Total Annual Amount,Due Day of Month,Due "
            "Date,Late Fine Applicable,Fine Amount,Session Start Month,Status"),
        QStringLiteral("Fee Structures"),
        QStringLiteral(" fee heads exported (12 columns matching website /fees/structures/export)"),
        QStringLiteral("Export Fee Structures to CSV"), [&names](const Json& r, int) {
            const FeeStructureRow shown = FeeStructureRow::read(r, names);
            // The flag decides, not an empty section text, so the file says "All Sections" in
            // words, which is also what the import template uses.
            const QString section = shown.allSections ? QStringLiteral("All Sections") : shown.section;
            const QString dueDate = AppDateUtils::formatInputDate(Record::value(r, "due_date"), QString());
            // Names come from `shown`, but amounts, days and status come from the record itself.
            // FeeStructureRow turns a missing status into "Active" and its amount texts carry "₹",
            // while here a missing status stays an empty cell and amounts stay plain numbers.
            return QStringList{
                FeeFields::textCell(shown.className),
                FeeFields::textCell(section),
                FeeFields::textCell(shown.feeTypeName),
                FeeFields::textCell(shown.durationName),
                cell(r, {"installment_type", "frequency"}),
                numberCell(r, {"amount"}),
                numberCell(r, {"due_day"}),
                FeeFields::textCell(dueDate),
                CsvWriter::quote(shown.fineApplicable ? QStringLiteral("Yes") : QStringLiteral("No")),
                numberCell(r, {"fine_amount"}),
                numberCell(r, {"session_start_month"}),
                cell(r, {"status"}),
            };
        });
}

FeesCsvExport::Export FeesCsvExport::feeCollections(const Json& list) {
    return build(
        list,
        QStringLiteral("Receipt Number,Student Name,Admission Number,Class,Amount Due,Discount,Fine,Paid "
                       "Amount,Balance Amount,Payment Mode,Status,Date Collected,Remarks"),
        QStringLiteral("Fee Collections"),
        QStringLiteral(" receipt records exported (13 columns matching website /export/fees)"),
        QStringLiteral("Export Fee Collections to CSV"), [](const Json& r, int) {
            const FeeReceipt receipt = FeeReceipt::read(r);
            const Json& storedBalance = FeeReceipt::balanceValue(r);
            QString balance = FeeFields::numberCell(storedBalance);
            // A stored balance wins, even when it is 0. Only when it is null does the balance
            // worked out by FeeReceipt::read step in, and if that is missing too, the cell stays
            // empty.
            if (storedBalance.is_null() && receipt.balance)
                balance = NumberFormat::real(*receipt.balance);
            return QStringList{
                FeeFields::textCell(receipt.receiptNumber),
                FeeFields::textCell(receipt.studentName),
                FeeFields::textCell(receipt.admissionNumber),
                FeeFields::textCell(receipt.className),
                FeeFields::numberCell(FeeReceipt::dueValue(r)),
                FeeFields::numberCell(FeeReceipt::discountValue(r)),
                FeeFields::numberCell(FeeReceipt::fineValue(r)),
                FeeFields::numberCell(FeeReceipt::paidValue(r)),
                balance,
                FeeFields::textCell(receipt.paymentMode),
                FeeFields::textCell(FeeReceipt::statusText(receipt.status)),
                dateTimeCell(r, "created_at"),
                FeeFields::textCell(receipt.remarks),
            };
        });
}

FeesCsvExport::Export FeesCsvExport::pendingFees(const Json& students) {
    return build(
        students,
        QStringLiteral("Roll Number,Student Name,Class,Section,Parent Mobile,Overdue Head,Overdue Dues "
                       "Amount,Status"),
        QStringLiteral("Fee Defaulters"), QStringLiteral(" defaulter records exported"),
        QStringLiteral("Export Fee Defaulters to CSV"), [](const Json& r, int position) {
            // PendingFeeRow::read takes an index from 0, while build counts from 1: the first
            // entry passes 0, and the entry after a skipped second one passes 2.
            const PendingFeeRow row = PendingFeeRow::read(r, position - 1);
            QString head = FeeFields::text(r, {"fee_head", "pending_fee_head"});
            // Without a head in the record, the overdue flag read by PendingFeeRow picks the
            // words, so this cell is never empty.
            if (head.isEmpty())
                head = row.overdue ? QStringLiteral("Pending Dues") : QStringLiteral("All Dues Cleared");
            return QStringList{
                cell(r, {"roll_no"}),
                FeeFields::textCell(row.name),
                FeeFields::textCell(row.className),
                FeeFields::textCell(row.section),
                FeeFields::textCell(row.mobile),
                FeeFields::textCell(head),
                NumberFormat::decimal(row.amount, 2),
                CsvWriter::quote(row.statusText()),
            };
        });
}

FeesCsvExport::Export FeesCsvExport::paymentRequests(const Json& list) {
    return build(
        list,
        QStringLiteral("Request ID,Student Name,Admission Number,Class,Amount,Payment Method,Transaction "
                       "Reference,Status,Submitted At,Remarks"),
        QStringLiteral("Payment Requests"), QStringLiteral(" payment requests exported"),
        QStringLiteral("Export Online Payment Requests to CSV"), [](const Json& r, int) {
            const Json* student = FeeFields::object(r, "student");
            QString name;
            QString admission;
            QString className;
            // With a student object, name and admission number come from it alone; "student_name"
            // and "admission_no" of the request are read only when there is no such object. An
            // empty "name" in the object is replaced by the name joined from its parts.
            if (student) {
                name = FeeFields::text(*student, {"name"});
                if (name.isEmpty())
                    name = FeeFields::joinedName(*student);
                admission = FeeFields::text(*student, {"admission_number"});
                if (const Json* cls = FeeFields::object(*student, "school_class"))
                    className = FeeFields::text(*cls, {"class_name"});
            } else {
                name = FeeFields::text(r, {"student_name"});
                admission = FeeFields::text(r, {"admission_no"});
            }
            // The class differs from the name: the request's own "class_name" fills in for both
            // branches, also when the student object is there but has no class.
            if (className.isEmpty())
                className = FeeFields::text(r, {"class_name"});
            return QStringList{
                cell(r, {"id"}),
                FeeFields::textCell(name),
                FeeFields::textCell(admission),
                FeeFields::textCell(className),
                numberCell(r, {"amount"}),
                cell(r, {"payment_mode"}),
                cell(r, {"transaction_reference", "ref_no"}),
                cell(r, {"status"}),
                dateTimeCell(r, "created_at"),
                cell(r, {"remarks"}),
            };
        });
}

QString FeesCsvExport::generatedText(const Export& e) {
    // The count is that of the list's entries, so it can be higher than the number of data lines
    // when some entries were no records.
    return e.label + QStringLiteral(" CSV generated and copied to clipboard (") + QString::number(e.count) +
           QStringLiteral(" entries)!");
}

QString FeesCsvExport::copiedText(const Export& e) {
    return e.label + QStringLiteral(" CSV copied to clipboard!");
}

QString FeesCsvExport::preview(const QString& csv) {
    // A text of 1500 units or fewer comes back whole; the byte-order mark at the start counts as
    // one of them. The cut may fall inside a line, so the result is for display, not for parsing.
    return csv.left(1500);
}
