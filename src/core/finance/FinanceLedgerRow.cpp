/*
 * Turns one JSON transaction into the texts of a ledger line. read() settles the direction first,
 * since the badge, the tone and the sign of the amount depend on it. The amount is handled as
 * text, so it is never added up or compared here.
 */
#include "core/finance/FinanceLedgerRow.h"

#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"
#include "core/utils/NumberFormat.h"

bool FinanceLedgerRow::isIncome(const Json& type) {
    const QString text = FinanceFormat::valueText(type).toLower();
    // "income" must be the whole text, while "deposit" may stand anywhere in it: "Other Income" is
    // an expense.
    return text == QLatin1String("income") || text.contains(QLatin1String("deposit"));
}

FinanceLedgerRow FinanceLedgerRow::read(const Json& record) {
    FinanceLedgerRow row;
    row.income = isIncome(Record::value(record, "type"));
    row.title = Record::text(record, {"title"}, QStringLiteral("Transaction"));
    row.typeBadge = row.income ? QStringLiteral("Income") : QStringLiteral("Expense");
    const QString mode = Record::text(record, {"payment_mode", "mode"});
    row.paymentMode = mode.toUpper();
    row.date = Record::text(record, {"date"});
    // The amount as held after the direction's sign; a negative amount turns the direction.
    const QString held = NumberFormat::moneyText(
        FinanceFormat::valueText(Record::value(record, "amount"), QStringLiteral("0")));
    // The minus is swapped for the turned sign, so an expense held as "-₹5.00" becomes "+₹5.00".
    if (held.startsWith(u'-'))
        row.amount = (row.income ? QStringLiteral("-") : QStringLiteral("+")) + held.mid(1);
    else if (held.startsWith(u'₹'))
        row.amount = (row.income ? QStringLiteral("+") : QStringLiteral("-")) + held;
    else
        row.amount = held;
    // The tone follows the type alone: an income of -5 is still green.
    row.tone = row.income ? Tone::Green : Tone::Red;
    return row;
}

QString FinanceLedgerRow::detailsText(const FinanceLedgerRow& row) {
    return QStringLiteral("Transaction details for ") + row.title;
}
