#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// An amount typed into a finance dialog, read to the paisa by ValueReader::amount: digits with an
// optional sign and at most two decimals ("1500", "1500.5", "0.05", ".5"), whole rupees grouped
// or not ("1,500"). Exponent forms ("1e3"), a decimal comma ("12,50"), more than two decimals
// ("1500.555") and more than 11 digits of whole rupees are not amounts.
class FinanceAmount final {
public:
    FinanceAmount() = delete;

    enum class Reading {
        Empty,     // blank after trimming
        Paise,     // read: see paise
        NotAmount, // letters, an exponent form, grouping, or too large
        TooManyDecimals,
    };
    struct Read {
        Reading reading = Reading::Empty;
        qint64 paise = 0;
    };
    static Read read(const QString& text);

    // The field message for more than two decimals.
    static QString decimalsText() {
        return QStringLiteral("Enter the amount to the paisa (at most two decimals)");
    }
};
