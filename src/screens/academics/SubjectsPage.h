#pragma once

#include "core/json/Json.h"
#include "screens/academics/AcademicsPage.h"
#include "widgets/AppTableColumn.h"

#include <vector>

class AppErpTable;
class JsonComboBox;
class QFrame;
class QLabel;
class QToolButton;

// The subjects page: the class filter banner above the subjects catalogue, the details dialog and
// the add, edit and delete flows.
class SubjectsPage final : public AcademicsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubjectsPage)
public:
    explicit SubjectsPage(AcademicsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    void showAddDialog();
    void showEditDialog(const Json& record);
    void showViewDialog(const Json& record, const QString& classText, const QString& teacherText);

    // Marks checks; an empty text when the value is accepted.
    static QString fullMarksError(const QString& text);
    static QString passingMarksError(const QString& text, const QString& fullMarksText);
    // The teacher in charge shown for a subject ("Not Assigned" when none).
    static QString teacherName(const Json& subject, const Json& staff);
    static qint64 studentsEnrolled(const Json& subject);
    static AppCellItem typeBadge(const QString& type);
    static AppCellItem formatBadge(const QString& format);

private:
    void _buildTable();
    void _setFilter(const Json& classId);
    JsonPtr _staff() const;

    AppErpTable* _table = nullptr;
    QFrame* _banner = nullptr;
    QLabel* _bannerText = nullptr;
    JsonComboBox* _filter = nullptr;
    QToolButton* _clear = nullptr;
    JsonPtr _list;
    JsonPtr _staffList;
    std::vector<QString> _keys;
    std::vector<bool> _isRecord;
};
