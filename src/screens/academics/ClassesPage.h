#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "widgets/frame/ModulePage.h"

class AcademicsScreen;
class AppErpTable;

// The classes page: the searchable classes table with its sections chip, and the add, edit and
// delete flows.
class ClassesPage final : public ModulePage<AcademicsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassesPage)
public:
    explicit ClassesPage(AcademicsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    void showAddDialog();
    void showEditDialog(const Json& record);

    // The sections count: "sections_count" as a whole number, else the length of "sections".
    static qint64 sectionsCount(const Json& record);
    static qint64 studentsCount(const Json& record);

private:
    void _buildTable();

    AppErpTable* _table = nullptr;
    RowFilter _rows;
};
