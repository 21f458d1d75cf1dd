#pragma once

#include "core/academics/AcademicsScreenState.h"
#include "core/json/Json.h"
#include "core/json/RecordNames.h"
#include "core/utils/PreparedValue.h"
#include "core/utils/RecordOps.h"
#include "core/utils/RowFilter.h"
#include "widgets/frame/ModulePage.h"
#include "widgets/table/AppTableColumn.h"
#include "widgets/table/RecordActionsColumn.h"

#include <functional>
#include <vector>

class AcademicsScreen;
class AppErpTable;
class JsonComboBox;
class ClassFilterBanner;

// An academics page over one store list that a class narrows: the class filter banner above the
// list's table, the class drop-down in the table's header, the search text and the class filter
// kept in the screen state, and the page header's add, export and import actions. Widgets are
// named after the page's key ("<key>Table", and the banner's "<key>FilterBanner", ...).
class ClassFilteredPage : public ModulePage<AcademicsScreen> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClassFilteredPage)
public:
    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }
    ClassFilterBanner* classFilter() const { return _classFilter; }

    virtual void showAddDialog() = 0;
    virtual void showEditDialog(const Json& record) = 0;

    // The class drop-down of the page's add and edit forms: the store's classes, the record's
    // class chosen (or `preselect` when adding); a stored class the list no longer holds is
    // offered and kept.
    static JsonComboBox* classChoice(const QString& objectName, const Json& classes, const Json& record,
                                     const Json& preselect);

protected:
    struct Setup {
        QString key;
        QString title;
        QString subtitle;
        QString addText;       // the header's add button
        QString filterCaption; // before the class drop-down; may be empty
        QString noun;          // "section": delete labels and the confirmation
        RowFilter::KeyFunction searchKey;
        QString AcademicsScreenState::*search = nullptr;
        Json AcademicsScreenState::*classFilter = nullptr;
        std::function<JsonPtr(SchoolDataProvider& store)> list;
        RecordOps ops;
        QString emptyText;         // no class filter set
        QString emptyFilteredText; // a class filter set
    };
    ClassFilteredPage(AcademicsScreen& screen, Setup setup);

    // Builds the table of `columns` (the actions column last); call once from the constructor.
    void setTable(const QString& title, const QString& searchHint, std::vector<AppTableColumn> columns);
    // The row actions of the page: edit, and a delete labelled `Noun "<name>"` and confirmed with
    // "Are you sure you want to delete this <noun>? This action cannot be undone.".
    RecordActions recordActions(const QString& editTip, const QString& deleteTip,
                                std::function<QString(const Json& record, int row)> name);
    const Json& classFilterValue() const;
    const Setup& setup() const { return _setup; }
    // Names of the classes and staff members the rows name by id, as of the last reload (a whole
    // school's are made on a worker; the rows show the names made before until then).
    const RecordNames& names() const { return *_names.value(); }

private:
    void _setFilter(const Json& classId);

    Setup _setup;
    AppErpTable* _table = nullptr;
    ClassFilterBanner* _classFilter = nullptr;
    RowFilter _rows;
    PreparedValue<RecordNames> _names;
};
