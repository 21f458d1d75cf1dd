#pragma once

#include "core/json/Json.h"
#include "core/staff/StaffLeaves.h"
#include "core/utils/PreparedList.h"
#include "core/utils/PreparedValue.h"
#include "screens/staff/StaffPage.h"
#include "widgets/forms/JsonComboBox.h"

#include <QDate>

#include <optional>
#include <vector>

class AppErpTable;
class AppModalDialog;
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
    // Shows the indexed staff list in the staff drop-down, after an "All Staff" entry.
    void _fillStaff();
    // Shows the screen's filters in the filter card.
    void _showFilters();
    // Whether the filters read no more than the first days (the year and month).
    bool _byDay() const;
    // Lists the applications that pass the filters and the search.
    void _showRows();

    AppErpTable* _table = nullptr;
    JsonComboBox* _staff = nullptr;
    JsonComboBox* _status = nullptr;
    JsonComboBox* _month = nullptr;
    QLineEdit* _year = nullptr;
    PreparedValue<JsonComboBox::RecordIndex> _staffChoices; // the staff list indexed for the drop-down
    PreparedList<StaffLeaves::Prepared> _prepared;          // what the filters read, per application
    // What the default filter (the year) reads, per application: whether it is a record, and
    // StaffLeaves::firstDay.
    struct Day {
        bool record = false;
        std::optional<QDate> day;
    };
    PreparedList<Day> _days;
    bool _awaitingLeaves = false; // the applications are still being read from the cache file
};
