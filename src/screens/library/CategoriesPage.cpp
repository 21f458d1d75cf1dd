/*
 * Shows the library's categories as a searchable table and runs the dialogs that add, edit and
 * delete them. The constructor wires the header, columns and search box; reload() then takes the
 * store's category list, filters it by the search text held in the shared state and hands the
 * matching rows to the table. Adding and editing share one form, and whether the record passed in
 * is a JSON object decides which of the two it is. Saves and deletes go through the store, and
 * edits and deletes address a category by its position in the list, which is supplied when the
 * operation runs.
 */
#include "screens/library/CategoriesPage.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/library/LibraryFormBodies.h"
#include "core/library/LibraryRecords.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/LibraryStore.h"
#include "screens/library/LibraryCsv.h"
#include "screens/library/LibraryScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/DangerConfirmation.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/StatusPill.h"
#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace RecordFields;
using namespace FormParts;
namespace LR = LibraryRecords;

namespace {

// The widgets and starting values of one open dialog. The dialog's callbacks hold it through a
// shared pointer, so they can still read the fields after buildForm() has returned.
struct CategoryForm final : RecordFormDialog::Form {
    QPlainTextEdit* description = nullptr;
    JsonComboBox* status = nullptr;
    FormField* nameField = nullptr;
    // The record being edited, or null when adding; payload() passes it on together with the new
    // field values.
    Json record;
    // The status index right after the drop-down was filled, kept so that payload() can tell
    // whether the user's choice differs from it.
    int statusShown = -1;

    bool validate() const override {
        return checkRequired(nameField, name, QStringLiteral("Category Name is required"));
    }

    // "name", "description", "status" (after "id" when editing).
    Json payload(const Json& id) const override {
        // The last value is a changed flag, not a status. If the form opened on index 0 and the
        // user leaves it at 1, the flag is true; going back to 0 before saving makes it false
        // again.
        return LibraryFormBodies::category({name->text(), description->toPlainText(), status->currentValue(),
                                            status->currentIndex() != statusShown},
                                           record, id);
    }
};

// Builds the fields for both modes. An empty object still counts as editing, since only the JSON
// type is tested, while null gives the add form with its example placeholders.
std::shared_ptr<CategoryForm> buildForm(const Json& record) {
    auto f = std::make_shared<CategoryForm>();
    const bool isEdit = record.is_object();
    f->record = isEdit ? record : Json();
    QVBoxLayout* layout = formColumn(&f->content);
    f->name = lineEdit(QStringLiteral("categoryNameField"),
                       isEdit ? fieldText(record, {"name"}, QString()) : QString(),
                       isEdit ? QString() : QStringLiteral("e.g. Computer Science"));
    f->nameField = new FormField(QStringLiteral("Name *"), f->name);
    layout->addWidget(f->nameField);
    f->description = new QPlainTextEdit(isEdit ? fieldText(record, {"description"}, QString()) : QString());
    f->description->setObjectName(QStringLiteral("categoryDescriptionField"));
    if (!isEdit)
        f->description->setPlaceholderText(QStringLiteral("e.g. Programming, algorithms, and networking"));
    f->description->setFixedHeight(80);
    f->description->setStyleSheet(FormField::controlStyle());
    layout->addWidget(new FormField(QStringLiteral("Description"), f->description));
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("categoryStatusField"));
    const QString statusText = fieldText(record, {"status"}, QString());
    // The raw status goes in beside a normalised label. The comparison ignores case, so "INACTIVE"
    // gives Inactive, while any other text gives Active. When adding, the raw value is null.
    f->status->fillStatus(isEdit ? Record::value(record, "status") : Json(),
                          statusText.toLower() == QLatin1String("inactive") ? QStringLiteral("Inactive")
                                                                            : QStringLiteral("Active"));
    // Must come after fillStatus(), so that the index recorded is the one the user first sees.
    // Taken earlier, an untouched drop-down could count as changed.
    f->statusShown = f->status->currentIndex();
    layout->addWidget(new FormField(QStringLiteral("Status *"), f->status));
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

} // namespace

CategoriesPage::CategoriesPage(LibraryScreen& screen)
    : LibraryPage(screen, QStringLiteral("categories"), QStringLiteral("Library Categories"),
                  QStringLiteral("Classify books by genre, subject, curriculum and department."), 12)
    , _rows(&LR::categorySearchKey) {
    SchoolDataProvider* s = &store();
    // The list is fetched when the export runs, not when the page is built, and it is the store's
    // whole list: the search text does not narrow the export.
    header()->setOnExport(
        [this, s] { LibraryCsv::exportCategories(this, *s->library().libraryCategories()); });
    header()->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add Category"));

    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Name"), 220).withCell([](const Json& r, const AppTableRowInfo&) {
            std::vector<AppCellItem> items{AppCellItem::label(fieldText(r, {"name"}, QString())).bold()};
            // At most one marker follows the name. The sample test comes first, so a sample row
            // that is also pending shows only the Sample pill.
            if (LR::isSample(r))
                items.push_back(AppCellItem::pill(QStringLiteral("Sample"), QColor(AppColors::amber100),
                                                  QColor(AppColors::amber800), 6)
                                    .withSize(11)
                                    .withTooltip(LibraryStore::librarySampleText));
            else if (isPending(r))
                items.push_back(RecordCells::pendingChip());
            return AppTableCell::row(items);
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Description"), 340)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              const QString d = fieldText(r, {"description"}, QString());
                              // Trimming only decides whether the text is blank: "   " shows as
                              // N/A, but a description with stray spaces around it is shown as
                              // stored.
                              return AppTableCell(d.trimmed().isEmpty() ? QStringLiteral("N/A") : d);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Books Count"), 130)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::pill(QString::number(LR::booksCount(r)),
                                                                    QColor(AppColors::sky100),
                                                                    QColor(AppColors::sky600)));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = fieldText(r, {"status"}, QStringLiteral("Active"));
            // The match is exact and case-sensitive: "Active" is green and any other text is grey.
            return AppTableCell(
                StatusPill::cell(status, status == QLatin1String("Active") ? Tone::Green : Tone::Grey));
        }));
    columns.push_back(RecordActions::columnOf(
        90, Qt::AlignCenter, [this](const Json& record, int) -> std::vector<AppCellItem> {
            std::vector<AppCellItem> items{AppCellItem::edit([this, record] { showEditDialog(record); },
                                                             QStringLiteral("Edit Category"))};
            // A category can be deleted only while its book count is below 1. With a count of 0
            // the row gets the working delete button; with 1 or more it gets a pale one that just
            // explains the refusal.
            if (LR::booksCount(record) < 1) {
                items.push_back(AppCellItem::remove([this, record] { confirmDelete(record); },
                                                    QStringLiteral("Delete Category")));
            } else {
                // The guarded pointer turns null when the page is destroyed, so a late click does
                // nothing instead of using a dead widget.
                QPointer<CategoriesPage> self(this);
                items.push_back(AppCellItem::iconButton(
                    QStringLiteral("delete"), QStringLiteral("Cannot delete category with associated books"),
                    QColor(AppColors::slate300),
                    [self] {
                        if (self)
                            AppToast::show(self,
                                           QStringLiteral("Cannot delete category with associated books."),
                                           AppToast::Kind::Info);
                    },
                    QStringLiteral("deleteBlocked")));
            }
            return items;
        }));
    // The columns are moved out here, so each one must be added before this line.
    _table = new AppErpTable(QStringLiteral("Library Categories"), keepEveryColumn(std::move(columns)));
    _table->setObjectName(QStringLiteral("categoriesTable"));
    _table->setEmptyText(QStringLiteral("No categories found."));
    _table->setSearchHint(QStringLiteral("Search categories..."));
    // The table receives the address of the search text, not a copy, so that string must stay
    // alive while the table is bound to it. reload() reads the same string.
    _table->bindSearch(&state().categorySearch, [this] { reload(); });
    setBody(_table);
}

void CategoriesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void CategoriesPage::reload() {
    // Prepare the filter with the current list first; the list and rows passed to the table below
    // both come from it.
    _rows.prepare(store().library().libraryCategories());
    _table->showFiltered(_rows.list(), _rows.rows(state().categorySearch), QStringLiteral(" Categories"));
}

AppModalDialog* CategoriesPage::showAddDialog() {
    return _openForm(Json());
}

AppModalDialog* CategoriesPage::showEditDialog(const Json& record) {
    // A record that is not an object becomes an empty one, because _openForm() would otherwise
    // take it for a new category and create instead of update.
    return _openForm(record.is_object() ? record : Json::object());
}

AppModalDialog* CategoriesPage::_openForm(const Json& record) {
    const bool isEdit = record.is_object();
    auto form = buildForm(record);
    SchoolDataProvider* s = &store();
    const RecordFormDialog::Texts texts =
        isEdit ? RecordFormDialog::Texts{QStringLiteral("editCategory"), QStringLiteral("Edit Category"),
                                         QStringLiteral("Update library category information"),
                                         QStringLiteral("edit_note"), QStringLiteral("Update Category")}
               : RecordFormDialog::Texts{QStringLiteral("addCategory"), QStringLiteral("Add Category"),
                                         QStringLiteral("Create new book classification category"),
                                         QStringLiteral("category"), QStringLiteral("Save Category")};
    // Both callbacks capture the form by shared pointer: the first validates it, the second reads
    // the fields and returns the store operation to run.
    return RecordFormDialog::open(
        this, texts, form->content, form->error, [form] { return form->validate(); },
        [form, s, record, isEdit]() -> RecordFormDialog::Action {
            // The trimmed name is used only in the success messages; the payload takes the field's
            // text as typed.
            const QString name = form->name->text().trimmed();
            if (!isEdit) {
                // The payload is built now and copied into the operation, so later changes to the
                // fields cannot alter what is sent.
                const Json payload = form->payload(Json());
                return RecordFormDialog::storeAction(
                    [s, payload] { return s->library().createCategory(payload); },
                    QStringLiteral("Category \"") + name + QStringLiteral("\" created successfully."),
                    QStringLiteral("Failed to create category."));
            }
            const Json payload = form->payload(idOrNull(record));
            // updateCategory() needs a position, so the list getter and the record are passed
            // along and the position arrives as an argument. None is stored when the dialog opens,
            // as the list may change while it is up.
            return RecordFormDialog::recordAction(
                [s] { return s->library().libraryCategories(); }, record,
                [s, payload](int position) { return s->library().updateCategory(position, payload); },
                QStringLiteral("Category \"") + name + QStringLiteral("\" updated successfully."),
                QStringLiteral("Failed to update category."));
        });
}

AppModalDialog* CategoriesPage::confirmDelete(const Json& record) {
    SchoolDataProvider* s = &store();
    const QString name = fieldText(record, {"name"}, QString());
    // Designated initialisers must keep the order in which the struct declares its members, so put
    // any new entry in its declared place.
    return DangerConfirmation::ask(
        {.context = this,
         .reportOn = &screen(),
         .dialogName = QStringLiteral("deleteCategory"),
         .title = QStringLiteral("Delete Category"),
         .subtitle = QStringLiteral("Remove category from library classifications"),
         .icon = QStringLiteral("delete_forever"),
         .question = QStringLiteral("Are you sure you want to delete \"") + name + QStringLiteral("\"?"),
         .confirmText = QStringLiteral("Confirm Delete"),
         .done = QStringLiteral("Category \"") + name + QStringLiteral("\" removed."),
         .failure = QStringLiteral("Cannot delete category."),
         .operation =
             RecordOps::onRecord([s] { return s->library().libraryCategories(); }, record,
                                 [s](int position) { return s->library().deleteCategory(position); })});
}
