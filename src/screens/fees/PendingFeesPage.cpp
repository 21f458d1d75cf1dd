/*
 * Shows the store's students as a register of dues, with a button in each row that opens the fee
 * collection dialog. reload passes the student list to the table, and the column callbacks read a
 * PendingFeeRow from each record when a cell is made. The row's overdue flag drives the amount's
 * colour, the status badge and the button's look, so these three agree.
 */
#include "screens/fees/PendingFeesPage.h"

#include "core/fees/PendingFeeRow.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StudentsStore.h"
#include "screens/fees/FeeCollectDialog.h"
#include "screens/fees/FeesScreen.h"
#include "widgets/table/AppErpTable.h"

PendingFeesPage::PendingFeesPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    // Shared by the columns that read the record, so they interpret it the same way. The reader
    // also receives sourceRow from the table's row info. The lambda captures nothing and is copied
    // into the callbacks, which go on working after the constructor has returned.
    const auto rowOf = [](const Json& r, const AppTableRowInfo& at) {
        return PendingFeeRow::read(r, at.sourceRow);
    };
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Roll"), 70)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(rowOf(r, at).roll);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Student Name"), 200)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(AppCellItem::label(rowOf(r, at).name).semiBold());
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Class"), 120)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(rowOf(r, at).className);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Overdue Fee Head"), 170)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo& at) {
                              return AppTableCell(rowOf(r, at).feeHead);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Dues Amount"), 120)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo& at) {
                              const PendingFeeRow row = rowOf(r, at);
                              // An overdue row has its amount in the danger colour, a red badge
                              // and a "Collect" button. Any other row has the success colour, a
                              // green badge and "View".
                              return AppTableCell(AppCellItem::label(row.amountText())
                                                      .bold()
                                                      .withColor(QColor(row.overdue ? AppColors::danger
                                                                                    : AppColors::success)));
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Status"), 110)
                          .withCell([rowOf](const Json& r, const AppTableRowInfo& at) {
                              const PendingFeeRow row = rowOf(r, at);
                              return AppTableCell::badge(row.statusText(),
                                                         row.overdue ? Tone::Red : Tone::Green);
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Action"), 110)
            .action()
            .align(Qt::AlignCenter)
            .withCell([this, rowOf](const Json& r, const AppTableRowInfo& at) {
                // The flag changes only the label and the colour. Either button opens the same
                // dialog, which is given the page and the store but not this row's student.
                const bool overdue = rowOf(r, at).overdue;
                return AppTableCell(AppCellItem::button(
                    overdue ? QStringLiteral("Collect") : QStringLiteral("View"), QStringLiteral("payment"),
                    QColor(overdue ? AppColors::success : AppColors::slate500),
                    AppCellItem::ButtonStyle::Filled, [this] { FeeCollectDialog::show(this, store()); },
                    QStringLiteral("collect")));
            }));
    _table = new AppErpTable(QStringLiteral("Outstanding Fee Dues & Defaulters Register"), std::move(columns),
                             this);
    _table->setObjectName(QStringLiteral("pendingFeesTable"));
    _table->setSearchEnabled(false);
    setBody(_table);
}

void PendingFeesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void PendingFeesPage::reload() {
    // Fetched anew on each reload, so the page holds no list of its own.
    const JsonPtr students = store().students().students();
    // A true answer ends this reload before the rows and the count are touched. The helper gets
    // the number of students, 0 when the list is not an array, and the table.
    if (fillAfterFirstFrame(students->is_array() ? students->size() : 0, _table))
        return;
    _table->setRows(students);
    // Counts the whole list passed to the table: 42 students give "42 Records", and a value that
    // is not an array gives "0 Records".
    _table->setCountLabel(QString::number(students->is_array() ? static_cast<int>(students->size()) : 0) +
                          QStringLiteral(" Records"));
}
