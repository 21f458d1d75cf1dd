#include "core/finance/FinanceEntry.h"

#include "core/finance/FinanceFormat.h"
#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"

namespace {

QString lowerText(const Json& record, const char* key) {
    return FinanceFormat::valueText(Record::value(record, key)).toLower();
}

bool matchesSearch(const Json& record, FinanceEntry::Kind kind, const QString& search) {
    const bool income = kind == FinanceEntry::Kind::Income;
    const QString needle = (income ? search.trimmed() : search).toLower();
    if (needle.isEmpty())
        return true;
    if (lowerText(record, "title").contains(needle) || lowerText(record, "reference_number").contains(needle))
        return true;
    return !income && lowerText(record, "category_name").contains(needle);
}

QString dash(const Json& record, Record::Keys keys) {
    return Record::text(record, keys);
}

} // namespace

bool FinanceEntry::withinDates(const Json& dateValue, const std::optional<QDate>& from,
                               const std::optional<QDate>& to) {
    if (dateValue.is_null())
        return true;
    const std::optional<QDateTime> when = AppDateUtils::parse(FinanceFormat::valueText(dateValue));
    if (!when)
        return true;
    if (from && *when < QDateTime(*from, QTime(0, 0)))
        return false;
    if (to && *when > QDateTime(*to, QTime(23, 59, 59)))
        return false;
    return true;
}

std::vector<std::size_t> FinanceEntry::selectEntries(const Json& list, Kind kind, const Filter& filter) {
    std::vector<std::size_t> shown;
    if (!list.is_array())
        return shown;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& record = list[i];
        if (record.is_object() && matchesSearch(record, kind, filter.search) &&
            withinDates(Record::value(record, "transaction_date"), filter.from, filter.to))
            shown.push_back(i);
    }
    return shown;
}

std::vector<std::size_t> FinanceEntry::selectFeeCollections(const Json& list, const Filter& filter) {
    std::vector<std::size_t> shown;
    if (!list.is_array())
        return shown;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object() && withinDates(Record::value(list[i], "created_at"), filter.from, filter.to))
            shown.push_back(i);
    return shown;
}

double FinanceEntry::amountOf(const Json& record, const char* key) {
    return FinanceFormat::amount(Record::value(record, key));
}

double FinanceEntry::total(const Json& list, const std::vector<std::size_t>& positions, const char* key) {
    double sum = 0.0;
    for (std::size_t i : positions)
        if (i < list.size())
            sum += amountOf(list[i], key);
    return sum;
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
    r.date = AppDateUtils::formatDate(Record::value(record, "created_at"));
    r.receipt = dash(record, {"receipt_number"});
    r.student = Record::text(record, {"student_name"}, QStringLiteral("N/A"));
    r.amount = FinanceFormat::plainRupees(amountOf(record, "paid_amount"));
    r.paymentMode = dash(record, {"payment_mode"});
    r.collectedBy = dash(record, {"collector_name"});
    return r;
}

double FinanceEntry::payoutAmount(const Json& record) {
    return FinanceFormat::amount(Record::value(record, {"final_amount", "amount"}));
}

double FinanceEntry::payoutTotal(const Json& payouts) {
    double sum = 0.0;
    if (payouts.is_array())
        for (const Json& p : payouts)
            if (p.is_object())
                sum += payoutAmount(p);
    return sum;
}

FinanceEntry::PayoutRow FinanceEntry::payoutRow(const Json& record, int shownPosition) {
    PayoutRow r;
    r.number = QString::number(shownPosition);
    r.date = dash(record, {"payment_date"});
    r.payoutNumber = dash(record, {"payout_number"});
    r.staff = dash(record, {"staff_name"});
    const QString period = FinanceFormat::valueText(Record::value(record, "month")) + u' ' +
                           FinanceFormat::valueText(Record::value(record, "year"));
    r.period = period.trimmed();
    r.amount = FinanceFormat::plainRupees(payoutAmount(record));
    r.paymentMode = dash(record, {"payment_mode"});
    return r;
}

QString FinanceEntry::cardTitle(Kind kind) {
    return kind == Kind::Income ? QStringLiteral("Transactions")
                                : QStringLiteral("Operational Expense Transactions");
}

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
