#include "core/fees/FeeStatus.h"

#include "core/fees/FeeReceipt.h"
#include "core/json/Record.h"
#include "core/utils/Paise.h"

namespace FeeStatus {

namespace {

bool reads(const QString& status, QLatin1String word) {
    return status.trimmed().compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isCancelled(const QString& status) {
    return status == QLatin1String("Cancelled");
}

bool isCancelled(const Json& record) {
    const Json& status = Record::value(record, "status");
    return status.is_string() && isCancelled(Record::textOf(status, QString()));
}

bool asksPayment(const QString& status) {
    const QString given = status.trimmed();
    if (given.isEmpty() || given == QStringLiteral("—"))
        return false;
    for (const QLatin1String settled : {QLatin1String("Paid"), QLatin1String("Pending"),
                                        QLatin1String("Cancelled"), QLatin1String("Waived")})
        if (reads(given, settled))
            return false;
    return true;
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
