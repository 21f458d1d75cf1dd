#pragma once

#include "core/json/Json.h"
#include "screens/fees/FeesPage.h"

class AppErpTable;
class AppModalDialog;

// The bank and cash accounts: every account of the store in its order, with the add dialog, the
// edit dialog of the descriptive fields (the number and balances change only on the server) and
// the CSV export. An account that has no server id, or has not reached the server yet, is not
// opened for editing.
class FinanceAccountsPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceAccountsPage)
public:
    FinanceAccountsPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;
    AppErpTable* table() const { return _table; }

    AppModalDialog* showAddDialog();
    AppModalDialog* showEditDialog(const Json& record);

private:
    AppModalDialog* _openForm(const Json& record);

    // The accounts table, built at once or after the page's first frame.
    void _buildTable();

    AppErpTable* _table = nullptr;
};
