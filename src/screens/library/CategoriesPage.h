#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "screens/library/LibraryPage.h"

class AppErpTable;
class AppModalDialog;

// The book categories: the searchable categories table with the add, edit and delete dialogs; a
// category that holds books cannot be deleted. The header exports the categories.
class CategoriesPage final : public LibraryPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoriesPage)
public:
    explicit CategoriesPage(LibraryScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }

    AppModalDialog* showAddDialog();
    AppModalDialog* showEditDialog(const Json& record);
    AppModalDialog* confirmDelete(const Json& record);

private:
    AppModalDialog* _openForm(const Json& record);

    AppErpTable* _table = nullptr;
    RowFilter _rows;
};
