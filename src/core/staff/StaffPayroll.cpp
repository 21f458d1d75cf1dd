/*
 * Works out monthly pay from a record's "salary" alone and writes it as amounts, a total and a
 * register. basicPaise() reads the salary, payOf() derives the parts, and counts() decides who is
 * included. Amounts stay whole paise in qint64 until decimal() or cardAmount() writes them, so
 * sums carry no floating-point error. totalNet() and registerCsv() share counts() and payOf(),
 * which keeps the total in step with the lines of the register.
 */
#include "core/staff/StaffPayroll.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/staff/StaffRecord.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/ParallelSlices.h"
#include "core/utils/SearchText.h"

#include <QRegularExpression>

#include <atomic>
#include <string>
#include <string_view>

using RecordFields::fieldText;

namespace StaffPayroll {

namespace {

// a × num / den rounded half away from zero, in whole paise.
qint64 share(qint64 amount, qint64 num, qint64 den) {
    // Integer division cuts towards zero, so half the divisor is added first: 10% of 12345 is
    // (123450 + 50) / 100 = 1235. A negative amount is rounded as its positive twin. The product
    // must fit a qint64, which holds for salaries of up to 12 digits of rupees.
    const qint64 scaled = amount * num;
    return scaled >= 0 ? (scaled + den / 2) / den : -((-scaled + den / 2) / den);
}

} // namespace

namespace {

// A salary text of ASCII digits with an optional "." and fraction, in whole paise (the third
// decimal rounds half up); none for any other text, an integer part of more than 12 digits or no
// amount above zero.
std::optional<qint64> paiseOfText(std::string_view text) {
    std::size_t at = 0;
    qint64 rupees = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // `at` is also the number of digits read, leading zeros included, so a 13th digit refuses
        // the text before `rupees` can overflow.
        if (at == 12)
            return std::nullopt;
        rupees = rupees * 10 + (text[at] - '0');
        ++at;
    }
    // Without a leading digit there is no amount: this refuses an empty text, ".50" and "-5".
    if (at == 0)
        return std::nullopt;
    // The zeros stand for decimals not written: "25000.5" reads as 50 paise, and "25000." as none.
    int fraction[3] = {0, 0, 0};
    if (at < text.size()) {
        if (text[at] != '.')
            return std::nullopt;
        for (std::size_t i = at + 1, n = 0; i < text.size(); ++i, ++n) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            // Digits after the third are not used but are still checked, so "1.2345x" is refused.
            if (n < 3)
                fraction[n] = text[i] - '0';
        }
    }
    // "250.126" gives 25000 + 10 + 2 = 25012, and the third decimal, 6, lifts it to 25013.
    qint64 paise = rupees * 100 + fraction[0] * 10 + fraction[1];
    if (fraction[2] >= 5)
        ++paise;
    // Tested after rounding: "0.004" comes to 0 and is refused, while "0.005" is 1 paisa.
    if (paise <= 0)
        return std::nullopt;
    return paise;
}

bool isBlank(char c) {
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// `text` without the blanks QString::trimmed would drop from plain ASCII text.
std::string_view trimmedAscii(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// "active" in any letter case.
bool isActiveAscii(std::string_view text) {
    static constexpr std::string_view active = "active";
    if (text.size() != active.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? char(text[i] - 'A' + 'a') : text[i];
        if (c != active[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<qint64> basicPaise(const Json& record) {
    const Json& value = Record::value(record, "salary");
    // The common forms (whole numbers, plain ASCII texts) are read without a QString.
    if (value.is_number_integer()) {
        // Unsigned values are read as such, since one above the qint64 range would turn negative;
        // as text it simply has too many digits.
        if (value.is_number_unsigned())
            return paiseOfText(std::to_string(value.get<quint64>()));
        return paiseOfText(std::to_string(value.get<qint64>()));
    }
    if (value.is_string() && SearchText::isAscii(value.get_ref<const std::string&>()))
        return paiseOfText(trimmedAscii(value.get_ref<const std::string&>()));
    QString text;
    // Fixed notation avoids an exponent, which the pattern would refuse, and four decimals absorb
    // the error of a binary fraction: 1.005 is held slightly below its value but is written
    // "1.0050" and gives 101 paise. A value that is neither number nor text leaves `text` empty
    // and is refused below.
    if (value.is_number())
        text = QString::number(value.get<double>(), 'f', 4);
    else if (value.is_string())
        text = toQString(value.get<std::string>()).trimmed();
    static const QRegularExpression number(QStringLiteral("^(\\d+)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch() || m.captured(1).size() > 12)
        return std::nullopt;
    // The padding makes sure three digits exist for the reads that follow: "5" becomes "5000",
    // then "500", which is 50 paise.
    const QString digits = m.captured(2) + QStringLiteral("000");
    const QString fraction = digits.left(3);
    qint64 paise = m.captured(1).toLongLong() * 100 + fraction.left(2).toLongLong();
    if (fraction.at(2) >= QLatin1Char('5'))
        ++paise;
    if (paise <= 0)
        return std::nullopt;
    return paise;
}

std::optional<Pay> payOf(const Json& record) {
    const std::optional<qint64> basic = basicPaise(record);
    if (!basic)
        return std::nullopt;
    Pay p;
    p.basic = *basic;
    // Both parts are shares of the basic salary, each rounded before the net is formed, so the
    // printed figures add up. For 25000.00 rupees: 2500.00 is added, 1250.00 taken off, net
    // 26250.00.
    p.allowances = share(*basic, 10, 100);
    p.deductions = share(*basic, 5, 100);
    p.net = p.basic + p.allowances - p.deductions;
    return p;
}

bool counts(const Json& record) {
    if (!record.is_object())
        return false;
    const Json& status = Record::value(record, "status");
    if (status.is_string() && SearchText::isAscii(status.get_ref<const std::string&>())) {
        const std::string& text = status.get_ref<const std::string&>();
        // A record without a status counts as active, here and on the path below; this branch only
        // spares the QString.
        return text.empty() || isActiveAscii(text);
    }
    const QString text = fieldText(record, {"status"}, QString());
    return text.isEmpty() || RecordFields::isActiveStatus(text);
}

qint64 countedNet(const Json& record) {
    if (!counts(record))
        return 0;
    const std::optional<Pay> pay = payOf(record);
    // A member who counts but whose salary does not read adds nothing here, yet still has a line
    // in the register.
    return pay ? pay->net : 0;
}

qint64 totalNet(const Json& staff) {
    if (!staff.is_array())
        return 0;
    // A whole school's staff is read in slices on several threads.
    std::atomic<qint64> total{0};
    // Each slice sums into its own `part` and touches the shared total once. The slices use local
    // variables by reference, so forEachSlice() must not return before they are done.
    forEachSlice(staff.size(), [&staff, &total](std::size_t from, std::size_t to) {
        qint64 part = 0;
        for (std::size_t i = from; i < to; ++i)
            part += countedNet(staff[i]);
        total += part;
    });
    return total;
}

QString decimal(qint64 paise) {
    const bool negative = paise < 0;
    // The sign is taken off first because the remainder of a negative number is negative: -5 is
    // written "-0.05".
    const qint64 a = negative ? -paise : paise;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString cardAmount(qint64 paise) {
    // Dividing by 100000 turns paise into hundredths of a lakh, which decimal() then writes with
    // two places: 12345678 paise gives 123, shown as "₹1.23L".
    if (paise >= 10000000) // one lakh rupees
        return QStringLiteral("₹") + decimal(share(paise, 1, 100000)) + QLatin1Char('L');
    return QStringLiteral("₹") + decimal(paise);
}

QString registerCsv(const Json& staff, int month, int year, int* lines) {
    CsvWriter csv({QStringLiteral("Employee ID"), QStringLiteral("Staff Name"), QStringLiteral("Designation"),
                   QStringLiteral("Department"), QStringLiteral("Month"), QStringLiteral("Year"),
                   QStringLiteral("Basic Salary"), QStringLiteral("Allowances"), QStringLiteral("Deductions"),
                   QStringLiteral("Net Salary"), QStringLiteral("Payment Mode"), QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    // Set before the early return, so the caller's count is 0 even when `staff` is no array.
    if (lines)
        *lines = 0;
    if (!staff.is_array())
        return csv.text();
    for (const Json& r : staff) {
        if (!counts(r))
            continue;
        if (lines)
            ++*lines;
        const std::optional<Pay> pay = payOf(r);
        // Picks one part of the pay; when the salary does not read, the four amounts are empty
        // cells, not "0.00".
        const auto amount = [&pay](qint64 Pay::*part) { return pay ? decimal((*pay).*part) : QString(); };
        // The cells must follow the order of the header. Payment Mode and Status are written empty
        // to keep the twelve columns.
        csv.addFields({CsvWriter::quote(StaffRecord::code(r, QString())),
                       CsvWriter::quote(fieldText(r, {"name"}, QString())),
                       CsvWriter::quote(fieldText(r, {"designation"}, QString())),
                       CsvWriter::quote(fieldText(r, {"department"}, QString())), QString::number(month),
                       QString::number(year), amount(&Pay::basic), amount(&Pay::allowances),
                       amount(&Pay::deductions), amount(&Pay::net), CsvWriter::quote(QString()),
                       CsvWriter::quote(QString())});
    }
    return csv.text();
}

} // namespace StaffPayroll
