#pragma once

#include "core/json/Json.h"
#include "screens/fees/FeesPage.h"

#include <QHash>
#include <QSet>

class AppErpTable;
class AppModalDialog;

// The online payment requests: every request of the store with its proof and, while pending,
// Approve and Reject. A request without a valid id offers no action; a row is busy (its buttons
// inactive) while its request runs; a request whose decision waits in the queue shows that decision
// and offers no other.
class PaymentRequestsPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentRequestsPage)
public:
    PaymentRequestsPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }
    bool isBusy(qint64 id) const { return _busy.contains(id); }
    // "Approval queued" or "Rejection queued" for a request whose decision waits; "" otherwise.
    static QString queuedText(bool approve);

    void decide(const Json& record, bool approve);
    AppModalDialog* showProof(const Json& record);

private:
    AppErpTable* _table = nullptr;
    QSet<qint64> _busy;
    QHash<qint64, bool> _queued; // id → queued decision (true: approve)
};
