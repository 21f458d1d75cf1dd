/*
 * Builds the display row of a bank account for two pages. common() fills what both share, the
 * masked number, bank details and status, and each page's method then adds the holder, balance and
 * tones by its own keys and rules. A change in common() therefore shows on both pages.
 */
#include "core/finance/BankAccountRow.h"

#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"

namespace {

QString shown(const Json& record, Record::Keys keys) {
    return Record::text(record, keys);
}

BankAccountRow common(const Json& record) {
    BankAccountRow row;
    row.number = BankAccountRow::maskedNumber(Record::value(record, "account_number"));
    row.bank = shown(record, {"bank_name"});
    row.branch = shown(record, {"branch_name"});
    row.ifsc = shown(record, {"ifsc_code"});
    const Json& status = Record::value(record, "status");
    // Only a null status becomes "Active"; any other value is shown as stored.
    row.status = status.is_null() ? QStringLiteral("Active") : FinanceFormat::valueText(status);
    return row;
}

} // namespace

QString BankAccountRow::maskedNumber(const Json& value) {
    const QString number = FinanceFormat::valueText(value);
    if (number.isEmpty())
        return QStringLiteral("—");
    // "123456789" becomes "****6789", while "123" has too few characters to mask and stays as it
    // is.
    if (number.size() >= 4)
        return QStringLiteral("****") + number.right(4);
    return number;
}

BankAccountRow BankAccountRow::forAccountsPage(const Json& record) {
    BankAccountRow row = common(record);
    row.holder = shown(record, {"account_holder_name"});
    row.balance = FinanceFormat::amount(Record::value(record, {"current_balance", "opening_balance"}));
    row.balanceText = FinanceFormat::plainRupees(row.balance);
    // A balance of exactly 0 is green.
    row.balanceTone = row.balance < 0 ? Tone::Red : Tone::Green;
    row.statusTone = row.status.toLower() == QLatin1String("active") ? Tone::Green : Tone::Grey;
    return row;
}

BankAccountRow BankAccountRow::forDashboard(const Json& record) {
    BankAccountRow row = common(record);
    row.holder = shown(record, {"account_holder_name", "name"});
    row.balance = FinanceFormat::amount(Record::value(record, {"current_balance", "balance"}));
    row.balanceText = FinanceFormat::rupees(row.balance);
    // Compared with its case, unlike on the accounts page: a stored "active" is grey here and
    // green there.
    row.statusTone = row.status == QLatin1String("Active") ? Tone::Green : Tone::Grey;
    return row;
}
