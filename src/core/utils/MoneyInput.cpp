/*
 * Judges typed money by rounding it to whole paise and back: "0.105" becomes 11 paise, then 0.11,
 * which differs from 0.105.
 */
#include "core/utils/MoneyInput.h"

#include "core/utils/Paise.h"

#include <cmath>

bool MoneyInput::tooManyDecimals(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Beyond 10^13 rupees a double holds no paise to compare.
    if (!ok || !std::isfinite(value) || std::abs(value) >= 1e13)
        return false;
    return Paise::rupees(Paise::of(value)) != value;
}

QString MoneyInput::decimalsMessage() {
    return QStringLiteral("Enter at most two decimals (paise), e.g. 150.50");
}
