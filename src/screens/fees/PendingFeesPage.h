#pragma once

#include "screens/fees/FeesPage.h"

class AppErpTable;

// The defaulters register: every student of the store with the dues the server keeps on the
// record, and a button that opens the fee collection dialog.
class PendingFeesPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PendingFeesPage)
public:
    PendingFeesPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

private:
    AppErpTable* _table = nullptr;
};
