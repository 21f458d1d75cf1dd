/*
 * Shows the store's finance transactions as a table and offers the income ones as a CSV preview.
 * The constructor sets up the columns, whose callbacks read each record through FinanceLedgerRow,
 * so texts and tones come from one reading of the data. reload then passes the current list to the
 * table, and runAction takes the same list from the store for the export.
 */
#include "screens/fees/finance/FinanceLedgerPage.h"

#include "core/finance/FinanceCsvExport.h"
#include "core/finance/FinanceLedgerRow.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceViewStore.h"
#include "screens/fees/FeesCsvActions.h"
#include "screens/fees/FeesScreen.h"
#include "screens/fees/finance/FinanceUi.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QPointer>

using namespace FinanceUi;

FinanceLedgerPage::FinanceLedgerPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Transaction Particulars"), 260)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // The record is read anew in each cell callback; no parsed row is
                              // shared between columns, so a column can be changed or removed
                              // without touching the others.
                              const FinanceLedgerRow row = FinanceLedgerRow::read(r);
                              return AppTableCell(AppCellItem::label(row.title).semiBold())
                                  .withLeading(AppCellItem::glyph(row.income ? QStringLiteral("south_west")
                                                                             : QStringLiteral("north_east"),
                                                                  StatusPill::color(row.tone), 16));
                          }));
    // Applies to the column pushed last, so it has to stay directly after its push_back.
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Type"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            const FinanceLedgerRow row = FinanceLedgerRow::read(r);
            return AppTableCell::badge(row.typeBadge, row.tone);
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Payment Mode"), 140)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(FinanceLedgerRow::read(r).paymentMode)
                                                      .withSize(11)
                                                      .semiBold()
                                                      .withColor(QColor(AppColors::textSecondary)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Date"), 120).withText([](const Json& r) {
        return FinanceLedgerRow::read(r).date;
    }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Net Amount"), 140)
            .align(Qt::AlignRight | Qt::AlignVCenter)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                const FinanceLedgerRow row = FinanceLedgerRow::read(r);
                return AppTableCell(
                    AppCellItem::label(row.amount).bold().withColor(StatusPill::color(row.tone)));
            }));
    columns.back().kept();
    // The view callbacks sit in the table's cells. The guarded pointer turns null once the page is
    // destroyed, so a call that comes late shows nothing instead of using a dead page.
    QPointer<FinanceLedgerPage> self(this);
    columns.push_back(RecordActions::columnOf(
        90, Qt::AlignCenter, [self](const Json& record, int) -> std::vector<AppCellItem> {
            // The text is made when the cell's actions are built, not on the click, so the toast
            // tells the record as it was at that moment.
            const QString text = FinanceLedgerRow::detailsText(FinanceLedgerRow::read(record));
            return {AppCellItem::view(QStringLiteral("View Transaction Receipt"), [self, text] {
                if (self)
                    AppToast::show(self, text, AppToast::Kind::Info);
            })};
        }));
    _table = new AppErpTable(QStringLiteral("Income & Expenditure Ledger"), std::move(columns), this);
    _table->setObjectName(QStringLiteral("financeLedgerTable"));
    _table->setSearchEnabled(false);
    setBody(_table);
}

void FinanceLedgerPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Takes the list from the store on each call and keeps no copy in the page.
void FinanceLedgerPage::reload() {
    const JsonPtr list = store().financeViews().financeTransactions();
    // When this returns true, the pass ends here with neither rows nor count set. A list that is
    // not an array counts as 0.
    if (fillAfterFirstFrame(list->is_array() ? list->size() : 0, _table))
        return;
    _table->setRows(list);
    // The count follows the same rule as above: an array of 12 gives "12 Entries", anything but an
    // array gives "0 Entries".
    _table->setCountLabel(QString::number(list->is_array() ? list->size() : 0) + QStringLiteral(" Entries"));
}

// Only the income export is handled here; the other actions go to the base page.
void FinanceLedgerPage::runAction(FeesPages::Action action) {
    if (action != FeesPages::Action::ExportIncome) {
        FeesPage::runAction(action);
        return;
    }
    // Reads the store's list directly, so the export does not depend on the table having been
    // filled.
    const FeesCsvExport::Export e =
        FinanceCsvExport::ledgerIncome(*store().financeViews().financeTransactions());
    FeesCsvActions::showPreview(this, e.count, e.csv, e.label, e.summary, e.title);
}
