#pragma once

#include "core/json/Json.h"
#include "screens/academics/AcademicsPage.h"

#include <vector>

class AppErpTable;
class JsonComboBox;
class QFrame;
class QLabel;
class QToolButton;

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

    void showAddDialog();
    void showEditDialog(const Json& record);

    static qint64 studentsAssigned(const Json& record);

private:
    void _buildTable();
    void _setFilter(const Json& classId);

    AppErpTable* _table = nullptr;
    QFrame* _banner = nullptr;
    QLabel* _bannerText = nullptr;
    JsonComboBox* _filter = nullptr;
    QToolButton* _clear = nullptr;
    JsonPtr _list;
    std::vector<QString> _keys;
    std::vector<bool> _isRecord;
};
