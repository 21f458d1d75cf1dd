#pragma once

#include "core/json/Json.h"
#include "core/students/StudentPlacement.h"
#include "core/utils/PreparedList.h"
#include "screens/students/ChoiceEntries.h"
#include "widgets/frame/ModulePage.h"

#include <vector>

class AppErpTable;
class JsonComboBox;
class QLineEdit;
class QPushButton;
class StudentsScreen;

// Issuing certificates: a filter card (search, class, section) over the table of students, each
// row with "Issue TC" and "Issue CC". The filters live as long as the screen.
class IssueCertificatesPage final : public ModulePage<StudentsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IssueCertificatesPage)
public:
    explicit IssueCertificatesPage(StudentsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;

    AppErpTable* table() const { return _table; }

private:
    QWidget* _buildFilterCard();
    void _buildTable();
    void _reloadFilters();
    void _showClasses();
    void _showSections();
    void _applyFilter();

    QLineEdit* _search = nullptr;
    JsonComboBox* _classes = nullptr;
    JsonComboBox* _sections = nullptr;
    QPushButton* _reset = nullptr;
    AppErpTable* _table = nullptr;
    QString _query;
    Json _classId;
    Json _sectionId;
    JsonPtr _list;
    bool _filling = false;
    // The class and section filters' entries, and each student's class, section and search texts,
    // made off the UI thread for a whole school's lists.
    ChoiceEntries _classChoices;
    ChoiceEntries _sectionChoices;
    PreparedList<StudentPlacement> _placements;
};
