#pragma once

#include "core/finance/FinanceEntry.h"
#include "core/json/Json.h"

class AppModalDialog;
class SchoolDataProvider;
class QWidget;

// The record and edit dialogs of income and expense entries: category, title, amount, date,
// payment mode, reference and notes, checked on confirm. The confirm button stays busy until the
// store answers; a refusal keeps the dialog and what was typed, with the store's message.
// An entry that has no server id, or has not reached the server yet, is not opened for editing:
// the reason is notified instead. Dialog names: "recordIncome"/"recordExpense",
// "editIncome"/"editExpense".
class FinanceEntryDialog final {
public:
    FinanceEntryDialog() = delete;

    using Kind = FinanceEntry::Kind;

    static AppModalDialog* record(QWidget* context, SchoolDataProvider& store, Kind kind);
    // nullptr when the entry cannot be edited.
    static AppModalDialog* edit(QWidget* context, SchoolDataProvider& store, Kind kind, const Json& entry);
};
