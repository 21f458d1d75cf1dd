/*
 * Shows the income and expense categories in two tables and opens the dialogs that add, edit and
 * delete them. reload() hands the store's candidates for each kind to a prepared list that marks
 * which elements belong there. _showKind() turns those marks into table rows, called both by
 * reload() and by the list's ready callback. A kind has no table until _buildTables() has run, and
 * _showKind() leaves it alone until then. Editing and deleting go by a record's server id, and
 * saves hold the store and plain values, not the page.
 */
#include "screens/fees/finance/FinanceCategoriesPage.h"

#include "core/finance/FinanceCategoryForm.h"
#include "core/finance/FinanceRecordId.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceStore.h"
#include "screens/fees/FeesScreen.h"
#include "screens/fees/finance/FinanceUi.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/LimitedTextBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/frame/PageScrollBody.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/CardRow.h"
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

namespace {

const QString kIncome = QStringLiteral("income");
const QString kExpense = QStringLiteral("expense");

Tone toneOf(const QString& type) {
    return FinanceCategoryForm::isExpense(type) ? Tone::Red : Tone::Green;
}

} // namespace

FinanceCategoriesPage::FinanceCategoriesPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    // The page shows the breadcrumb in place of a page header.
    header()->hide();
    addBreadcrumb(this, QStringLiteral("Finance Categories"),
                  [this] { this->screen().navigateTo(QStringLiteral("finance_dashboard")); });
    // Built top-down: each part is in the page before it is filled.
    _body = new PageScrollBody(QStringLiteral("financeCategoriesBody"));
    setBody(_body);
    auto* row = new CardRow(QStringLiteral("financeCategoryCards"), 24, CardRow::ownWidthAtLeast(900),
                            _body->column()->parentWidget());
    _body->column()->addWidget(row);
    _body->column()->addStretch(1);
    // The callback keeps a reference to the array element. That holds because _kinds is a member
    // array: its elements do not move and live as long as the page.
    for (Kind& kind : _kinds)
        kind.listed.setOnReady([this, &kind] { _showKind(kind); });
    // Opened in a shown window, the tables follow the page's first frame.
    buildAfterFirstFrame([this, row] { _buildTables(row); });
}

// Both tables must exist before the kinds are pointed at them. The choice goes by each kind's flag
// and not by its place in the array, so the order of _kinds does not matter here.
void FinanceCategoriesPage::_buildTables(CardRow* row) {
    _income = _buildTable(kIncome, row);
    _expense = _buildTable(kExpense, row);
    row->addCard(_income);
    row->addCard(_expense);
    for (Kind& kind : _kinds)
        kind.table = kind.expense ? _expense : _income;
}

// Null until _buildTables() has run, so callers have to allow for that. A type that isExpense()
// does not accept gets the income table.
AppErpTable* FinanceCategoriesPage::table(const QString& type) const {
    return FinanceCategoryForm::isExpense(type) ? _expense : _income;
}

AppErpTable* FinanceCategoriesPage::_buildTable(const QString& type, QWidget* parent) {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Name"), 150).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(FinanceCategoryForm::row(r).name).semiBold());
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Description"), 170).withText([](const Json& r) {
        return FinanceCategoryForm::row(r).description;
    }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json& r, const AppTableRowInfo&) {
            const FinanceCategoryForm::Row row = FinanceCategoryForm::row(r);
            return AppTableCell(StatusPill::cell(row.status, row.statusTone).withSize(11));
        }));
    // The row actions hold the page through a QPointer, so one that runs after the page is gone
    // does nothing. They capture the type and record by value and so act on the row as it was when
    // its cell was made, even if newer rows have arrived since.
    QPointer<FinanceCategoriesPage> self(this);
    columns.push_back(RecordActions::columnOf(
        100, Qt::AlignCenter, [self, type](const Json& record, int) -> std::vector<AppCellItem> {
            return {AppCellItem::edit(
                        [self, type, record] {
                            if (self)
                                self->showEditDialog(type, record);
                        },
                        QStringLiteral("Edit")),
                    AppCellItem::remove(
                        [self, type, record] {
                            if (self)
                                self->confirmDelete(type, record);
                        },
                        QStringLiteral("Delete"))};
        }));
    auto* table = new AppErpTable(FinanceCategoryForm::cardTitle(type), std::move(columns), parent);
    // The object name has to be set before the add button is made, as the button's name is built
    // from it: financeExpenseCategories gives financeExpenseCategoriesAdd.
    table->setObjectName(FinanceCategoryForm::isExpense(type) ? QStringLiteral("financeExpenseCategories")
                                                              : QStringLiteral("financeIncomeCategories"));
    table->setSearchEnabled(false);
    table->setEmptyText(FinanceCategoryForm::emptyText(type));
    QPushButton* add = button(FinanceCategoryForm::addTitle(type), QStringLiteral("add"),
                              table->objectName() + QStringLiteral("Add"), toneOf(type));
    connect(add, &QPushButton::clicked, this, [this, type] { showAddDialog(type); });
    table->setHeaderTrailing(add);
    return table;
}

void FinanceCategoriesPage::setFillHeight(bool fill) {
    _body->setFillHeight(fill);
}

// Shows at once whatever the list can give after prepare(). While new values are still being made,
// the list pointer is the one already shown and _showKind() does nothing; the ready callback calls
// it again later.
void FinanceCategoriesPage::reload() {
    for (Kind& kind : _kinds) {
        kind.listed.prepare(store().finance().categoryCandidates(kind.expense));
        _showKind(kind);
    }
}

// The test captures only the flag, not the Kind or the page, so it can run on another thread
// without touching either. It gives one char per element, where nonzero means listed.
FinanceCategoriesPage::Kind::Kind(bool isExpense)
    : expense(isExpense)
    , listed([isExpense](
                 const Json& element) -> char { return FinanceStore::isListedCategory(element, isExpense); },
             PreparedPolicy::swapWhenReady) {}

void FinanceCategoriesPage::_showKind(Kind& kind) {
    // No table yet, or the list shown already (or none made yet): nothing to change.
    if (!kind.table || kind.shown == kind.listed.list())
        return;
    // `shown` is set only here, past the check for a table, so a call that came too early leaves
    // it unchanged and a later one still fills the table. Rows are indexes into the whole list,
    // not copied records: marks of 1, 0, 1 give rows 0 and 2 and the count label 2.
    replaceTree(kind.shown, kind.listed.list());
    std::vector<int> rows;
    const std::vector<char>& listed = kind.listed.values();
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (listed[i])
            rows.push_back(static_cast<int>(i));
    // Counted before the vector is moved into setRows(), after which its size can no longer be
    // relied on.
    const int count = static_cast<int>(rows.size());
    kind.table->setRows(kind.shown, std::move(rows));
    kind.table->setCountLabel(QString::number(count));
}

// A null record is what marks an add: buildFields() and _openForm() both test for it.
AppModalDialog* FinanceCategoriesPage::showAddDialog(const QString& type) {
    return _openForm(type, Json());
}

// Returns null, after an error toast, when the record has no server id, because the update
// addresses the category by that id.
AppModalDialog* FinanceCategoriesPage::showEditDialog(const QString& type, const Json& record) {
    if (!FinanceRecordId::serverId(record)) {
        AppToast::show(this, FinanceRecordId::refusal(record), AppToast::Kind::Error);
        return nullptr;
    }
    return _openForm(type, record);
}

namespace {

// The widget pointers own nothing and are usable only while the dialog's content lives. `form`
// keeps the values the dialog started with.
struct CategoryFields final {
    FinanceCategoryForm form;
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QLineEdit* name = nullptr;
    LimitedTextBox* description = nullptr;
    JsonComboBox* status = nullptr;
    FormField* nameField = nullptr;

    // Starts from a copy of the initial form, so whatever the dialog has no widget for is carried
    // over unchanged. A status value that is not a string counts as Active.
    FinanceCategoryForm read() const {
        FinanceCategoryForm f = form;
        f.name = name->text();
        f.description = description->toPlainText();
        const Json s = status->currentValue();
        f.status = s.is_string() ? toQString(s.get<std::string>()) : QStringLiteral("Active");
        return f;
    }

    // Only the name can block saving here. The message is passed on even when empty, so that a
    // corrected name clears the error of the attempt before.
    bool validate() const {
        const QString message = read().nameError();
        nameField->setError(message);
        return message.isEmpty();
    }
};

// The result is shared because the dialog's validate and save callbacks both keep it after
// _openForm() has returned.
std::shared_ptr<CategoryFields> buildFields(const QString& type, const Json& record) {
    auto f = std::make_shared<CategoryFields>();
    f->form =
        record.is_null() ? FinanceCategoryForm::forNew(type) : FinanceCategoryForm::forEdit(type, record);
    QVBoxLayout* layout = formColumn(&f->content);
    f->name =
        lineEdit(QStringLiteral("categoryNameField"), f->form.name, FinanceCategoryForm::nameHint(type));
    f->name->setMaxLength(FinanceCategoryForm::nameMaxLength);
    f->nameField = new FormField(QStringLiteral("Name *"), f->name);
    layout->addWidget(f->nameField);
    f->description =
        new LimitedTextBox(QStringLiteral("categoryDescriptionField"), f->form.description,
                           QStringLiteral("Optional description"), FinanceCategoryForm::descriptionMaxLength);
    layout->addWidget(new FormField(QStringLiteral("Description"), f->description));
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("categoryStatusField"));
    f->status->fillStatus(Record::value(record, "status"), QStringLiteral("Active"));
    layout->addWidget(new FormField(QStringLiteral("Status"), f->status));
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

} // namespace

AppModalDialog* FinanceCategoriesPage::_openForm(const QString& type, const Json& record) {
    auto fields = buildFields(type, record);
    SchoolDataProvider* s = &store();
    const bool isEdit = !record.is_null();
    RecordFormDialog::Texts texts =
        isEdit ? RecordFormDialog::Texts{QStringLiteral("editCategory"),
                                         FinanceCategoryForm::editTitle(type),
                                         {},
                                         FinanceCategoryForm::isExpense(type) ? QStringLiteral("receipt_long")
                                                                              : QStringLiteral("sell"),
                                         QStringLiteral("Update Category")}
               : RecordFormDialog::Texts{QStringLiteral("addCategory"),
                                         FinanceCategoryForm::addTitle(type),
                                         {},
                                         FinanceCategoryForm::isExpense(type) ? QStringLiteral("receipt_long")
                                                                              : QStringLiteral("sell"),
                                         QStringLiteral("Save Category")};
    if (!isEdit)
        texts.confirmColor = StatusPill::color(toneOf(type));
    // showEditDialog() has already turned away records without an id, so the fallback 0 is not
    // expected in an edit; for an add the 0 is never used.
    const qint64 id = isEdit ? FinanceRecordId::serverId(record).value_or(0) : 0;
    return RecordFormDialog::open(
        this, texts, fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s, isEdit, id, type]() -> RecordFormDialog::Action {
            // Read when the action is asked for, not when the dialog opens, so the payload carries
            // what the user has entered by then.
            const FinanceCategoryForm form = fields->read();
            if (!isEdit) {
                const Json payload = form.createPayload();
                return RecordFormDialog::storeAction(
                    [s, payload]() { return s->finance().createFinanceCategory(payload); },
                    FinanceCategoryForm::createdText(type), FinanceCategoryForm::createFailedText());
            }
            const Json payload = form.updatePayload();
            return RecordFormDialog::storeAction(
                [s, type, id, payload]() { return s->finance().updateFinanceCategory(type, id, payload); },
                FinanceCategoryForm::updatedText(type), FinanceCategoryForm::updateFailedText());
        });
}

// The id is copied out before the question opens, so the answer applies to the record that was
// clicked even if the list reloads in the meantime. Without a server id the user gets a toast and
// the caller gets null.
AppModalDialog* FinanceCategoriesPage::confirmDelete(const QString& type, const Json& record) {
    const std::optional<qint64> id = FinanceRecordId::serverId(record);
    if (!id) {
        AppToast::show(this, FinanceRecordId::refusal(record), AppToast::Kind::Error);
        return nullptr;
    }
    SchoolDataProvider* s = &store();
    const qint64 categoryId = *id;
    return DangerConfirmation::ask({.context = this,
                                    .reportOn = &screen(),
                                    .dialogName = QStringLiteral("deleteCategory"),
                                    .title = FinanceCategoryForm::deleteTitle(type),
                                    .icon = QStringLiteral("warning"),
                                    .question = FinanceCategoryForm::deleteQuestion(record),
                                    .confirmText = QStringLiteral("Delete"),
                                    .done = FinanceCategoryForm::deletedText(type),
                                    .failure = FinanceCategoryForm::deleteFailedText(),
                                    .operation = [s, type, categoryId]() {
                                        return s->finance().deleteFinanceCategory(type, categoryId);
                                    }});
}
