#include "core/utils/CsvCell.h"

#include "core/utils/AppDateUtils.h"

#include <QDate>
#include <QRegularExpression>

std::optional<qint64> CsvCell::paise(const QString& cell) {
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,13}|\\d{1,3}(?:,\\d{2,3})+)(?:\\.(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = form.match(cell.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString rupees = m.captured(1).remove(QLatin1Char(','));
    if (rupees.size() > 13)
        return std::nullopt;
    return rupees.toLongLong() * 100 + m.captured(2).leftJustified(2, QLatin1Char('0')).toLongLong();
}

std::optional<qint64> CsvCell::count(const QString& cell) {
    static const QRegularExpression form(QStringLiteral("^\\d{1,9}$"));
    const QString t = cell.trimmed();
    if (!form.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

bool CsvCell::mobile(const QString& cell) {
    static const QRegularExpression form(QStringLiteral("^\\+?[0-9 ()\\-]+$"));
    const QString t = cell.trimmed();
    if (!form.match(t).hasMatch())
        return false;
    qsizetype digits = 0;
    for (const QChar c : t)
        digits += c.isDigit();
    return digits >= 10;
}

bool CsvCell::date(const QString& cell) {
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QString t = cell.trimmed();
    if (!form.match(t).hasMatch())
        return false;
    const QDate day = QDate::fromString(t, AppDateUtils::inputDateFormat());
    return day.isValid() && day >= AppDateUtils::pickerFirstDate() && day <= AppDateUtils::pickerLastDate();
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
    return column + QStringLiteral(" must be a real date written YYYY-MM-DD, from %1 to %2")
                        .arg(AppDateUtils::formatYmd(AppDateUtils::pickerFirstDate()),
                             AppDateUtils::formatYmd(AppDateUtils::pickerLastDate()));
}
