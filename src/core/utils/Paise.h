#pragma once

#include <QString>
#include <QtGlobal>

// Money in whole paise, so that sums and differences of rupee amounts are exact: 999.99 + 10.10 −
// 5.55 is 1004.54, not 1004.5400000000001.
class Paise final {
public:
    Paise() = delete;

    // The nearest whole paise of a rupee amount, read from its shortest decimal text and rounded
    // half away from zero (1.005 -> 101). Not-a-number, infinities and amounts beyond ±10^15
    // rupees answer 0.
    static qint64 of(double rupees);
    // The rupee amount of `paise`, the double nearest to its two-decimal text.
    static double rupees(qint64 paise);
    // Two decimals, no grouping: 100454 -> "1004.54", -5 -> "-0.05".
    static QString text(qint64 paise);
};
