#pragma once

#include "core/fees/FeeNameResolver.h"
#include "core/json/Json.h"
#include "core/utils/PreparedValue.h"
#include "core/utils/RowFilter.h"
#include "screens/fees/FeesPage.h"

#include <memory>

class AppErpTable;
class AppModalDialog;
class QVBoxLayout;

// The class fee structures page: the recommended-setup banner and the structures table (searched by
// fee type, code or class), with the configure, edit and delete dialogs. Class, fee type and
// duration names come from the structure, else from their ids; what is unknown shows "—".
class FeeStructuresPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeeStructuresPage)
public:
    FeeStructuresPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;
    AppErpTable* table() const { return _table; }

    AppModalDialog* showAddDialog();
    AppModalDialog* showEditDialog(const Json& record);
    AppModalDialog* confirmDelete(const Json& record, const QString& name);

private:
    const FeeNameResolver& _resolver() const { return *_names.value(); }
    void _searchWithNames();
    // The table, built at once or after the page's first frame.
    void _buildTable();

    AppErpTable* _table = nullptr;
    QVBoxLayout* _layout = nullptr;
    // Names by id from the classes, sections, fee types and durations, made again when one changes.
    PreparedValue<FeeNameResolver> _names;
    std::shared_ptr<const FeeNameResolver> _keyNames; // the names the search keys were made with
    RowFilter _rows;
};
