#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "screens/academics/AcademicsPage.h"

class ClassFilterBanner;
class AppErpTable;

// The sections page: the class filter banner above the sections table (with the class filter in
// its header), and the add, edit and delete flows.
class SectionsPage final : public AcademicsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SectionsPage)
public:
    explicit SectionsPage(AcademicsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }
    ClassFilterBanner* classFilter() const { return _classFilter; }

    void showAddDialog();
    void showEditDialog(const Json& record);

    static qint64 studentsAssigned(const Json& record);

private:
    void _buildTable();
    void _setFilter(const Json& classId);

    AppErpTable* _table = nullptr;
    ClassFilterBanner* _classFilter = nullptr;
    RowFilter _rows;
};
