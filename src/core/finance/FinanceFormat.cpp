/*
 * Turns JSON values and plain numbers into the text finance screens show. Amounts go through
 * amount(), which makes anything unreadable 0, and then through NumberFormat. Dates and other
 * values go through valueText(), so a text that cannot be read as a date comes back as it was
 * held.
 */
#include "core/finance/FinanceFormat.h"

#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/NumberFormat.h"

#include <QRegularExpression>

double FinanceFormat::amount(const Json& value) {
    return Record::number(value).value_or(0.0);
}

QString FinanceFormat::currency(const Json& value) {
    return currency(amount(value));
}

QString FinanceFormat::currency(double value) {
    return NumberFormat::decimal(value, 2, NumberFormat::Grouping::Indian);
}

QString FinanceFormat::rupees(double value) {
    return NumberFormat::money(value, NumberFormat::Grouping::Indian);
}

QString FinanceFormat::plainRupees(double value) {
    return NumberFormat::money(value);
}

QString FinanceFormat::signedRupees(const Json& value, bool income) {
    // Null goes on and counts as 0, but a present value that is no number must stop here, because
    // amount() would make it 0 as well.
    if (!value.is_null() && !Record::number(value))
        return QStringLiteral("—");
    const double amount = FinanceFormat::amount(value);
    // The sign shows where the money goes: an expense of -50 has a flow of 50 and is written
    // "+₹50.00".
    const double flow = income ? amount : -amount;
    if (flow > 0)
        return u'+' + rupees(flow);
    if (flow < 0)
        return rupees(flow);
    // Zero has no sign to read, so the direction gives it.
    return (income ? QStringLiteral("+") : QStringLiteral("-")) + rupees(0.0);
}

QString FinanceFormat::date(const QDate& value) {
    // An invalid QDate has month 0, which would read `months` at -1.
    if (!value.isValid())
        return {};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QStringLiteral("%1 %2 %3")
        .arg(value.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[value.month() - 1]))
        .arg(value.year());
}

QString FinanceFormat::date(const Json& value) {
    if (value.is_null())
        return {};
    const QString text = valueText(value);
    // "2025-04-05T22:30:00Z" leaves "2025-04-05".
    const QString head = text.section(QLatin1Char('T'), 0, 0);
    // The calendar fields are taken from the text itself, so that a zone never moves the day.
    static const QRegularExpression calendar(QStringLiteral("^([+-]?\\d{4,6})-?(\\d{2})-?(\\d{2})(?: .*)?$"));
    const QRegularExpressionMatch m = calendar.match(head);
    if (!m.hasMatch() || !AppDateUtils::parse(head))
        return text;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only the layout of the digits; a day the calendar lacks, such as 30
    // February, returns the text.
    return day.isValid() ? date(day) : text;
}

QString FinanceFormat::valueText(const Json& value, const QString& missing) {
    if (value.is_null())
        return missing;
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_number())
        return NumberFormat::number(value);
    return QString::fromStdString(value.dump());
}

QString FinanceFormat::presetCaption(const QString& preset) {
    QString caption = preset;
    return caption.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}
