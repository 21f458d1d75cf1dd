#include "core/finance/FinanceCsvExport.h"

#include "core/fees/FeeFields.h"
#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"
#include "core/utils/CsvWriter.h"

#include <QStringList>

namespace {

QString amountCell(const Json& value) {
    return value.is_null() ? QStringLiteral("0") : FeeFields::numberCell(value);
}

QString textCell(const Json& record, Record::Keys keys) {
    return FeeFields::textCell(Record::value(record, keys));
}

FeesCsvExport::Export entries(const Json& list, bool income) {
    const QString kind = income ? QStringLiteral("Income") : QStringLiteral("Expense");
    CsvWriter csv(QStringLiteral("Date,%1 Particulars,Category,Amount,Payment Mode,Reference Number,Status")
                      .arg(kind)
                      .split(u','),
                  CsvWriter::Header::Plain);
    const QString wanted = income ? QStringLiteral("income") : QStringLiteral("expense");
    int count = 0;
    if (list.is_array()) {
        for (const Json& r : list) {
            if (!r.is_object())
                continue;
            const Json& type = Record::value(r, "type");
            if (!type.is_null() && FinanceFormat::valueText(type).toLower() != wanted)
                continue;
            const QString date =
                FinanceFormat::valueText(Record::value(r, {"date", "transaction_date"})).section(u'T', 0, 0);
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
            ++count;
        }
    }
    const QString word = income ? QStringLiteral(" income") : QStringLiteral(" expenditure");
    return {csv.text(), count, kind + QStringLiteral(" Ledger"),
            QString::number(count) + word + QStringLiteral(" transactions exported"),
            QStringLiteral("Export %1 Records to CSV").arg(kind)};
}

} // namespace

FeesCsvExport::Export FinanceCsvExport::income(const Json& list) {
    return entries(list, true);
}

FeesCsvExport::Export FinanceCsvExport::expense(const Json& list) {
    return entries(list, false);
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
            ++count;
            if (!r.is_object())
                continue;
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
