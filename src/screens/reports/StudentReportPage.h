#pragma once

#include "core/utils/RowFilter.h"
#include "screens/reports/ReportChoiceLists.h"
#include "screens/reports/ReportsPage.h"

#include <vector>

class AppErpTable;
class JsonComboBox;
class KpiCard;

// The student directory report: four summary cards, the filter bar (class, status, Filter, reset)
// and the students' table with its local search. Object names: reportsStudentClass,
// reportsStudentStatus, reportsStudentFilter, reportsStudentReset, reportsStudentsTable,
// reportsStudentCard_<n>.
class StudentReportPage final : public ReportsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentReportPage)
public:
    explicit StudentReportPage(ReportsScreen& screen);

    AppErpTable* table() const { return _table; }
    QString cardValue(int index) const;

protected:
    void showState() override;
    void fillHeight(bool fill) override;

private:
    void _showRows();

    RowFilter _filter;
    std::vector<KpiCard*> _cards;
    JsonComboBox* _class = nullptr;
    ReportChoiceLists::Shown _classShown; // the classes the drop-down shows
    JsonComboBox* _status = nullptr;
    AppErpTable* _table = nullptr;
};
