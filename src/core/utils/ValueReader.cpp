/*
 * Turns typed text into amounts, numbers, dates, years and listed choices, or into a reason for
 * refusing it. The readers trim the text, report an empty one as blank, and test its form before
 * they convert it, so the conversions see nothing but digits, signs and points in known places.
 * amountProblem(), rupees() and rupeesSent() build on amount(), and the date checks build on
 * date(), so a form's check and the value it sends come from the same reading.
 */
#include "core/utils/ValueReader.h"

#include "core/utils/AppDateUtils.h"
#include "core/utils/MoneyInput.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/Paise.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The three helpers here build the three outcomes of a Reading; each sets one member, so value,
// blank and problem exclude one another.
template <typename T> ValueReader::Reading<T> readAs(T value) {
    ValueReader::Reading<T> r;
    r.value = std::move(value);
    return r;
}

template <typename T> ValueReader::Reading<T> refused(const QString& problem) {
    ValueReader::Reading<T> r;
    r.problem = problem;
    return r;
}

template <typename T> ValueReader::Reading<T> blankReading() {
    ValueReader::Reading<T> r;
    r.blank = true;
    return r;
}

QString notAmountText() {
    return QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50");
}

} // namespace

// Works on the digits as text and ends in integer paise, so no rounding of a double enters:
// "1,250.5" gives whole "1250" and fraction "50", hence 125050. The sign is put back at the end.
ValueReader::Reading<qint64> ValueReader::amount(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankReading<qint64>();
    // Whole rupees plain, grouped in threes, or grouped the Indian way (pairs, then three).
    static const QRegularExpression form(
        QStringLiteral(R"(^([+-]?)(\d*|\d{1,3}(?:,\d{3})+|\d{1,2}(?:,\d{2})*,\d{3})(?:\.(\d*))?$)"));
    const QRegularExpressionMatch m = form.match(t);
    // "12,50" fits no grouping, since the last group must have three digits. It gets its own
    // message because the comma was probably meant as a decimal point.
    if (!m.hasMatch()) {
        static const QRegularExpression decimalComma(QStringLiteral(R"(^[+-]?\d+,\d{1,2}$)"));
        if (decimalComma.match(t).hasMatch())
            return refused<qint64>(QStringLiteral(
                "Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)"));
        return refused<qint64>(notAmountText());
    }
    QString whole = m.captured(2).remove(u',');
    QString fraction = m.captured(3);
    // The form lets either side of the point be empty, so "+", "-" and "." match it and are
    // refused here, while ".5" and "5." pass.
    if (whole.isEmpty() && fraction.isEmpty())
        return refused<qint64>(notAmountText());
    // Trailing zeros are no paise ("150.500" is 150.50).
    while (fraction.size() > 2 && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A third decimal that is not zero is refused rather than rounded: "12.345" stops here.
    if (fraction.size() > 2)
        return refused<qint64>(MoneyInput::decimalsMessage());
    // Leading zeros go before the length check, so "000000000000150" counts as three digits.
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    const QString tooLarge = QStringLiteral("Enter an amount of at most ") +
                             NumberFormat::money(Paise::rupees(maxPaise), NumberFormat::Grouping::Indian);
    // Checking the length first keeps toLongLong() and the multiplication by 100 far from
    // overflow, however many digits were typed.
    if (whole.size() > 11)
        return refused<qint64>(tooLarge);
    // A single decimal is padded on the right: ".5" becomes "50", fifty paise and not five.
    const qint64 paise = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 +
                         (fraction.isEmpty() ? 0 : fraction.leftJustified(2, u'0').toLongLong());
    if (paise > maxPaise)
        return refused<qint64>(tooLarge);
    return readAs<qint64>(m.captured(1) == QLatin1String("-") ? -paise : paise);
}

QString ValueReader::amountProblem(const QString& text, Least least, const QString& message) {
    const Reading<qint64> r = amount(text);
    if (r.blank)
        return {};
    if (r.ok()) {
        // Zero is where the two limits differ: aboveZero refuses it, zeroOrMore lets it pass.
        const bool below = least == Least::aboveZero ? *r.value <= 0 : *r.value < 0;
        if (!below)
            return {};
        return message.isEmpty() ? QStringLiteral("Enter an amount of %1")
                                       .arg(least == Least::aboveZero ? QStringLiteral("more than 0")
                                                                      : QStringLiteral("0 or more"))
                                 : message;
    }
    // The condition groups as (hasDigit || message.isEmpty()). "abc" gets the form's message,
    // while "1e5" contains digits and gets the more exact reason from amount().
    const bool hasDigit = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    return hasDigit || message.isEmpty() ? r.problem : message;
}

std::optional<double> ValueReader::rupees(const QString& text) {
    const std::optional<qint64> paise = amount(text).value;
    if (!paise)
        return std::nullopt;
    return Paise::rupees(*paise);
}

Json ValueReader::sent(double value) {
    if (!std::isfinite(value))
        return Json();
    // Whole values within the exact range of a double go out as integers.
    if (std::floor(value) == value && std::fabs(value) < 9e15)
        return Json(static_cast<qint64>(value));
    return Json(value);
}

std::optional<Json> ValueReader::rupeesSent(const QString& text) {
    const std::optional<double> value = rupees(text);
    if (!value)
        return std::nullopt;
    return sent(*value);
}

ValueReader::Reading<double> ValueReader::decimal(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankReading<double>();
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?(\d*)(?:\.(\d*))?$)"));
    const QRegularExpressionMatch m = form.match(t);
    // As in amount(), both parts may be empty in the form, so a lone sign or point has to be
    // refused separately.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) {
        static const QRegularExpression decimalComma(QStringLiteral(R"(^[+-]?\d*,\d{1,2}$)"));
        if (decimalComma.match(t).hasMatch())
            return refused<double>(
                QStringLiteral("Write decimals after a point, e.g. 12.5: a comma is not read in a number"));
        return refused<double>(QStringLiteral("Enter a number in digits, e.g. 80 or 32.5"));
    }
    QString whole = m.captured(1);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    // The limits count digits that matter: "1.50000000" has one decimal after this loop and
    // passes. The value itself is converted from the trimmed text.
    QString fraction = m.captured(2);
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    if (whole.size() > 9)
        return refused<double>(QStringLiteral("Enter a number of at most %1").arg(qint64(maxDecimal)));
    if (fraction.size() > 6)
        return refused<double>(QStringLiteral("Enter at most six decimals"));
    return readAs<double>(t.toDouble());
}

ValueReader::Reading<qint64> ValueReader::count(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankReading<qint64>();
    static const QRegularExpression form(QStringLiteral(R"(^\d{1,9}$)"));
    if (!form.match(t).hasMatch())
        return refused<qint64>(QStringLiteral("Enter a whole number in digits, e.g. 5"));
    return readAs<qint64>(t.toLongLong());
}

ValueReader::Reading<QString> ValueReader::mobile(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankReading<QString>();
    static const QRegularExpression form(QStringLiteral(R"(^\+?[0-9 ()\-]+$)"));
    qsizetype digits = 0;
    for (const QChar c : t)
        digits += c.isDigit() ? 1 : 0;
    // isDigit() also counts digits of other scripts, but the form admits just 0-9, so checking it
    // first makes the count below mean plain digits.
    if (!form.match(t).hasMatch())
        return refused<QString>(QStringLiteral("Use digits only, with a leading +, spaces, - or brackets"));
    if (digits < 10)
        return refused<QString>(QStringLiteral("Must be at least 10 digits"));
    return readAs<QString>(t);
}

ValueReader::Reading<QDate> ValueReader::date(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankReading<QDate>();
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    const QDate first = AppDateUtils::pickerFirstDate();
    const QDate last = AppDateUtils::pickerLastDate();
    // A text of the wrong form becomes an invalid QDate, so one test below refuses bad forms,
    // impossible days such as 2023-02-30, and days outside the picker's range.
    const QDate day =
        form.match(t).hasMatch() ? QDate::fromString(t, AppDateUtils::inputDateFormat()) : QDate();
    if (!day.isValid() || day < first || day > last)
        return refused<QDate>(QStringLiteral("Enter a real date as YYYY-MM-DD, from %1 to %2")
                                  .arg(AppDateUtils::formatYmd(first), AppDateUtils::formatYmd(last)));
    return readAs<QDate>(day);
}

QString ValueReader::dateProblem(const QString& text, const QString& field) {
    const Reading<QDate> r = date(text);
    return r.ok() || r.blank ? QString() : field + QStringLiteral(": ") + r.problem;
}

ValueReader::RangeProblems ValueReader::dateRangeProblems(const QString& start, const QString& end,
                                                          const QString& startField, const QString& endField,
                                                          const QString& orderMessage) {
    RangeProblems p{dateProblem(start, startField), dateProblem(end, endField)};
    const std::optional<QDate> from = date(start).value;
    const std::optional<QDate> to = date(end).value;
    // The order is checked when both ends were read, so orderMessage cannot replace a reader's
    // reason for the end. The same day for both passes.
    if (from && to && *to < *from)
        p.end = orderMessage;
    return p;
}

ValueReader::Reading<int> ValueReader::year(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankReading<int>();
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}$)"));
    // 0 stands for a text of the wrong form; it lies below firstYear, so the range check refuses
    // it too.
    const int year = form.match(t).hasMatch() ? t.toInt() : 0;
    if (year < firstYear || year > lastYear)
        return refused<int>(
            QStringLiteral("Enter a year of four digits, from %1 to %2").arg(firstYear).arg(lastYear));
    return readAs<int>(year);
}

ValueReader::Reading<QString> ValueReader::choice(const QString& text, const QStringList& allowed) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return blankReading<QString>();
    // The first entry that matches wins, and its spelling is returned: "male" against "Male" gives
    // "Male".
    for (const QString& entry : allowed)
        if (entry.compare(t, Qt::CaseInsensitive) == 0)
            return readAs<QString>(entry);
    return refused<QString>(QStringLiteral("Choose one of: ") + allowed.join(QStringLiteral(", ")));
}
