#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedList.h"
#include "screens/fees/FeesPage.h"

class AppErpTable;
class AppModalDialog;
class CardRow;
class PageScrollBody;

// The income and expense categories: two cards of the same build (side by side from a width of
// 900, else stacked), each with its table and its add, edit and delete dialogs. A category that
// has no server id, or has not reached the server yet, is not opened for editing or deleting.
class FinanceCategoriesPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceCategoriesPage)
public:
    FinanceCategoriesPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;

    // `type` is "income" or "expense".
    AppErpTable* table(const QString& type) const;
    AppModalDialog* showAddDialog(const QString& type);
    AppModalDialog* showEditDialog(const QString& type, const Json& record);
    AppModalDialog* confirmDelete(const QString& type, const Json& record);

private:
    // One kind's table and which of its list's elements it lists (made off the UI thread for a big
    // list; the table keeps the rows shown until they are made).
    struct Kind {
        explicit Kind(bool isExpense);
        bool expense;
        AppErpTable* table = nullptr;
        PreparedList<char> listed;
        JsonPtr shown;
    };

    AppErpTable* _buildTable(const QString& type, QWidget* parent);
    void _showKind(Kind& kind);
    // The income and expense tables, in `row`: at once or after the page's first frame.
    void _buildTables(CardRow* row);
    AppModalDialog* _openForm(const QString& type, const Json& record);

    PageScrollBody* _body = nullptr;
    AppErpTable* _income = nullptr;
    AppErpTable* _expense = nullptr;
    Kind _kinds[2]{Kind(false), Kind(true)};
};
