/*
 * Builds CSV texts from lists of finance records, together with the row count, title and captions
 * of the export preview. Income and expense share entries(), which takes a test on the record's
 * "type" to choose the rows; the ledger's income export passes a different test but gets the same
 * columns. Bank accounts have their own columns and way of counting. A list that is not an array
 * gives a header without rows and a count of 0.
 */
#include "core/finance/FinanceCsvExport.h"

#include "core/fees/FeeFields.h"
#include "core/finance/FinanceFormat.h"
#include "core/finance/FinanceLedgerRow.h"
#include "core/json/Record.h"
#include "core/utils/CsvWriter.h"

#include <QStringList>

#include <functional>

namespace {

// Only a null amount becomes 0; other values are left to FeeFields::numberCell to format.
QString amountCell(const Json& value) {
    return value.is_null() ? QStringLiteral("0") : FeeFields::numberCell(value);
}

QString textCell(const Json& record, Record::Keys keys) {
    return FeeFields::textCell(Record::value(record, keys));
}

// `kept` receives the value of "type", not the whole record, and may get null when the record has
// no type.
FeesCsvExport::Export entries(const Json& list, bool income, const std::function<bool(const Json&)>& kept) {
    const QString kind = income ? QStringLiteral("Income") : QStringLiteral("Expense");
    // The kind is filled in before the split, giving for example "Income Particulars" as the
    // second of seven columns. The fields added per row below must keep this number and order.
    CsvWriter csv(QStringLiteral("Date,%1 Particulars,Category,Amount,Payment Mode,Reference Number,Status")
                      .arg(kind)
                      .split(u','),
                  CsvWriter::Header::Plain);
    int count = 0;
    if (list.is_array()) {
        for (const Json& r : list) {
            // Entries that are not objects are skipped before any key is read, and they are not
            // counted.
            if (!r.is_object())
                continue;
            if (!kept(Record::value(r, "type")))
                continue;
            // Keeps what stands before the "T": "2024-05-01T10:30:00" becomes "2024-05-01", and a
            // plain date passes unchanged.
            const QString date =
                FinanceFormat::valueText(Record::value(r, {"date", "transaction_date"})).section(u'T', 0, 0);
            // When a category object is present its name is used, even if empty; "category_name"
            // is read only when there is no such object.
            const Json* category = FeeFields::object(r, "category");
            csv.addFields({
                FeeFields::textCell(date),
                income ? textCell(r, {"title", "source"}) : textCell(r, {"title", "particulars"}),
                category ? FeeFields::textCell(FinanceFormat::valueText(Record::value(*category, "name")))
                         : textCell(r, {"category_name"}),
                amountCell(Record::value(r, "amount")),
                textCell(r, {"payment_mode"}),
                textCell(r, {"reference_number"}),
                textCell(r, {"status"}),
            });
            // Reached only for rows written, so the count in the caption matches the lines below
            // the header.
            ++count;
        }
    }
    const QString word = income ? QStringLiteral(" income") : QStringLiteral(" expenditure");
    return {csv.text(), count, kind + QStringLiteral(" Ledger"),
            QString::number(count) + word + QStringLiteral(" transactions exported"),
            QStringLiteral("Export %1 Records to CSV").arg(kind)};
}

// A page's own entries carry no "type"; tagged ones count when the tag names the kind.
std::function<bool(const Json&)> typeMissingOr(const QString& wanted) {
    // `wanted` is captured by copy because the returned function outlives this call and its
    // parameter.
    return [wanted](const Json& type) {
        return type.is_null() || FinanceFormat::valueText(type).toLower() == wanted;
    };
}

} // namespace

// Repeats the two tests of entries() for a single record, so both must change together. It answers
// for income() and expense(), not for ledgerIncome(), which has its own test.
bool FinanceCsvExport::writes(bool income, const Json& record) {
    return record.is_object() && typeMissingOr(income ? QStringLiteral("income") : QStringLiteral("expense"))(
                                     Record::value(record, "type"));
}

FeesCsvExport::Export FinanceCsvExport::income(const Json& list) {
    return entries(list, true, typeMissingOr(QStringLiteral("income")));
}

FeesCsvExport::Export FinanceCsvExport::expense(const Json& list) {
    return entries(list, false, typeMissingOr(QStringLiteral("expense")));
}

// A line counts as income here by the same rule that the ledger rows and the dashboard's
// transactions use.
FeesCsvExport::Export FinanceCsvExport::ledgerIncome(const Json& list) {
    return entries(list, true, [](const Json& type) { return FinanceLedgerRow::isIncome(type); });
}

FeesCsvExport::Export FinanceCsvExport::bankAccounts(const Json& list) {
    CsvWriter csv(
        QStringLiteral(
            "Account Name,Account Number,Bank Name,Branch / IFSC,Account Type,Current Balance,Status")
            .split(u','),
        CsvWriter::Header::Plain);
    int count = 0;
    if (list.is_array()) {
        for (const Json& r : list) {
            // Counted before the object test, so three entries of which one is null give a count
            // of 3 but two rows.
            ++count;
            if (!r.is_object())
                continue;
            // A missing status is written as "Active", the same default the account rows on screen
            // use.
            const Json& status = Record::value(r, "status");
            csv.addFields({
                textCell(r, {"account_holder_name", "account_name", "name"}),
                textCell(r, {"account_number"}),
                textCell(r, {"bank_name"}),
                textCell(r, {"branch_name", "branch", "ifsc_code"}),
                textCell(r, {"account_type"}),
                amountCell(Record::value(r, {"current_balance", "opening_balance", "balance"})),
                status.is_null() ? CsvWriter::quote(QStringLiteral("Active")) : FeeFields::textCell(status),
            });
        }
    }
    return {csv.text(), count, QStringLiteral("Bank Accounts"),
            QString::number(count) + QStringLiteral(" bank registers exported"),
            QStringLiteral("Export Bank Accounts to CSV")};
}
