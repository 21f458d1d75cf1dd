/*
 * Works out staff pay from the salary field of each record and gives it as figures, a total and a
 * CSV register. basicPaise() turns the salary into whole paise, payOf() derives the other amounts
 * from it, and totalNet() and registerCsv() apply both to the staff that counts() lets through.
 * Once parsed, amounts stay integers until they are written as text, so sums pick up no floating
 * point error.
 */
#include "screens/staff/StaffPayroll.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/utils/CsvWriter.h"
#include "core/utils/ParallelSlices.h"

#include <QRegularExpression>

#include <atomic>

using RecordFields::fieldText;

namespace StaffPayroll {

namespace {

// a × num / den rounded half away from zero, in whole paise.
qint64 share(qint64 amount, qint64 num, qint64 den) {
    const qint64 scaled = amount * num;
    // Integer division drops the fraction, so half of den is added first, and a negative amount is
    // rounded by its size: 15 × 10 / 100 gives (150 + 50) / 100 = 2, and -15 gives -2.
    return scaled >= 0 ? (scaled + den / 2) / den : -((-scaled + den / 2) / den);
}

} // namespace

std::optional<qint64> basicPaise(const Json& record) {
    const Json& value = Record::value(record, "salary");
    QString text;
    if (value.is_number_integer())
        text = QString::number(value.get<qint64>());
    else if (value.is_number())
        text = QString::number(value.get<double>(), 'f', 4);
    else if (value.is_string())
        text = toQString(value.get<std::string>()).trimmed();
    // Signs, commas and currency marks do not match, so "25,000" gives no salary, nor does a null
    // value, whose text stays empty.
    static const QRegularExpression number(QStringLiteral("^(\\d+)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(text);
    // At most twelve rupee digits keep the products in share() far inside the range of qint64.
    if (!m.hasMatch() || m.captured(1).size() > 12)
        return std::nullopt;
    // The zeros guarantee three decimals to read: "10.5" gives "500" and 1050 paise. The third one
    // rounds, with carry: "10.995" gives 1099, then 1100.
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
    // The parts are rounded first and net is summed from them, so a printed row adds up: basic
    // 2500050 gives 250005, 125003 and net 2625052.
    p.allowances = share(*basic, 10, 100);
    p.deductions = share(*basic, 5, 100);
    p.net = p.basic + p.allowances - p.deductions;
    return p;
}

bool counts(const Json& record) {
    if (!record.is_object())
        return false;
    const QString status = fieldText(record, {"status"}, QString());
    return status.isEmpty() || RecordFields::isActiveStatus(status);
}

qint64 totalNet(const Json& staff) {
    if (!staff.is_array())
        return 0;
    // A whole school's staff is read in slices on several threads.
    std::atomic<qint64> total{0};
    forEachSlice(staff.size(), [&staff, &total](std::size_t from, std::size_t to) {
        qint64 part = 0;
        for (std::size_t i = from; i < to; ++i)
            if (const Json& r = staff[i]; counts(r))
                if (const std::optional<Pay> p = payOf(r))
                    part += p->net;
        // One atomic addition per slice is enough, and integer sums do not depend on which slice
        // ends first.
        total += part;
    });
    return total;
}

QString decimal(qint64 paise) {
    // The sign is set aside because -5 / 100 is 0 and would lose it: -5 becomes "-0.05".
    const bool negative = paise < 0;
    const qint64 a = negative ? -paise : paise;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / 100) + QLatin1Char('.') +
           QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

// From the threshold on, share() leaves hundredths of a lakh for decimal(): 1234567800 paise gives
// 12346, shown as "₹123.46L".
QString cardAmount(qint64 paise) {
    if (paise >= 10000000) // one lakh rupees
        return QStringLiteral("₹") + decimal(share(paise, 1, 100000)) + QLatin1Char('L');
    return QStringLiteral("₹") + decimal(paise);
}

QString registerCsv(const Json& staff, int month, int year) {
    CsvWriter csv({QStringLiteral("Employee ID"), QStringLiteral("Staff Name"), QStringLiteral("Designation"),
                   QStringLiteral("Department"), QStringLiteral("Month"), QStringLiteral("Year"),
                   QStringLiteral("Basic Salary"), QStringLiteral("Allowances"), QStringLiteral("Deductions"),
                   QStringLiteral("Net Salary"), QStringLiteral("Payment Mode"), QStringLiteral("Status")},
                  CsvWriter::Header::Plain);
    if (!staff.is_array())
        return csv.text();
    for (const Json& r : staff) {
        if (!counts(r))
            continue;
        const std::optional<Pay> pay = payOf(r);
        // A counted member without a usable salary keeps a row with four empty amounts, though
        // totalNet() adds nothing for them.
        const auto amount = [&pay](qint64 Pay::*part) { return pay ? decimal((*pay).*part) : QString(); };
        csv.addFields({CsvWriter::quote(fieldText(r, {"employee_id"}, QString())),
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
