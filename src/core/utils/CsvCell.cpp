/*
 * Checks single CSV cells by handing them to ValueReader, and words the matching refusal with the
 * column's name in front.
 */
#include "core/utils/CsvCell.h"

#include "core/utils/AppDateUtils.h"
#include "core/utils/ValueReader.h"

std::optional<qint64> CsvCell::paise(const QString& cell) {
    const QString t = cell.trimmed();
    // Either sign is refused before ValueReader sees the text, so " -5" and "+5" both give none.
    if (t.startsWith(u'-') || t.startsWith(u'+'))
        return std::nullopt;
    return ValueReader::amount(t).value;
}

std::optional<qint64> CsvCell::count(const QString& cell) {
    return ValueReader::count(cell).value;
}

bool CsvCell::mobile(const QString& cell) {
    return ValueReader::mobile(cell).ok();
}

bool CsvCell::date(const QString& cell) {
    return ValueReader::date(cell).ok();
}

QString CsvCell::amountReason(const QString& column) {
    return column + QStringLiteral(" must be an amount in rupees with at most two decimals");
}

QString CsvCell::countReason(const QString& column) {
    return column + QStringLiteral(" must be a whole number of 0 or more");
}

QString CsvCell::mobileReason(const QString& column) {
    return column + QStringLiteral(" must have at least 10 digits");
}

QString CsvCell::dateReason(const QString& column) {
    // The limits are taken from the date picker's range, so the message follows it when it
    // changes; now they read 1970-01-01 and 2100-01-01.
    return column + QStringLiteral(" must be a real date written YYYY-MM-DD, from %1 to %2")
                        .arg(AppDateUtils::formatYmd(AppDateUtils::pickerFirstDate()),
                             AppDateUtils::formatYmd(AppDateUtils::pickerLastDate()));
}
