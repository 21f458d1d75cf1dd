/*
 * Sorts a fee's status word into a Standing and sums collected money on that basis. The one table
 * lookup is in standingOf; isCancelled, isPaid and asksPayment only compare its result, so a newly
 * settled word goes into kSettled and nowhere else. collectedTotal asks the record form of
 * isCancelled before adding a receipt.
 */
#include "core/fees/FeeStatus.h"

#include "core/fees/FeeReceipt.h"
#include "core/json/Record.h"
#include "core/utils/Paise.h"

#include <array>
#include <utility>

namespace FeeStatus {

namespace {

// Every status word that settles what a fee asks for; any other given word owes.
const std::array<std::pair<QLatin1String, Standing>, 8> kSettled{{
    {QLatin1String("Paid"), Standing::paid},
    {QLatin1String("Pending"), Standing::awaiting},
    {QLatin1String("Cancelled"), Standing::voided},
    {QLatin1String("Canceled"), Standing::voided},
    {QLatin1String("Void"), Standing::voided},
    {QLatin1String("Voided"), Standing::voided},
    {QLatin1String("Refunded"), Standing::voided},
    {QLatin1String("Waived"), Standing::voided},
}};

} // namespace

Standing standingOf(const QString& status) {
    const QString given = status.trimmed();
    // Tested before the table, because a word that matches nothing falls through to owes and a
    // missing status would then ask for payment.
    if (given.isEmpty() || given == QStringLiteral("—"))
        return Standing::unstated;
    for (const auto& [word, standing] : kSettled)
        if (given.compare(word, Qt::CaseInsensitive) == 0)
            return standing;
    return Standing::owes;
}

bool isCancelled(const QString& status) {
    return standingOf(status) == Standing::voided;
}

bool isCancelled(const Json& record) {
    const Json& status = Record::value(record, "status");
    return status.is_string() && isCancelled(Record::textOf(status, QString()));
}

bool isPaid(const QString& status) {
    return standingOf(status) == Standing::paid;
}

bool asksPayment(const QString& status) {
    return standingOf(status) == Standing::owes;
}

double collectedTotal(const Json& receipts) {
    qint64 paise = 0;
    if (receipts.is_array())
        for (const Json& receipt : receipts)
            if (receipt.is_object() && !isCancelled(receipt))
                paise += Paise::of(Record::number(FeeReceipt::paidValue(receipt)).value_or(0.0));
    return Paise::rupees(paise);
}

} // namespace FeeStatus
