#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <QCoroTask>

#include <functional>
#include <optional>

class StoreEngine;

// Income and expense entries, income and expense categories, and bank or cash accounts. Each
// change is applied to the cache at once and sent once, never queued: it is done only when the
// server accepted it (then the fees and finance lists are fetched again). Offline, refused or
// unanswered, it is refused with the reason and the local change is undone; an unanswered change
// says that the server could not be reached and that nothing was kept or queued.
// Records are addressed by their server id (a positive integer), never by a list position. A record
// made here is marked "is_offline_pending" until the server's copy replaces it; an edit or delete
// of such a record, or of id 0 or less, is refused without sending anything.
class FinanceStore final {
    Q_DISABLE_COPY_MOVE(FinanceStore)
public:
    explicit FinanceStore(StoreEngine& engine)
        : _engine(engine) {}

    // "incomes" of the cached "finance_incomes" object, or the cached value when it is a plain list.
    JsonPtr financeIncomes() const;
    // "fee_collections" of the cached "finance_incomes" object (fee receipts shown as income).
    JsonPtr feeCollectionsAsIncome() const;
    // "expenses" of the cached "finance_expenses" object, or the cached value when it is a plain list.
    JsonPtr financeExpenses() const;
    // "salary_payouts" of the cached "finance_expenses" object.
    JsonPtr salaryPayouts() const;
    // Categories of "finance_categories" (its "income_categories" / "expense_categories", or the whole
    // plain list), records only, without the four built-in seed categories of each kind.
    JsonPtr incomeCategories() const;
    JsonPtr expenseCategories() const;
    // The list those are taken from, shared and unfiltered: the kind's member of the cached object,
    // or the whole plain list; empty when there is none.
    JsonPtr categoryCandidates(bool expense) const;
    // Whether an element of categoryCandidates() is one of the kind's categories (a record that is
    // not a built-in seed).
    static bool isListedCategory(const Json& element, bool expense);
    // The accounts cached under "finance_accounts".
    JsonPtr financeAccounts() const;

    // payload: "income_category_id" / "expense_category_id", "title", "amount", "transaction_date",
    // "payment_mode", "reference_number", "notes".
    QCoro::Task<StoreResult> createIncome(Json payload);
    QCoro::Task<StoreResult> updateIncome(qint64 id, Json payload);
    QCoro::Task<StoreResult> deleteIncome(qint64 id);
    QCoro::Task<StoreResult> createExpense(Json payload);
    QCoro::Task<StoreResult> updateExpense(qint64 id, Json payload);
    QCoro::Task<StoreResult> deleteExpense(qint64 id);
    // payload "type": "expense" (any letter case) for an expense category, anything else for income.
    QCoro::Task<StoreResult> createFinanceCategory(Json payload);
    // `type` ("income" or "expense", any letter case) picks the list and is sent in the path as given.
    QCoro::Task<StoreResult> updateFinanceCategory(QString type, qint64 id, Json payload);
    QCoro::Task<StoreResult> deleteFinanceCategory(QString type, qint64 id);
    QCoro::Task<StoreResult> createBankAccount(Json payload);
    // The account number and balances change only through the server (the fetch after success).
    QCoro::Task<StoreResult> updateBankAccount(qint64 id, Json payload);

    // Text of a finance change made while offline.
    static const QString financeOfflineText;
    // Text of a finance change that got no answer (server down, connection refused, timed out),
    // with the network's reason when there is one.
    static QString unreachedText(const QString& reason);

private:
    // Where a finance change lives: the cache key and the member list inside the cached object
    // (empty member: the cached value is the list itself).
    struct FinanceSlot {
        QString key;
        const char* member = nullptr;
        const char* otherMember = nullptr;
    };
    // Reads the slot's list, lets `edit` change it and writes it back (keeping a plain list plain).
    StoreResult _editFinanceSlot(const FinanceSlot& slot, const std::function<void(Json&)>& edit);
    // Applies `apply`, sends the request once, and on failure runs `undo` and refuses. When the
    // server accepts, `accepted` (when set) gets the list and the server's answer.
    QCoro::Task<StoreResult> _sendFinanceChange(FinanceSlot slot, std::function<void(Json&)> apply,
                                                std::function<void(Json&)> undo, QByteArray method,
                                                QString path, std::optional<Json> body,
                                                std::function<void(Json&, const Json&)> accepted = {});
    // Why `id` cannot be addressed in the slot (0 or less, or a record still waiting for the
    // server); empty when it can.
    QString _addressRefusal(const FinanceSlot& slot, qint64 id) const;
    QCoro::Task<StoreResult> _refuseNow(QString reason);
    // A copy of the slot's current list.
    Json _readFinanceSlot(const FinanceSlot& slot) const;
    QCoro::Task<StoreResult> _createFinanceRecord(FinanceSlot slot, bool atFront, Json record, QString path,
                                                  Json payload);
    // Merges `payload` into the first record with `id` (by `merge`) and sends PUT `path`.
    QCoro::Task<StoreResult>
    _updateFinanceRecord(FinanceSlot slot, qint64 id, QString path, Json payload,
                         std::function<Json(const Json& record, const Json& payload)> merge);
    QCoro::Task<StoreResult> _deleteFinanceRecords(FinanceSlot slot, QString path, qint64 id);
    Json _newFinanceEntry(bool income, const Json& payload) const;
    Json _mergedFinanceEntry(bool income, const Json& record, const Json& payload) const;
    JsonPtr _financeCategories(bool expense) const;
    static qint64 _nextFinanceLocalId();

    StoreEngine& _engine;
};
