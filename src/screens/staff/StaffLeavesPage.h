#pragma once

#include "core/json/Json.h"
#include "screens/staff/StaffLeaves.h"
#include "screens/staff/StaffPage.h"

#include <vector>

class AppErpTable;
class AppModalDialog;
class JsonComboBox;
class QLineEdit;

// Leave applications: the filter card (staff member, status, month, year), the applications that
// pass it and the search, a details dialog that approves or rejects a pending application, the
// apply dialog and the export of every application.
class StaffLeavesPage final : public StaffPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StaffLeavesPage)
public:
    explicit StaffLeavesPage(StaffScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    AppModalDialog* showDetails(const Json& leave);
    AppModalDialog* showApply();
    // Copies every application as CSV (also the leave balances page's export).
    static void exportLeaves(QWidget* context, SchoolDataProvider& store);

private:
    void _decide(const Json& leave, const QString& status);
    void _fillStaff();
    // Takes the store's list of applications; what the filters read is taken again only for
    // another list.
    void _prepareLeaves(const JsonPtr& leaves);

    AppErpTable* _table = nullptr;
    JsonComboBox* _staff = nullptr;
    JsonComboBox* _status = nullptr;
    JsonComboBox* _month = nullptr;
    QLineEdit* _year = nullptr;
    JsonPtr _staffShown;
    JsonPtr _leaves;
    std::vector<StaffLeaves::Prepared> _prepared; // one per element of `_leaves`
};
