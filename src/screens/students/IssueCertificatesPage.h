#pragma once

#include "core/json/Json.h"
#include "core/students/StudentSessions.h"
#include "widgets/frame/ModulePage.h"

#include <memory>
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
    void _applyFilter();
    // Replaces the entries of `box` with `all` (no value) and `choices`, in one step.
    static void _fillChoices(JsonComboBox* box, const QString& all,
                             const std::vector<StudentSessions::Choice>& choices);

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
    // The lists (and the class) the class and section filters were filled from.
    std::weak_ptr<const Json> _classesListed;
    std::weak_ptr<const Json> _sectionsListed;
    Json _sectionsClassId;
};
