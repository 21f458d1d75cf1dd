#pragma once

#include "core/json/Json.h"
#include "core/utils/RowFilter.h"
#include "screens/library/LibraryPage.h"

class AppErpTable;
class AppModalDialog;
class LibraryFilterCard;

// The books catalogue: the filter card (search, category, status) over the books table, with the
// add, edit and delete dialogs; the header exports and imports the catalogue.
class BooksPage final : public LibraryPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BooksPage)
public:
    explicit BooksPage(LibraryScreen& screen);

    void reload() override;
    void setFillHeight(bool fill) override;
    AppErpTable* table() const { return _table; }
    LibraryFilterCard* filterCard() const { return _card; }

    AppModalDialog* showAddDialog();
    AppModalDialog* showEditDialog(const Json& record);
    AppModalDialog* confirmDelete(const Json& record, const QString& title);

private:
    void _buildTable(QWidget* parent);
    void _showCategories();

    LibraryFilterCard* _card = nullptr;
    AppErpTable* _table = nullptr;
    RowFilter _rows;
    // The category filter's names, one per category (made off the UI thread for a long list), and
    // the list the drop-down shows.
    PreparedList<QString> _categoryNames;
    JsonPtr _categoriesShown;
};
