#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QString>

// One line of the income and expenditure ledger, and the direction rule every finance list
// shares.
struct FinanceLedgerRow final {
    bool income = false;
    QString title;       // "title"; "Transaction" when missing
    QString typeBadge;   // "Income" or "Expense"
    QString paymentMode; // "payment_mode", else "mode", upper-cased; "—" when missing
    QString date;        // "date" as held; "—" when missing
    QString amount;      // "+₹1250.5" / "-₹0": the sign of the direction, the amount as held (a
                         // negative one turns the sign: "-₹5.00" for an income of -5); "—" for NaN
    Tone tone = Tone::Red;

    static FinanceLedgerRow read(const Json& record);

    // Income when the type is "income" in any letter case, or names a deposit in any letter case
    // ("Bank Deposit"); everything else, a missing type included, is expense.
    static bool isIncome(const Json& type);

    // The notice of a line's view button.
    static QString detailsText(const FinanceLedgerRow& row);
};
