#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedList.h"
#include "screens/staff/StaffPage.h"

#include <QString>

#include <vector>

class AppErpTable;
class AppModalDialog;

// The staff directory: the store's staff records that pass the search (name parts or e-mail, any
// letter case), with a profile, an edit and a remove action per row; the header exports the
// listed staff, imports a CSV and registers a staff member.
class StaffDirectoryPage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffDirectoryPage)
public:
    explicit StaffDirectoryPage(StaffScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    AppModalDialog* showProfile(const Json& record);
    AppModalDialog* confirmDelete(const Json& record, const QString& name);
    // The listed staff in order (the export's rows).
    std::vector<Json> listedStaff() const;

private:
    // Positions of the records whose search key holds `search` (any letter case), in list order.
    std::vector<int> _rowsFor(const QString& search) const;

    AppErpTable* _table = nullptr;
    mutable PreparedList<QString> _keys; // StaffRecord::searchKey of each element; read on demand
};
