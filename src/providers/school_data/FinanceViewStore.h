#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <QCoroTask>

class StoreEngine;

// The finance ledger, the finance dashboard of a chosen period and the online fee payment requests
// with their approval or rejection.
class FinanceViewStore final {
    Q_DISABLE_COPY_MOVE(FinanceViewStore)
public:
    explicit FinanceViewStore(StoreEngine& engine)
        : _engine(engine) {}

    // Ledger rows: the cached "finance_transactions" list (or its "transactions"); from an object with
    // "incomes" and "expenses", copies of those entries tagged "type", "title", "amount" and "date"
    // ("date" only when the entry has one or a "transaction_date").
    JsonPtr financeTransactions() const;
    // The cached "finance_dashboard" object when it has members, else zeroed figures for today.
    JsonPtr financeDashboardData() const;
    // Fetches the dashboard of a period: `preset` is the screen's own name ("this_month", "custom", …;
    // empty sends none); `dateFrom`/`dateTo` as "yyyy-MM-dd", empty for none. Only a successful answer
    // to the latest call is stored (answers for a period asked for earlier are answered but not
    // kept); then notifies. Refused or unanswered: `financeDashboardData()` with the reason.
    QCoro::Task<StoreView> fetchFinanceDashboard(QString preset, QString dateFrom = {}, QString dateTo = {});
    // The cached "fees_payment_requests" list.
    JsonPtr paymentRequests() const;
    // Decide a payment request by its id. Online: sent at once (refused with the reason when refused
    // or unanswered, nothing queued); offline: queued. A request whose decision waits in the queue
    // takes no other: refused with queuedDecisionText(), nothing sent or queued.
    QCoro::Task<StoreResult> approvePaymentRequest(qint64 id);
    QCoro::Task<StoreResult> rejectPaymentRequest(qint64 id);
    // The signed-in user's decisions waiting in the queue, by request id: true for an approval, false
    // for a rejection.
    static QHash<qint64, bool> queuedPaymentDecisions();
    static QString queuedDecisionText(qint64 id);

private:
    QCoro::Task<StoreResult> _decidePaymentRequest(qint64 id, bool approve);

    StoreEngine& _engine;
    quint64 _financeDashboardRequest = 0;
};
