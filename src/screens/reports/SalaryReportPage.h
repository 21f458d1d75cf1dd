#pragma once

#include "core/utils/RowFilter.h"
#include "screens/reports/ReportsPage.h"

class AppErpTable;
class JsonComboBox;
class QLineEdit;

// The salary summary report: the filter card (month, year, department, "Apply Filters") and the
// departments' table with its local search and the report's Grand Total row. Object names:
// reportsSalaryMonth, reportsSalaryYear, reportsSalaryDepartment, reportsSalaryApply,
// reportsSalaryTable.
class SalaryReportPage final : public ReportsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SalaryReportPage)
public:
    explicit SalaryReportPage(ReportsScreen& screen);

    AppErpTable* table() const { return _table; }

protected:
    void showState() override;
    void fillHeight(bool fill) override;

private:
    void _showRows();

    RowFilter _filter;
    JsonPtr _source;
    JsonComboBox* _month = nullptr;
    QLineEdit* _year = nullptr;
    JsonComboBox* _department = nullptr;
    AppErpTable* _table = nullptr;
};
