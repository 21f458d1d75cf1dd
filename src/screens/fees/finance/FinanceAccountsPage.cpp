/*
 * Lists the school's bank accounts and opens one form for both adding and editing them. The table
 * is built after the first frame, so _table can still be null when the frame calls in;
 * setFillHeight and reload check for that. Add and Edit both end in _openForm, where a null record
 * means a new account. buildFields makes the inputs, and the dialog's callbacks share them to
 * validate, read the form and start the store's create or update.
 */
#include "screens/fees/finance/FinanceAccountsPage.h"

#include "core/finance/BankAccountForm.h"
#include "core/finance/BankAccountRow.h"
#include "core/finance/FinanceCsvExport.h"
#include "core/finance/FinanceRecordId.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceStore.h"
#include "screens/fees/FeesCsvActions.h"
#include "screens/fees/FeesScreen.h"
#include "screens/fees/finance/FinanceUi.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/MoneyField.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

using namespace FinanceUi;
using namespace FormParts;

FinanceAccountsPage::FinanceAccountsPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    // The constructor's parameter screen hides the method of the same name, so the callback has to
    // write this->screen() to reach the method.
    addBreadcrumb(this, QStringLiteral("Bank Accounts"),
                  [this] { this->screen().navigateTo(QStringLiteral("finance_dashboard")); });
    // The name comes from the button's label in the dispatch row, as FeesPage composes it. The
    // base constructor has already run, so the header buttons exist by now.
    restyleButton(this, QStringLiteral("feesButton_AddBankAccount"), QStringLiteral("add"), Tone::Indigo);
    // Opened in a shown window, the table follows the page's first frame.
    buildAfterFirstFrame([this] { _buildTable(); });
}

// Sets _table, which stays null until this has run.
void FinanceAccountsPage::_buildTable() {
    // Adapts a function that takes a BankAccountRow to the table's callback signature. Columns
    // wrapped in it receive the parsed account and needn't know the JSON. The function is captured
    // by value because the callback is kept by the column.
    const auto cell = [](auto field) {
        return [field](const Json& r, const AppTableRowInfo&) {
            return field(BankAccountRow::forAccountsPage(r));
        };
    };
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("#"), 50).withCell([](const Json&, const AppTableRowInfo& at) {
            // Row positions start at 0, so the first row shows 1. The number belongs to the
            // position, not to the account.
            return AppTableCell(QString::number(at.row + 1));
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Account Holder"), 200).withCell(cell([](const BankAccountRow& a) {
            return AppTableCell(AppCellItem::label(a.holder).bold());
        })));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Account Number"), 150).withCell(cell([](const BankAccountRow& a) {
            return AppTableCell(
                AppCellItem::pill(a.number, QColor(AppColors::slate100), QColor(AppColors::slate600), 6)
                    .monospace()
                    .withSize(12));
        })));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Bank Name"), 160).withCell(cell([](const BankAccountRow& a) {
            return AppTableCell(a.bank);
        })));
    columns.push_back(
        AppTableColumn(QStringLiteral("Branch"), 140).withCell(cell([](const BankAccountRow& a) {
            return AppTableCell(a.branch);
        })));
    columns.push_back(
        AppTableColumn(QStringLiteral("IFSC Code"), 130).withCell(cell([](const BankAccountRow& a) {
            return AppTableCell(AppCellItem::label(a.ifsc).monospace());
        })));
    columns.push_back(
        AppTableColumn(QStringLiteral("Current Balance (₹)"), 170).withCell(cell([](const BankAccountRow& a) {
            // The tone comes from the parsed row, so the page itself has no rule about which
            // balances get which colour.
            return AppTableCell(
                AppCellItem::label(a.balanceText).bold().withColor(StatusPill::color(a.balanceTone)));
        })));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell(cell([](const BankAccountRow& a) {
            return AppTableCell(StatusPill::cell(a.status, a.statusTone).withSize(11));
        })));
    // Edit callbacks hold this guarded pointer and their own copy of the record. A callback that
    // runs after the page is gone does nothing.
    QPointer<FinanceAccountsPage> self(this);
    columns.push_back(RecordActions::columnOf(100, Qt::AlignCenter,
                                              [self](const Json& record, int) -> std::vector<AppCellItem> {
                                                  return {AppCellItem::edit(
                                                      [self, record] {
                                                          if (self)
                                                              self->showEditDialog(record);
                                                      },
                                                      QStringLiteral("Edit"))};
                                              }));
    _table = new AppErpTable(QStringLiteral("All Bank Accounts"), std::move(columns), this);
    _table->setObjectName(QStringLiteral("financeAccountsTable"));
    _table->setSearchEnabled(false);
    _table->setEmptyText(QStringLiteral("No bank accounts added yet."));
    setBody(_table);
}

void FinanceAccountsPage::setFillHeight(bool fill) {
    // The height can be set before the table exists; such a call has no effect.
    if (_table)
        _table->setFillHeight(fill);
}

void FinanceAccountsPage::reload() {
    // A reload that comes before _buildTable has nothing to fill and ends here.
    if (!_table)
        return;
    const JsonPtr list = store().finance().financeAccounts();
    _table->setRows(list);
    // A null list or one that is not an array gives "0 Accounts".
    _table->setCountLabel(QString::number(list && list->is_array() ? list->size() : 0) +
                          QStringLiteral(" Accounts"));
}

// Handles the two actions that need this page and passes the others to the base, which sends them
// to the screen. Without that last branch, the page's other header actions would do nothing.
void FinanceAccountsPage::runAction(FeesPages::Action action) {
    using A = FeesPages::Action;
    if (action == A::AddBankAccount) {
        showAddDialog();
    } else if (action == A::ExportBankAccounts) {
        // Made from the store's list at the moment of the press, not from the table's rows. The
        // result goes to a preview along with its count and texts.
        const FeesCsvExport::Export e = FinanceCsvExport::bankAccounts(*store().finance().financeAccounts());
        FeesCsvActions::showPreview(this, e.count, e.csv, e.label, e.summary, e.title);
    } else {
        FeesPage::runAction(action);
    }
}

AppModalDialog* FinanceAccountsPage::showAddDialog() {
    // A default Json is null, which buildFields takes as the sign of a new account.
    return _openForm(Json());
}

AppModalDialog* FinanceAccountsPage::showEditDialog(const Json& record) {
    // An update is addressed by the server's id, so a record without one is refused with a toast.
    // Callers must expect nullptr in that case.
    if (!FinanceRecordId::serverId(record)) {
        AppToast::show(this, FinanceRecordId::refusal(record), AppToast::Kind::Error);
        return nullptr;
    }
    return _openForm(record);
}

namespace {

// The form's inputs, gathered so that the dialog's callbacks can share them. The pointers don't
// own the widgets. number, numberField, opening and openingField stay null in edit mode, and code
// that uses them has to check first.
struct AccountFields final {
    bool isEdit = false;
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* holder = nullptr;
    QLineEdit* number = nullptr;
    QLineEdit* bank = nullptr;
    QLineEdit* branch = nullptr;
    QLineEdit* ifsc = nullptr;
    QLineEdit* opening = nullptr;
    JsonComboBox* status = nullptr;
    FormField* holderField = nullptr;
    FormField* numberField = nullptr;
    FormField* bankField = nullptr;
    FormField* branchField = nullptr;
    FormField* ifscField = nullptr;
    FormField* openingField = nullptr;

    // Collects the current input without judging it. In edit mode the account number and opening
    // balance keep the defaults of BankAccountForm, as they have no inputs to read.
    BankAccountForm read() const {
        BankAccountForm f;
        f.holder = holder->text();
        f.bank = bank->text();
        f.branch = branch->text();
        f.ifsc = ifsc->text();
        if (number)
            f.number = number->text();
        if (opening)
            f.openingBalance = opening->text();
        // A selection that holds no string value is read as "Active".
        const Json s = status->currentValue();
        f.status = s.is_string() ? toQString(s.get<std::string>()) : QStringLiteral("Active");
        return f;
    }

    // Applies the rules for a new or an existing account and gives each checked field its message.
    // Empty messages are passed on as well, so the fields reflect this run and not an earlier one.
    bool validate() const {
        const BankAccountForm f = read();
        const BankAccountForm::Errors e = isEdit ? f.validateEdit() : f.validateNew();
        holderField->setError(e.holder);
        bankField->setError(e.bank);
        branchField->setError(e.branch);
        ifscField->setError(e.ifsc);
        if (numberField)
            numberField->setError(e.number);
        if (openingField)
            openingField->setError(e.openingBalance);
        // The extra money check runs only for a new account whose opening balance passed the
        // form's own rules. In edit mode there is no such field, so this is true. When the balance
        // already has an error, this is also true and checkMoney is skipped, leaving the refusal
        // to e.ok().
        const bool money =
            !openingField || !e.openingBalance.isEmpty() || FormParts::checkMoney(openingField, opening);
        return e.ok() && money;
    }
};

// Creates the inputs in the order they appear and fills them from the record or from a new form's
// defaults. The shared pointer lets the dialog's callbacks keep the set after _openForm returns.
std::shared_ptr<AccountFields> buildFields(const Json& record) {
    auto f = std::make_shared<AccountFields>();
    f->isEdit = !record.is_null();
    const BankAccountForm start = f->isEdit ? BankAccountForm::forEdit(record) : BankAccountForm::forNew();
    // Example texts appear only for a new account; in edit mode the placeholder is empty. It
    // captures by reference, so it must not be kept beyond this function.
    const auto hint = [&](const char* text) { return f->isEdit ? QString() : QString::fromUtf8(text); };
    QVBoxLayout* layout = formColumn(&f->content);
    f->holder = lineEdit(QStringLiteral("accountHolderField"), start.holder,
                         hint("e.g. Quenlow Public School Primary A/c"));
    f->holderField = new FormField(QStringLiteral("Account Holder Name *"), f->holder);
    layout->addWidget(f->holderField);
    // The number can be entered only when the account is created. In edit mode the pointers stay
    // null, which read and validate rely on.
    if (!f->isEdit) {
        f->number = lineEdit(QStringLiteral("accountNumberField"), start.number, hint("e.g. 109283746501"));
        f->numberField = new FormField(QStringLiteral("Account Number *"), f->number);
        layout->addWidget(f->numberField);
    }
    f->bank = lineEdit(QStringLiteral("accountBankField"), start.bank, hint("e.g. State Bank of India"));
    f->bankField = new FormField(QStringLiteral("Bank Name *"), f->bank);
    layout->addWidget(f->bankField);
    f->branch = lineEdit(QStringLiteral("accountBranchField"), start.branch, hint("e.g. Main Branch"));
    f->branchField = new FormField(QStringLiteral("Branch Name *"), f->branch);
    layout->addWidget(f->branchField);
    f->ifsc = lineEdit(QStringLiteral("accountIfscField"), start.ifsc, hint("e.g. SBIN0001234"));
    // A hint for input methods such as on-screen keyboards. It doesn't convert or reject text, so
    // read may still return lower-case letters.
    f->ifsc->setInputMethodHints(Qt::ImhUppercaseOnly);
    f->ifscField = new FormField(QStringLiteral("IFSC Code *"), f->ifsc);
    layout->addWidget(f->ifscField);
    // Like the account number, the opening balance is asked for only at creation.
    if (!f->isEdit) {
        f->opening =
            lineEdit(QStringLiteral("accountOpeningField"), start.openingBalance, QStringLiteral("0.00"));
        f->opening->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        f->openingField = new FormField(QStringLiteral("Opening Balance (₹) *"), f->opening);
        layout->addWidget(f->openingField);
    }
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("accountStatusField"));
    // Runs in both modes; for a new account the record is null. The "Active" given here is the
    // same value read falls back to, so change the two together.
    f->status->fillStatus(Record::value(record, "status"), QStringLiteral("Active"));
    layout->addWidget(new FormField(QStringLiteral("Status *"), f->status));
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

} // namespace

AppModalDialog* FinanceAccountsPage::_openForm(const Json& record) {
    auto fields = buildFields(record);
    // The submit callbacks use the store through this pointer and don't capture the page.
    SchoolDataProvider* s = &store();
    const bool isEdit = fields->isEdit;
    const RecordFormDialog::Texts texts = isEdit
                                              ? RecordFormDialog::Texts{QStringLiteral("editBankAccount"),
                                                                        QStringLiteral("Edit Bank Account"),
                                                                        {},
                                                                        QStringLiteral("edit"),
                                                                        QStringLiteral("Update Account")}
                                              : RecordFormDialog::Texts{QStringLiteral("addBankAccount"),
                                                                        QStringLiteral("Add Bank Account"),
                                                                        {},
                                                                        QStringLiteral("account_balance"),
                                                                        QStringLiteral("Add Bank Account")};
    // showEditDialog has already refused records without a server id, so an edit opened through it
    // has a real id here. The 0 belongs to the create path, which doesn't use it.
    const qint64 id = isEdit ? FinanceRecordId::serverId(record).value_or(0) : 0;
    // The dialog gets two callbacks: one to validate the inputs and one to make the store action.
    // Both hold the shared fields, which keeps the struct alive as long as either callback exists.
    return RecordFormDialog::open(
        this, texts, fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s, isEdit, id]() -> RecordFormDialog::Action {
            // Read when the action is made, so the payload carries what the user has entered and
            // not the values the form opened with.
            const BankAccountForm form = fields->read();
            if (!isEdit) {
                // Built now and copied into the inner callback, so later changes to the inputs
                // don't alter the request that callback starts.
                const Json payload = form.createPayload();
                return RecordFormDialog::storeAction(
                    [s, payload]() { return s->finance().createBankAccount(payload); },
                    BankAccountForm::createdText(), BankAccountForm::createFailedText());
            }
            // Made by a separate method from the create payload, since the form has no number or
            // opening balance input in this mode. The account is identified by the id captured
            // when the form was opened.
            const Json payload = form.updatePayload();
            return RecordFormDialog::storeAction(
                [s, id, payload]() { return s->finance().updateBankAccount(id, payload); },
                BankAccountForm::updatedText(), BankAccountForm::updateFailedText());
        });
}
