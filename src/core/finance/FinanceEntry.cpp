/*
 * Turns income, expense, fee collection and payout records into the strings their tables and
 * printouts show, keeping no state between calls. Amounts go through FinanceFormat::amount first,
 * so a number and a text holding one come out alike. The printouts take their cells from row() but
 * write the amount with grouping. printoutOfExport() picks the positions and their total, then
 * hands both to printout(), which prints the total it is given rather than adding up its rows.
 */
#include "core/finance/FinanceEntry.h"

#include "core/finance/FinanceCsvExport.h"
#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Paise.h"

namespace {

// Leaves the text for a missing value to the default of Record::text; a cell that needs another
// one, such as an empty title or "N/A" for a student, calls Record::text with its own.
QString dash(const Json& record, Record::Keys keys) {
    return Record::text(record, keys);
}

} // namespace

double FinanceEntry::amountOf(const Json& record, const char* key) {
    return FinanceFormat::amount(Record::value(record, key));
}

FinanceEntry::Row FinanceEntry::row(const Json& record, int shownPosition) {
    Row r;
    r.number = QString::number(shownPosition);
    r.date = dash(record, {"transaction_date"});
    r.title = Record::text(record, {"title"}, QString());
    r.category = dash(record, {"category_name"});
    r.amount = FinanceFormat::plainRupees(amountOf(record, "amount"));
    r.paymentMode = dash(record, {"payment_mode"});
    r.reference = dash(record, {"reference_number"});
    r.recordedBy = dash(record, {"recorded_by_name"});
    return r;
}

FinanceEntry::FeeCollectionRow FinanceEntry::feeCollectionRow(const Json& record, int shownPosition) {
    FeeCollectionRow r;
    r.number = QString::number(shownPosition);
    // Formatted here from "created_at", whereas the other two kinds of row show their date text as
    // the record holds it.
    r.date = AppDateUtils::formatDate(Record::value(record, "created_at"));
    r.receipt = dash(record, {"receipt_number"});
    r.student = Record::text(record, {"student_name"}, QStringLiteral("N/A"));
    r.amount = FinanceFormat::plainRupees(amountOf(record, "paid_amount"));
    r.paymentMode = dash(record, {"payment_mode"});
    r.collectedBy = dash(record, {"collector_name"});
    return r;
}

// Both the payout rows and payoutTotal() read the amount here, so the total follows the same
// choice of key as the cells above it.
double FinanceEntry::payoutAmount(const Json& record) {
    return FinanceFormat::amount(Record::value(record, {"final_amount", "amount"}));
}

double FinanceEntry::payoutTotal(const Json& payouts) {
    // Adds whole paise instead of doubles, so rounding errors do not build up: 0.10 and 0.20
    // become 10 and 20 paise and give 30, where the doubles would give 0.30000000000000004.
    qint64 paise = 0;
    if (payouts.is_array())
        for (const Json& p : payouts)
            if (p.is_object())
                paise += Paise::of(payoutAmount(p));
    return Paise::rupees(paise);
}

FinanceEntry::PayoutRow FinanceEntry::payoutRow(const Json& record, int shownPosition) {
    PayoutRow r;
    r.number = QString::number(shownPosition);
    r.date = dash(record, {"payment_date"});
    r.payoutNumber = dash(record, {"payout_number"});
    r.staff = dash(record, {"staff_name"});
    const QString period = FinanceFormat::valueText(Record::value(record, "month")) + u' ' +
                           FinanceFormat::valueText(Record::value(record, "year"));
    // When the month or the year is empty, the joining space is left at one end; trimming it
    // leaves "2026" rather than " 2026".
    r.period = period.trimmed();
    r.amount = FinanceFormat::plainRupees(payoutAmount(record));
    r.paymentMode = dash(record, {"payment_mode"});
    return r;
}

FinanceEntry::Printout FinanceEntry::printout(Kind kind, const Json& records,
                                              const std::vector<std::size_t>& shown, double total) {
    Printout p;
    p.title =
        kind == Kind::Income ? QStringLiteral("Income Transactions") : QStringLiteral("Expense Transactions");
    p.subtitle = countText(static_cast<int>(shown.size()));
    // The cells pushed for each row below follow this order, so a column added or moved here needs
    // the same change there.
    p.columns = {QStringLiteral("#"),         QStringLiteral("Date"),       QStringLiteral("Title"),
                 QStringLiteral("Category"),  QStringLiteral("Amount (₹)"), QStringLiteral("Payment Mode"),
                 QStringLiteral("Reference"), QStringLiteral("Recorded By")};
    int position = 0;
    for (std::size_t at : shown) {
        if (!records.is_array() || at >= records.size())
            continue;
        // The number goes up only after the bounds check, so printed rows count from 1 without
        // gaps wherever they sit in the list: positions 4 and 7 print as 1 and 2.
        const Row r = row(records[at], ++position);
        p.rows.push_back({r.number, r.date, r.title, r.category,
                          FinanceFormat::rupees(amountOf(records[at], "amount")), r.paymentMode, r.reference,
                          r.recordedBy});
    }
    // With nothing shown, the passed total is ignored and 0 is printed under the label for an
    // empty table.
    p.total = totalLabel(kind, !shown.empty()) + FinanceFormat::rupees(shown.empty() ? 0.0 : total);
    return p;
}

FinanceEntry::Printout FinanceEntry::printoutOfExport(Kind kind, const Json& list) {
    std::vector<std::size_t> written;
    double total = 0;
    if (list.is_array()) {
        for (std::size_t at = 0; at < list.size(); ++at) {
            if (!FinanceCsvExport::writes(kind == Kind::Income, list[at]))
                continue;
            // Positions refer to the list as given, so printout() must receive that same list, not
            // a filtered copy.
            written.push_back(at);
            total += amountOf(list[at], "amount");
        }
    }
    return printout(kind, list, written, total);
}

QString FinanceEntry::cardTitle(Kind kind) {
    return kind == Kind::Income ? QStringLiteral("Transactions")
                                : QStringLiteral("Operational Expense Transactions");
}

// Income changes its wording when nothing is shown, from "Total Operational Income: " to "Total
// Income:"; expense keeps its wording and loses only the trailing space.
QString FinanceEntry::totalLabel(Kind kind, bool anyShown) {
    if (kind == Kind::Expense)
        return anyShown ? QStringLiteral("Total Operational Expense: ")
                        : QStringLiteral("Total Operational Expense:");
    return anyShown ? QStringLiteral("Total Operational Income: ") : QStringLiteral("Total Income:");
}

QString FinanceEntry::emptyText(Kind kind) {
    return kind == Kind::Income ? QStringLiteral("No income transactions found.")
                                : QStringLiteral("No expense transactions found.");
}

QString FinanceEntry::countText(int shown) {
    return QString::number(shown) + QStringLiteral(" Entries");
}

QString FinanceEntry::showingText(int shown, bool payouts) {
    return QStringLiteral("Showing latest ") + QString::number(shown) +
           (payouts ? QStringLiteral(" payouts") : QStringLiteral(" collections"));
}
