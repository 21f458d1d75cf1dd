#include "core/utils/Paise.h"

#include "core/utils/NumberFormat.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kLimit = 1e15;

} // namespace

qint64 Paise::of(double rupees) {
    if (!std::isfinite(rupees) || std::abs(rupees) > kLimit)
        return 0;
    // Decimal rounding first, so that the binary error of the double never decides a paisa.
    QString digits = NumberFormat::decimal(rupees, 2);
    digits.remove(u'.');
    bool ok = false;
    const qint64 paise = digits.toLongLong(&ok);
    return ok ? paise : 0;
}

double Paise::rupees(qint64 paise) {
    return text(paise).toDouble();
}

QString Paise::text(qint64 paise) {
    const qint64 whole = std::llabs(paise);
    const QString cents = QString::number(whole % 100).rightJustified(2, u'0');
    return (paise < 0 ? QStringLiteral("-") : QString()) + QString::number(whole / 100) + u'.' + cents;
}
