/*
 * Sorts the shared reader's result into four readings; too many decimals is recognised by message
 * text, so that comparison must use MoneyInput's own message.
 */
#include "core/finance/FinanceAmount.h"

#include "core/utils/MoneyInput.h"
#include "core/utils/ValueReader.h"

FinanceAmount::Read FinanceAmount::read(const QString& text) {
    const ValueReader::Reading<qint64> amount = ValueReader::amount(text);
    if (amount.blank)
        return {};
    if (amount.ok())
        return {Reading::Paise, *amount.value};
    return {amount.problem == MoneyInput::decimalsMessage() ? Reading::TooManyDecimals : Reading::NotAmount,
            0};
}
