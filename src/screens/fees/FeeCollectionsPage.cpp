/*
 * Lists fee receipts in a searchable table and lets each one be viewed, printed or voided.
 * `reload` passes the store's list to `_register`, which applies the search and gives the table
 * its records and matching rows. The search text lives in the screen's state, where the table's
 * search box, `reload` and `_applySearch` all use it. Cells, dialogs and printing each parse the
 * raw record through `FeeReceipt`, so a change in how a receipt is read reaches all of them.
 * Printing has two entrances, the row's button and the receipt dialog, and both end in
 * `printReceipt`.
 */
#include "screens/fees/FeeCollectionsPage.h"

#include "core/fees/FeeFields.h"
#include "core/fees/FeeReceipt.h"
#include "core/system/SchoolSettingsForm.h"
#include "print/DocumentPrinter.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/SystemStore.h"
#include "screens/fees/FeeCollectDialog.h"
#include "screens/fees/FeesScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QColor kBlue(AppColors::blue);
const QColor kGreen(AppColors::success);
const QColor kRed(AppColors::danger);

// A missing amount is passed on as it is, so `FeeFields::money` decides how it looks. A default
// `QColor` is invalid, which here means that the cell's standard colour is left alone.
AppTableCell moneyCell(std::optional<double> amount, const QColor& color = {}, bool bold = false) {
    AppCellItem item = AppCellItem::label(FeeFields::money(amount));
    if (color.isValid())
        item = item.withColor(color);
    return AppTableCell(bold ? item.bold() : item);
}

// Paid gives a green badge and Partial an orange one; any other status gets no tone, and an empty
// status text is replaced by the missing marker. A pending receipt keeps its status badge and gets
// a chip on a second line, so a partial payment still pending shows orange with the chip below.
AppTableCell statusCell(const FeeReceipt& receipt) {
    const std::optional<Tone> tone = receipt.status == FeeReceipt::Status::Paid ? std::optional(Tone::Green)
                                     : receipt.status == FeeReceipt::Status::Partial
                                         ? std::optional(Tone::Orange)
                                         : std::nullopt;
    const QString text = FeeReceipt::statusText(receipt.status);
    const AppCellItem badge = AppCellItem::badge(text.isEmpty() ? FeeFields::missing() : text, tone);
    if (!receipt.pending)
        return AppTableCell(badge);
    AppTableCell cell(badge);
    cell.lines.push_back({RecordCells::pendingChip()});
    return cell;
}

} // namespace

// The column callbacks receive one record and capture nothing, apart from the actions column,
// which captures the page. The table is created as the page's child, so it does not outlive the
// page those actions call.
FeeCollectionsPage::FeeCollectionsPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    _register.releaseWhileHidden(this);
    using R = FeeReceipt;
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Receipt No"), 140).withCell([](const Json& r, const AppTableRowInfo&) {
            const R receipt = R::read(r);
            return AppTableCell(AppCellItem::pill(receipt.shown(receipt.receiptNumber),
                                                  QColor(AppColors::slate100), QColor(AppColors::slate600), 6)
                                    .bold()
                                    .withSize(12));
        }));
    // `back()` means the column pushed just before, so this call has to stay directly after its
    // `push_back`; a column inserted between them would take the mark instead.
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Student"), 220).withCell([](const Json& r, const AppTableRowInfo&) {
            const R receipt = R::read(r);
            return AppTableCell::twoLine(receipt.shown(receipt.studentName),
                                         QStringLiteral("Adm No: ") + receipt.shown(receipt.admissionNumber));
        }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Class"), 120).withCell([](const Json& r, const AppTableRowInfo&) {
            const R receipt = R::read(r);
            return AppTableCell(receipt.shown(receipt.className));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Due Amount"), 110)
            .narrowHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) { return moneyCell(R::read(r).due); }));
    // Discount, Fine and Collected Date are hidden at both the narrow and the medium width, while
    // Due Amount, Balance and Mode are hidden only at the narrow one.
    columns.push_back(AppTableColumn(QStringLiteral("Discount"), 100)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return moneyCell(R::read(r).discount, kBlue);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Fine"), 90)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return moneyCell(R::read(r).fine, QColor(AppColors::amber600));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Paid Amount"), 120)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return moneyCell(R::read(r).paid, kGreen, true);
                          }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Balance"), 110)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // Red marks money still owed: a balance of 250 is red, while zero, a
                              // negative balance or a missing one keeps the normal text colour.
                              const auto balance = R::read(r).balance;
                              return moneyCell(balance,
                                               balance && *balance > 0 ? kRed : QColor(AppColors::text));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Mode"), 100)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // Upper-casing comes before `shown`, so it changes the mode itself
                              // and not the text `shown` returns.
                              const R receipt = R::read(r);
                              return AppTableCell(AppCellItem::pill(
                                  receipt.shown(receipt.paymentMode.toUpper()), QColor(AppColors::slate100),
                                  QColor(AppColors::slate600)));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            return statusCell(R::read(r));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Collected Date"), 130)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(R::read(r).collectedDate());
                          }));
    // Each action copies the record because it runs on a later click, when the reference passed in
    // may no longer be valid. The row position is ignored: it can change before the click, so the
    // actions work from the record.
    columns.push_back(RecordActions::columnOf(
        120, Qt::AlignLeft | Qt::AlignVCenter, [this](const Json& record, int) -> std::vector<AppCellItem> {
            return {
                AppCellItem::view(QStringLiteral("View Receipt"), [this, record] { showReceipt(record); }),
                AppCellItem::iconButton(
                    QStringLiteral("print"), QStringLiteral("Print Receipt"), QColor(AppColors::text),
                    [this, record] { printReceipt(record, false); }, QStringLiteral("print")),
                AppCellItem::remove([this, record] { confirmVoid(record); }, QStringLiteral("Void Receipt"))};
        }));
    _table = new AppErpTable(QStringLiteral("Fee Collection Register"), std::move(columns), this);
    _table->setObjectName(QStringLiteral("feeCollectionsTable"));
    _table->setSearchHint(QStringLiteral("Search receipt or student..."));
    // The table gets the address of the text in the screen's state, so that state must stay in
    // place while the table uses it. The callback only has to refilter.
    _table->bindSearch(&state().collectionSearch, [this] { _applySearch(); });
    setBody(_table);
}

void FeeCollectionsPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// Only an array's size counts as a number of rows; for a JSON object `size()` would count its
// keys. When `fillAfterFirstFrame` returns true, this call ends with the register and the table
// untouched.
void FeeCollectionsPage::reload() {
    const JsonPtr list = store().fees().feeCollections();
    if (fillAfterFirstFrame(list->is_array() ? list->size() : 0, _table))
        return;
    // The pointers are compared, not the contents, so an unchanged list costs nothing to check.
    // This relies on the store publishing a new list for a change and not altering the shared one
    // in place.
    if (list != _register.records())
        _register.setRecords(list);
    // The result is ignored on purpose: the records may be new even if the search is the same, so
    // the table is refreshed either way.
    _register.setSearch(state().collectionSearch);
    _table->showFiltered(_register.records(), _register.rows(), QStringLiteral(" Receipts"));
}

// Filters the records the register already holds without asking the store, and leaves the table
// alone when `setSearch` reports no change.
void FeeCollectionsPage::_applySearch() {
    if (_register.setSearch(state().collectionSearch))
        _table->showFiltered(_register.records(), _register.rows(), QStringLiteral(" Receipts"));
}

void FeeCollectionsPage::runAction(FeesPages::Action action) {
    if (action == FeesPages::Action::CollectFee)
        FeeCollectDialog::show(this, store());
    else
        FeesPage::runAction(action);
}

namespace {

// The rows come from `receiptRows`, which the receipt dialog uses too, so a row added there
// appears both on screen and on paper. The total is put first because those rows follow it in the
// document.
DocumentPrinter::Document receiptDocument(const FeeReceipt& receipt, const QString& school) {
    DocumentPrinter::Document doc{QStringLiteral("Fee Collection Receipt"), receipt.receiptSubtitle(), {}};
    doc.heading = school;
    doc.lines.push_back({QStringLiteral("Total Amount Paid:"), receipt.printedAmount()});
    for (const auto& line : receipt.receiptRows())
        doc.lines.push_back(line);
    return doc;
}

} // namespace

// `fromDialog` only chooses the wording of the closing toast; the printed document is the same
// from either entrance.
void FeeCollectionsPage::printReceipt(const Json& record, bool fromDialog) {
    const FeeReceipt receipt = FeeReceipt::read(record);
    // The page may be destroyed while printing has control, and this pointer then becomes null.
    QPointer<FeeCollectionsPage> self(this);
    // The school as its settings name it, else as the sign-in stored it.
    QString school = SchoolSettingsForm::schoolName(*store().system().settings());
    // With no stored name either, the heading is an empty string. The fallback is trimmed, so a
    // name made only of spaces also ends up empty.
    if (school.isEmpty())
        school = store().schoolName().value_or(QString()).trimmed();
    // Printing must stay on the left: the page's survival can only be tested after `print`
    // returns. A false result ends the method without a toast.
    if (!DocumentPrinter::print(this, receiptDocument(receipt, school)) || !self)
        return;
    AppToast::show(this, fromDialog ? receipt.printedText() : receipt.printText());
}

AppModalDialog* FeeCollectionsPage::showReceipt(const Json& record) {
    const FeeReceipt receipt = FeeReceipt::read(record);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("receiptContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* total = new QFrame(content);
    total->setObjectName(QStringLiteral("receiptTotal"));
    // The selector names this one frame because `QLabel` derives from `QFrame`; a bare `QFrame`
    // rule would draw the border and background around the labels inside as well.
    total->setStyleSheet(AppTheme::css(QStringLiteral(
        "QFrame#receiptTotal { background: @green50; border: 1px solid @green200; border-radius: 10px; }")));
    auto* totalRow = new QHBoxLayout(total);
    totalRow->setContentsMargins(14, 12, 14, 12);
    QLabel* totalLabel = PageParts::plainLabel(QStringLiteral("Total Amount Paid:"), 14, QFont::DemiBold,
                                               QStringLiteral("green700"));
    totalLabel->setObjectName(QStringLiteral("receiptTotalLabel"));
    totalRow->addWidget(totalLabel);
    totalRow->addStretch(1);
    QLabel* totalAmount =
        PageParts::plainLabel(receipt.receiptAmount(), 18, QFont::Bold, QStringLiteral("green700"));
    totalAmount->setObjectName(QStringLiteral("receiptTotalAmount"));
    totalRow->addWidget(totalAmount);
    layout->addWidget(total);
    int i = 0;
    // The index gives each row and its value distinct object names, such as `receiptRow0` and
    // `receiptValue0`. The row must be named before it is styled, since its style rule is built
    // from that name.
    for (const auto& [label, value] : receipt.receiptRows()) {
        auto* row = new QFrame(content);
        row->setObjectName(QStringLiteral("receiptRow%1").arg(i));
        row->setStyleSheet(
            AppTheme::css(QStringLiteral("QFrame#%1 { border: 1px solid @slate200; border-radius: 8px; }")
                              .arg(row->objectName())));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 12, 8);
        line->addWidget(PageParts::plainLabel(label, 12, QFont::Normal, QStringLiteral("textSecondary")));
        line->addStretch(1);
        QLabel* shown = PageParts::plainLabel(value, 12, QFont::Bold, QStringLiteral("text"));
        shown->setObjectName(QStringLiteral("receiptValue%1").arg(i));
        line->addWidget(shown);
        layout->addWidget(row);
        ++i;
    }
    QPointer<FeeCollectionsPage> self(this);
    AppModalDialogOptions o;
    o.context = this;
    o.title = QStringLiteral("Fee Collection Receipt");
    o.subtitle = receipt.receiptSubtitle();
    o.icon = QStringLiteral("receipt");
    o.content = content;
    o.confirmText = QStringLiteral("Print Receipt");
    o.maxWidth = 480;
    // The receipt closes before printing starts, so the print step does not run on top of it. The
    // page is held weakly because it can disappear while the dialog is open, and the record is
    // copied so that it stays available until confirmation.
    o.onConfirm = [self, record](AppModalDialog& dialog) {
        dialog.closeWith();
        if (self)
            self->printReceipt(record, true);
    };
    o.name = QStringLiteral("feeReceipt");
    return AppModalDialog::show(o);
}

// Deletion takes a position, but the operation is given the record and a way to fetch the list,
// not a position fixed when the question is asked. If a receipt at position 3 moves to 4 while the
// dialog is open, a stored 3 would name another receipt. The lambdas capture the store and not the
// page, so the store is what must outlive the operation.
AppModalDialog* FeeCollectionsPage::confirmVoid(const Json& record) {
    const FeeReceipt receipt = FeeReceipt::read(record);
    SchoolDataProvider* s = &store();
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("voidReceipt"),
         .title = QStringLiteral("Void Fee Receipt"),
         .subtitle = QStringLiteral("Cancel payment receipt and remove from collections"),
         .icon = QStringLiteral("receipt"),
         .question = receipt.voidQuestion(),
         .confirmText = QStringLiteral("Void Receipt"),
         .done = receipt.voidedText(),
         .failure = QStringLiteral("Failed to void receipt"),
         .operation =
             RecordOps::onRecord([s] { return s->fees().feeCollections(); }, record,
                                 [s](int position) { return s->fees().deleteFeeCollection(position); })});
}
