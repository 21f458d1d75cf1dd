/*
 * Shows the store's fee types in a table and opens the dialogs that add, change and remove them.
 * reload() hands the store's list to the table, while the row buttons and runAction() lead into
 * the dialogs. Adding and editing share _openForm(), which tells them apart by whether the record
 * is null, checks the name and turns the entries into a create or an update request. Edit and
 * delete carry a copy of the record and a way to read the list, and receive the position only when
 * the store call is made.
 */
#include "screens/fees/FeeTypesPage.h"

#include "core/fees/FeeTypeForm.h"
#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FeesStore.h"
#include "screens/fees/FeesScreen.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace RecordFields;
using namespace FormParts;

namespace {

// Passed on inside lambdas by edit and delete, so the list is read when they run and not when the
// dialog opened.
JsonPtr feeTypesOf(SchoolDataProvider* store) {
    return store->fees().feeTypes();
}

} // namespace

// The table cell and the row's delete button both take the name from here, so a record without a
// name is called the same in the table and in the delete question.
QString FeeTypesPage::shownName(const Json& record) {
    return fieldText(record, {"name"}, QStringLiteral("Fee Type"));
}

// The position counts from 0: without a code, position 0 gives "FEE-1" and position 4 gives
// "FEE-5". This text is only a display fallback that follows the position, so it changes when an
// earlier fee type leaves the list.
QString FeeTypesPage::accountCode(const Json& record, int position) {
    return fieldText(record, {"code"}, QStringLiteral("FEE-") + QString::number(position + 1));
}

FeeTypesPage::FeeTypesPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Fee Type Name"), 200)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(shownName(r)).bold());
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Account Code"), 140)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              AppCellItem chip =
                                  AppCellItem::pill(accountCode(r, at.sourceRow), QColor(AppColors::slate100),
                                                    QColor(AppColors::slate600), 6)
                                      .monospace()
                                      .withSize(12);
                              return AppTableCell(chip);
                          }));
    // The value may sit under either of two keys. The form has no entry for it, so "Monthly" here
    // is only what the cell shows when the record has neither.
    columns.push_back(
        AppTableColumn(QStringLiteral("Collection Frequency"), 170)
            .withCell([](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(fieldText(r, {"frequency", "freq"}, QStringLiteral("Monthly")));
            }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 120).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = fieldText(r, {"status"}, QStringLiteral("Active"));
            return AppTableCell::badge(status);
        }));
    // Each button's lambda copies the record, since the reference ends with this call while the
    // click comes later. The position is ignored on purpose: the dialogs work from the record, and
    // the position is supplied when the store is called.
    columns.push_back(RecordActions::columnOf(
        100, Qt::AlignCenter, [this](const Json& record, int) -> std::vector<AppCellItem> {
            return {AppCellItem::edit([this, record] { showEditDialog(record); },
                                      QStringLiteral("Edit Fee Type")),
                    AppCellItem::remove([this, record] { confirmDelete(record, shownName(record)); },
                                        QStringLiteral("Delete Fee Type"))};
        }));
    _table = new AppErpTable(QStringLiteral("Configured Fee Heads & Types"),
                             keepEveryColumn(std::move(columns)), this);
    _table->setObjectName(QStringLiteral("feeTypesTable"));
    _table->setSearchEnabled(false);
    setBody(_table);
}

void FeeTypesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

// The list is read once, so the rows and the count describe the same data. A list that is not an
// array counts as 0 and shows "0 Types"; the pointer itself must not be null.
void FeeTypesPage::reload() {
    const JsonPtr list = store().fees().feeTypes();
    const int count = list->is_array() ? static_cast<int>(list->size()) : 0;
    _table->setRows(list);
    _table->setCountLabel(QString::number(count) + QStringLiteral(" Types"));
}

void FeeTypesPage::runAction(FeesPages::Action action) {
    if (action == FeesPages::Action::AddFeeType)
        showAddDialog();
    else
        FeesPage::runAction(action);
}

namespace {

// The entries of one open form; content, name and error come from the base. The pointers do not
// own their widgets, so they may be used only while the dialog's content exists.
struct FeeTypeFields final : RecordFormDialog::Form {
    QLineEdit* code = nullptr;
    QLineEdit* description = nullptr;
    JsonComboBox* status = nullptr;
    FormField* nameField = nullptr;

    // An empty message means the name is valid. It is set on the field in both cases, so a
    // corrected name also replaces the error left by the previous try.
    bool validate() const override {
        const QString message = FeeTypeForm::nameError(name->text());
        nameField->setError(message);
        return message.isEmpty();
    }

    FeeTypeForm::Values values() const {
        FeeTypeForm::Values v;
        v.name = name->text();
        v.code = code->text();
        v.description = description->text();
        // The combo box holds Json, so its value need not be a string; anything else, such as
        // null, is sent as "Active", the same fallback the table shows.
        const Json chosen = status->currentValue();
        v.status = chosen.is_string() ? toQString(chosen.get<std::string>()) : QStringLiteral("Active");
        return v;
    }

    // Not used: the page builds its payloads through FeeTypeForm.
    Json payload(const Json&) const override { return FeeTypeForm::createPayload(values()); }
};

// For a new fee type the record is not read and the fields start from default values, with example
// texts as hints. An edit starts from the record and leaves the hints empty.
std::shared_ptr<FeeTypeFields> buildFields(const Json& record, bool isEdit) {
    auto f = std::make_shared<FeeTypeFields>();
    const FeeTypeForm::Values start = isEdit ? FeeTypeForm::fromRecord(record) : FeeTypeForm::Values{};
    QVBoxLayout* layout = formColumn(&f->content);
    f->name = lineEdit(QStringLiteral("feeTypeNameField"), start.name,
                       isEdit ? QString() : QStringLiteral("e.g. Lab Fee, Transport Fee"));
    f->nameField = new FormField(QStringLiteral("Fee Type Name *"), f->name);
    f->code = lineEdit(QStringLiteral("feeTypeCodeField"), start.code,
                       isEdit ? QString() : QStringLiteral("e.g. LAB-FEE"));
    f->description = lineEdit(QStringLiteral("feeTypeDescriptionField"), start.description,
                              isEdit ? QString() : QStringLiteral("e.g. Optional quarterly fee head"));
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("feeTypeStatusField"));
    // The box gets the record's own status value rather than the converted one in the start
    // values; null stands for a new fee type.
    f->status->fillStatus(isEdit ? Record::value(record, "status") : Json(), QStringLiteral("Active"));
    layout->addWidget(f->nameField);
    layout->addWidget(new FormField(QStringLiteral("Fee Code"), f->code));
    layout->addWidget(new FormField(QStringLiteral("Description"), f->description));
    layout->addWidget(new FormField(QStringLiteral("Status *"), f->status));
    // Added last so that the form's error appears below all fields; _openForm() also gives this
    // label to the dialog.
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

} // namespace

// A null record is what makes _openForm() open the add form.
AppModalDialog* FeeTypesPage::showAddDialog() {
    return _openForm(Json());
}

// Anything that is not an object becomes an empty object, which is not null, so the dialog stays
// an edit form even for a null record.
AppModalDialog* FeeTypesPage::showEditDialog(const Json& record) {
    return _openForm(record.is_object() ? record : Json::object());
}

AppModalDialog* FeeTypesPage::_openForm(const Json& record) {
    const bool isEdit = !record.is_null();
    auto fields = buildFields(record, isEdit);
    SchoolDataProvider* s = &store();
    const RecordFormDialog::Texts texts =
        isEdit ? RecordFormDialog::Texts{QStringLiteral("editFeeType"), QStringLiteral("Edit Fee Type"),
                                         QStringLiteral("Update fee head name and parameters"),
                                         QStringLiteral("edit"), QStringLiteral("Save Changes")}
               : RecordFormDialog::Texts{QStringLiteral("addFeeType"), QStringLiteral("Add Fee Type"),
                                         QStringLiteral("Create a new fee head / ledger item"),
                                         QStringLiteral("toll"), QStringLiteral("Save Fee Type")};
    // Both lambdas share ownership of the fields, which keeps the struct alive after this method
    // returns. The store is held as a plain pointer and must outlive the dialog.
    return RecordFormDialog::open(
        this, texts, fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s, record, isEdit]() -> RecordFormDialog::Action {
            // Read when the action is built, so the payload holds what the user has entered by
            // then.
            const FeeTypeForm::Values v = fields->values();
            if (!isEdit) {
                Json payload = FeeTypeForm::createPayload(v);
                return RecordFormDialog::storeAction(
                    [s, payload]() { return s->fees().createFeeType(payload); },
                    FeeTypeForm::createdText(v.name.trimmed()), FeeTypeForm::createFailed());
            }
            Json payload = FeeTypeForm::updatePayload(record, v);
            // The update callback receives the position as an argument, with the list getter and
            // the original record given beside it, so no row number from the time of opening is
            // kept.
            return RecordFormDialog::recordAction(
                [s] { return feeTypesOf(s); }, record,
                [s, payload](int position) { return s->fees().updateFeeType(position, payload); },
                FeeTypeForm::updatedText(), FeeTypeForm::updateFailed());
        });
}

// The name serves only the question and the success text; which fee type is removed depends on the
// record. The page is the dialog's context, while the outcome is reported on the whole screen.
AppModalDialog* FeeTypesPage::confirmDelete(const Json& record, const QString& name) {
    SchoolDataProvider* s = &store();
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("deleteFeeType"),
         .title = QStringLiteral("Delete Fee Type"),
         .subtitle = QStringLiteral("Remove fee type from system catalog"),
         .icon = QStringLiteral("delete_forever"),
         .question = FeeTypeForm::deleteQuestion(name),
         .confirmText = QStringLiteral("Delete Type"),
         .done = FeeTypeForm::deletedText(name),
         .failure = QStringLiteral("Failed to delete fee type"),
         .operation = RecordOps::onRecord([s] { return feeTypesOf(s); }, record,
                                          [s](int position) { return s->fees().deleteFeeType(position); })});
}
