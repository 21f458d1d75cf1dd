#pragma once

#include "core/fees/FeeCollectionRegister.h"
#include "core/json/Json.h"
#include "screens/fees/FeesPage.h"

class AppErpTable;
class AppModalDialog;

// The fee collection register: every receipt of the store in store order, searched by student name
// or receipt number, with the receipt dialog, printing, voiding and the collect dialog. Missing
// values show as "—"; the status comes from the receipt's own values.
class FeeCollectionsPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeCollectionsPage)
public:
    FeeCollectionsPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;
    AppErpTable* table() const { return _table; }
    const FeeCollectionRegister& rows() const { return _register; }

    AppModalDialog* showReceipt(const Json& record);
    AppModalDialog* confirmVoid(const Json& record);
    void printReceipt(const Json& record, bool fromDialog);

private:
    void _applySearch();

    AppErpTable* _table = nullptr;
    FeeCollectionRegister _register;
};
