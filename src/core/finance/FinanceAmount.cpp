#include "core/finance/FinanceAmount.h"

#include <QRegularExpression>

namespace {

// Whole rupees are limited to 11 digits, so that paise always fit and stay exact in a double.
constexpr int kMaxWholeDigits = 11;

} // namespace

FinanceAmount::Read FinanceAmount::read(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression form(QStringLiteral(R"(^([+-]?)([0-9]*)(?:\.([0-9]*))?$)"));
    const QRegularExpressionMatch m = form.match(t);
    if (!m.hasMatch())
        return {Reading::NotAmount, 0};
    const QString whole = m.captured(2);
    const QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty())
        return {Reading::NotAmount, 0};
    if (fraction.size() > 2)
        return {Reading::TooManyDecimals, 0};
    if (whole.size() > kMaxWholeDigits)
        return {Reading::NotAmount, 0};
    const qint64 rupees = whole.isEmpty() ? 0 : whole.toLongLong();
    const qint64 cents = fraction.isEmpty() ? 0 : QString(fraction).leftJustified(2, u'0').toLongLong();
    const qint64 paise = rupees * 100 + cents;
    return {Reading::Paise, m.captured(1) == QLatin1String("-") ? -paise : paise};
}
