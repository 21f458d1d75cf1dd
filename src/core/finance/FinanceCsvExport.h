#pragma once

#include "core/fees/FeesCsvExport.h"
#include "core/json/Json.h"

// The finance pages' CSV exports, previewed like the fee exports. A value the record lacks gives
// an empty cell (a missing amount gives 0); nothing is filled in.
class FinanceCsvExport final {
public:
    FinanceCsvExport() = delete;

    // The records whose "type" is missing or "income" (any letter case), counted by rows written.
    static FeesCsvExport::Export income(const Json& list);
    // The ledger's lines shown as income (FinanceLedgerRow), in the income export's columns; a line
    // without a "type" is an expense line there and is left out.
    static FeesCsvExport::Export ledgerIncome(const Json& list);
    // The records whose "type" is missing or "expense" (any letter case), counted by rows written.
    static FeesCsvExport::Export expense(const Json& list);
    // Whether the income (else the expense) export writes `record`.
    static bool writes(bool income, const Json& record);
    // Every record of the list; the count is every entry, records or not.
    static FeesCsvExport::Export bankAccounts(const Json& list);
};
