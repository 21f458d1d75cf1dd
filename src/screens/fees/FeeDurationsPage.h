#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "screens/fees/FeesPage.h"

class AppErpTable;
class AppModalDialog;

// The fee durations page: the store's durations searched by name or description, the create
// dialog and the edit dialog (which also deletes).
class FeeDurationsPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeDurationsPage)
public:
    FeeDurationsPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;
    AppErpTable* table() const { return _table; }

    AppModalDialog* showAddDialog();
    AppModalDialog* showEditDialog(const Json& record);

private:
    // The durations table, built at once or after the page's first frame.
    void _buildTable();

    AppErpTable* _table = nullptr;
    RowFilter _rows;
};
