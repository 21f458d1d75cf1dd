#pragma once

#include "core/json/Json.h"
#include "screens/fees/FeesPage.h"

class AppErpTable;
class AppModalDialog;

// The fee types page: every fee type of the store in store order (no search), with the add, edit
// and delete dialogs.
class FeeTypesPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeTypesPage)
public:
    FeeTypesPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;
    AppErpTable* table() const { return _table; }

    AppModalDialog* showAddDialog();
    AppModalDialog* showEditDialog(const Json& record);
    AppModalDialog* confirmDelete(const Json& record, const QString& name);

    // The name shown for a fee type ("Fee Type" when it has none) and its account code ("FEE-"
    // and the position counted from 1 when it has none).
    static QString shownName(const Json& record);
    static QString accountCode(const Json& record, int position);

private:
    AppModalDialog* _openForm(const Json& record);

    AppErpTable* _table = nullptr;
};
