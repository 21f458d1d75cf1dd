#pragma once

#include "screens/fees/FeesPage.h"

class AppErpTable;

// The income and expenditure ledger: every transaction of the store in its order, one line each
// with its direction and amount (no search, no totals). With no transactions the table shows its
// empty state; no sample lines are made up. Export writes the income lines of the ledger.
class FinanceLedgerPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceLedgerPage)
public:
    FinanceLedgerPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;
    AppErpTable* table() const { return _table; }

private:
    AppErpTable* _table = nullptr;
};
