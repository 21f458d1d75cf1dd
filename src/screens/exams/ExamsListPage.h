#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "core/utils/RowFilter.h"
#include "screens/exams/ExamsPage.h"

class AppErpTable;
class AppModalDialog;
class QLabel;

// The examinations directory: the working session's card and every examination with its type,
// dates, classes, status and marks count, searched by name or code. A row leads to the timetable,
// marks entry, results and mark sheets of its examination, and to the edit dialog and the delete
// question, which act on the row's own record whatever the search shows.
class ExamsListPage final : public ExamsPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExamsListPage)
public:
    explicit ExamsListPage(ExamsScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    void openTimetable(const Json& exam);
    void openMarks(const Json& exam);
    void openResults(const Json& exam);
    void openMarksheets(const Json& exam);
    AppModalDialog* showCreateDialog();
    AppModalDialog* showEditDialog(const Json& exam);
    AppModalDialog* confirmDelete(const Json& exam);

private:
    AppModalDialog* _openEditor(const Json& exam);

    AppErpTable* _table = nullptr;
    RowFilter _filter;
    // The list and search the table shows: the same again rebuilds nothing.
    JsonPtr _shownList;
    JsonPtr _shownClasses; // the classes the "Assigned Classes" cells name
    QString _shownSearch;
    QLabel* _sessionName = nullptr;
    PreparedValue<QString> _session; // the working session's name, over {sessions, stored choice}
};
