#pragma once

#include <QString>

// The rule for money typed into a form: an amount is whole paise, so at most two decimals.
class MoneyInput final {
public:
    MoneyInput() = delete;

    // True when `text` reads as a number that has more than two decimals ("0.105", "1e-3");
    // trailing zeros do not count ("0.100" passes). Texts that are no number answer false: the
    // field's own check refuses them.
    static bool tooManyDecimals(const QString& text);
    // What a money field shows under itself for such a text.
    static QString decimalsMessage();
};
