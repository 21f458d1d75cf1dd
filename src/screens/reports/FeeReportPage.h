#pragma once

#include "core/utils/RowFilter.h"
#include "screens/reports/ReportsPage.h"

#include <vector>

class AppErpTable;
class DateField;
class JsonComboBox;
class KpiCard;

// The fee collection report: four money cards, the filter bar (start and end dates, payment mode,
// status, Filter, reset) and the collections' table with its local search and the report's Total
// row. Object names: reportsFeeStart, reportsFeeEnd, reportsFeeMode, reportsFeeStatus,
// reportsFeeFilter, reportsFeeReset, reportsFeesTable, reportsFeeCard_<n>.
class FeeReportPage final : public ReportsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeReportPage)
public:
    explicit FeeReportPage(ReportsScreen& screen);

    AppErpTable* table() const { return _table; }
    QString cardValue(int index) const;

protected:
    void showState() override;
    void fillHeight(bool fill) override;

private:
    void _showRows();
    // The report's row an entry of the table's list points at; the closing record itself.
    const Json& _rowOf(const Json& entry) const;

    JsonPtr _source; // the report rows the table's list points at; outlives the filter, whose key reads it
    RowFilter _filter;
    std::vector<KpiCard*> _cards;
    DateField* _start = nullptr;
    DateField* _end = nullptr;
    JsonComboBox* _mode = nullptr;
    JsonComboBox* _status = nullptr;
    AppErpTable* _table = nullptr;
};
