/*
 * Shows the school's classes in a searchable table and opens the forms that add and edit them. The
 * store's list passes through a row filter into the table, and the cells work out their text from
 * each record as they are drawn. Adding and editing share one form; the edit dialog additionally
 * notes what the form showed at opening, so that the payload can tell changed fields from
 * untouched ones. The section and student counts appear as chips and also decide whether a class
 * may be deleted. Pressing a section chip stores the class as the sections page's filter and
 * switches to that page.
 */
#include "screens/academics/ClassesPage.h"

#include "core/academics/AcademicsFormBodies.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsOps.h"
#include "providers/school_data/AcademicsStore.h"
#include "screens/academics/AcademicsCsvActions.h"
#include "screens/academics/AcademicsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/table/AppErpTable.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

using namespace RecordFields;
using namespace FormParts;
using RecordCells::nameCell;
using RecordCells::statusColumn;

namespace {

// The form's values are read from its widgets when it is checked or sent, so the struct holds only
// pointers to them plus the opening state. The defaults of sortShown and statusShown suit adding:
// "0" differs from the empty text and a selected status differs from -1, so both count as changed.
// Editing must overwrite them after the widgets are filled.
struct ClassForm final : RecordFormDialog::Form {
    QLineEdit* code = nullptr;
    QLineEdit* sortOrder = nullptr;
    JsonComboBox* status = nullptr;
    FormField* nameField = nullptr;
    FormField* codeField = nullptr;
    FormField* sortField = nullptr;
    bool sortRequired = false;
    Json record;       // the edited class; empty when adding
    QString sortShown; // the sort order as the dialog opened
    int statusShown = -1;

    // The earlier result stands last in each && so that every check still runs and marks its own
    // field. With it first, an empty name would hide the message for an empty code.
    bool validate() const override {
        bool ok = checkRequired(nameField, name, QStringLiteral("Class Name is required"));
        ok = checkRequired(codeField, code, QStringLiteral("Class Code is required")) && ok;
        if (sortRequired)
            ok = checkRequired(sortField, sortOrder, QStringLiteral("Sort Order is required")) && ok;
        return ok;
    }

    // "name", "class_name", "class_code", "sort_order", "status" (after an optional "id").
    Json payload(const Json& id) const override {
        // The two comparisons tell classBody whether the sort order and the status differ from
        // what the dialog showed at opening. For example, an edit that opened with "5" and still
        // reads "5" passes false, while "6" passes true. The edited record goes along beside the
        // typed values.
        return AcademicsFormBodies::classBody({name->text(), code->text(), sortOrder->text(),
                                               status->currentValue(), sortOrder->text() != sortShown,
                                               status->currentIndex() != statusShown},
                                              record, id);
    }
};

// Creates the widgets from top to bottom and returns the form by value. Signal handlers here must
// capture the widgets and not f, because the form is moved into a shared pointer by the callers.
ClassForm buildClassForm(const QString& name, const QString& code, const QString& order,
                         const Json& storedStatus, const QString& shownStatus, bool withHints) {
    ClassForm f;
    QVBoxLayout* layout = formColumn(&f.content);
    f.name = lineEdit(QStringLiteral("classNameField"), name,
                      withHints ? QStringLiteral("e.g., Class I or Class XII") : QString());
    f.nameField = new FormField(QStringLiteral("Class Name *"), f.name);
    layout->addWidget(f.nameField);
    f.code = lineEdit(QStringLiteral("classCodeField"), code,
                      withHints ? QStringLiteral("e.g., C1 or C12") : QString());
    QLineEdit* codeEdit = f.code;
    // Turns the code into capitals while it is typed. textEdited fires for user input only, so the
    // setText below does not call this handler again.
    QObject::connect(codeEdit, &QLineEdit::textEdited, codeEdit, [codeEdit](const QString& text) {
        if (text != text.toUpper()) {
            // setText puts the caret at the end, so its position is saved first and restored
            // after. Otherwise a letter typed in the middle of "C12" would throw the caret behind
            // the 2.
            const int caret = codeEdit->cursorPosition();
            codeEdit->setText(text.toUpper());
            codeEdit->setCursorPosition(caret);
        }
    });
    f.codeField = new FormField(QStringLiteral("Class Code *"), f.code);
    layout->addWidget(f.codeField);
    f.sortOrder =
        lineEdit(QStringLiteral("classSortOrderField"), order, withHints ? QStringLiteral("0") : QString());
    // This only suggests a digit keyboard to input methods; it does not restrict what the field
    // accepts.
    f.sortOrder->setInputMethodHints(Qt::ImhDigitsOnly);
    f.sortField = new FormField(QStringLiteral("Sort Order"), f.sortOrder,
                                QStringLiteral("Used for sorting the class lists."));
    layout->addWidget(f.sortField);
    f.status = new JsonComboBox();
    f.status->setObjectName(QStringLiteral("classStatusField"));
    f.status->fillStatus(storedStatus, shownStatus);
    layout->addWidget(new FormField(QStringLiteral("Status *"), f.status));
    f.error = formErrorLabel(f.content);
    layout->addWidget(f.error);
    return f;
}

// A class without a name is called by its place in the table: row 0 becomes "Class 1". The name
// cell, the section tooltip and the delete label all use this, so they agree on a row.
QString displayName(const Json& r, int row) {
    return fieldText(r, {"class_name", "name"}, QStringLiteral("Class ") + QString::number(row + 1));
}

} // namespace

// A readable sections_count wins, even when it is 0; the length of the sections array counts only
// when there is none. Without either the answer is 0, which the delete check takes as having no
// sections.
qint64 ClassesPage::sectionsCount(const Json& record) {
    if (const auto n = wholeNumber(Record::value(record, "sections_count")))
        return *n;
    const Json& sections = Record::value(record, "sections");
    return sections.is_array() ? static_cast<qint64>(sections.size()) : 0;
}

// Only the stored count is used. A missing or unreadable one becomes 0 and so does not block
// deletion.
qint64 ClassesPage::studentsCount(const Json& record) {
    return wholeNumber(Record::value(record, "students_count")).value_or(0);
}

ClassesPage::ClassesPage(AcademicsScreen& screen)
    : ModulePage(screen, QStringLiteral("classes"), QStringLiteral("Classes Management"),
                 QStringLiteral("Create and organize academic classes for your school."), 12)
    , _rows([](const Json& r) -> QString {
        // The unit separator keeps name and code apart in the search text. Joined directly, "Class
        // I" and "C1" would read "Class IC1" and contain "IC1", which is in neither field.
        return fieldText(r, {"name", "class_name"}, QString()) + QChar(0x1f) +
               fieldText(r, {"class_code", "code"}, QString());
    }) {
    header()->setOnAction([this] { showAddDialog(); }, QStringLiteral("Add Class"));
    header()->setOnExport(AcademicsCsvActions::exportAction(screen, key()));
    header()->setOnImport(AcademicsCsvActions::importAction(screen, key()));
    _buildTable();
    setBody(_table);
}

void ClassesPage::_buildTable() {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Class Name"), 190)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              return nameCell(r, displayName(r, at.row));
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Class Code"), 130)
            .withCell([](const Json& r, const AppTableRowInfo& at) {
                // The fallback is numbered from 1 by table row, so the third row without a code
                // shows "CLS-3". It is for display only; the edit form opens with an empty code
                // for such a class.
                const QString code =
                    fieldText(r, {"class_code", "code"}, QStringLiteral("CLS-") + QString::number(at.row + 1))
                        .toUpper();
                AppCellItem chip =
                    AppCellItem::pill(code, QColor(AppColors::slate100), QColor(AppColors::slate600), 6);
                chip.mono = true;
                return AppTableCell(chip);
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Sort Order"), 100)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              // Without a stored order the cell shows the row number, whereas the
                              // edit form starts at "0" for the same record.
                              return AppTableCell(
                                  fieldText(r, {"sort_order", "numeric_order"}, QString::number(at.row + 1)));
                          }));
    columns.push_back(statusColumn(120, Qt::AlignCenter));
    columns.push_back(AppTableColumn(QStringLiteral("Sections"), 110)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .withCell([this](const Json& r, const AppTableRowInfo& at) {
                              AppCellItem chip =
                                  AppCellItem::pill(QString::number(sectionsCount(r)),
                                                    QColor(AppColors::sky100), QColor(AppColors::sky700), 6);
                              chip.icon = QStringLiteral("grid_view");
                              chip.tooltip = QStringLiteral("View sections in ") + displayName(r, at.row);
                              chip.id = QStringLiteral("viewSections");
                              // The id is copied out because the press comes later than the
                              // drawing of the cell, when the record reference may no longer be
                              // valid.
                              const Json id = idOrNull(r);
                              AcademicsScreen* owner = &screen();
                              chip.onPressed = [owner, id] {
                                  // The filter is stored before the switch, so that the sections
                                  // page finds it in the state when it is shown.
                                  owner->state().sectionClassFilter = id;
                                  owner->showSubpage(QStringLiteral("sections"));
                              };
                              return AppTableCell(chip);
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Students"), 110)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              AppCellItem chip = AppCellItem::pill(QString::number(studentsCount(r)),
                                                                   QColor(AppColors::slate100),
                                                                   QColor(AppColors::slate600), 6);
                              chip.icon = QStringLiteral("people");
                              chip.tooltip = QStringLiteral("Students enrolled in active session");
                              return AppTableCell(chip);
                          }));
    RecordActions actions;
    actions.edit = [this](const Json& r) { showEditDialog(r); };
    actions.editTip = QStringLiteral("Edit Class");
    actions.screen = &screen();
    actions.ops = AcademicsOps::classes(store());
    actions.deleteTip = QStringLiteral("Delete Class");
    actions.deleteLabel = [](const Json& r, int row) -> QString {
        return QStringLiteral("Class \"") + displayName(r, row) + QStringLiteral("\"");
    };
    actions.confirmMessage =
        QStringLiteral("Are you sure you want to delete this class? This action cannot be undone.");
    // An empty Blocked leaves the delete button usable; a tip explains why it is not. With 2
    // sections and 30 students the tip reads "Cannot delete: Class has 2 section(s) and 30
    // student(s)."; with students alone the first part and the "and" drop out.
    actions.blocked = [](const Json& r, int) {
        const qint64 sections = sectionsCount(r);
        const qint64 students = studentsCount(r);
        if (sections <= 0 && students <= 0)
            return RecordActions::Blocked{};
        QString tip = QStringLiteral("Cannot delete: Class has ");
        if (sections > 0)
            tip += QString::number(sections) + QStringLiteral(" section(s)");
        if (sections > 0 && students > 0)
            tip += QStringLiteral(" and ");
        if (students > 0)
            tip += QString::number(students) + QStringLiteral(" student(s)");
        tip += u'.';
        return RecordActions::Blocked{tip, {}};
    };
    // The column is made only after all the actions are set, and goes last so that it stands at
    // the right end of the table.
    columns.push_back(actions.column(110, Qt::AlignRight | Qt::AlignVCenter));
    _table = new AppErpTable(QStringLiteral("Classes Management"), std::move(columns));
    _table->setObjectName(QStringLiteral("classesTable"));
    _table->setEmptyText(QStringLiteral("No records found"));
    _table->setSearchHint(QStringLiteral("Search classes..."));
    // The table is given the address of the state's search text, and reload reads that same text
    // to choose the rows.
    _table->bindSearch(&state().classSearch, [this] { reload(); });
}

void ClassesPage::setFillHeight(bool fill) {
    _table->setFillHeight(fill);
}

void ClassesPage::reload() {
    _rows.prepare(store().academics().classes());
    // The rows are positions in the list that prepare has just taken in, so both must come from
    // _rows and not from a fresh read of the store.
    _table->showFiltered(_rows.list(), _rows.rows(state().classSearch), QStringLiteral(" Total"));
}

// The null record makes this an add. The form's own record, sortShown and statusShown keep their
// defaults, and sortRequired stays false, so the sort order may be left empty here.
void ClassesPage::showAddDialog() {
    RecordFormDialog::openRecord(this,
                                 {QStringLiteral("addClass"), QStringLiteral("Add Class"),
                                  QStringLiteral("Create and organize academic classes for your school."),
                                  QStringLiteral("class"), QStringLiteral("Create Class")},
                                 AcademicsOps::classes(store()), Json(),
                                 std::make_shared<ClassForm>(buildClassForm(
                                     {}, {}, QStringLiteral("0"), Json(), QStringLiteral("Active"), true)));
}

void ClassesPage::showEditDialog(const Json& record) {
    // The status is compared without regard to case: "INACTIVE" preselects "Inactive", and
    // anything else, including a missing status, "Active". The stored value is handed over as
    // well, unchanged.
    const QString statusText = fieldText(record, {"status"}, QString());
    auto form = std::make_shared<ClassForm>(
        buildClassForm(fieldText(record, {"class_name", "name"}, QString()),
                       fieldText(record, {"class_code", "code"}, QString()),
                       fieldText(record, {"sort_order", "numeric_order"}, QStringLiteral("0")),
                       Record::value(record, "status"),
                       statusText.toLower() == QLatin1String("inactive") ? QStringLiteral("Inactive")
                                                                         : QStringLiteral("Active"),
                       false));
    form->sortRequired = true;
    form->record = record;
    // Read back from the filled widgets and not from the record, so that defaults count as
    // unchanged. A class without a sort order opens with "0", and leaving that "0" alone is not an
    // edit.
    form->sortShown = form->sortOrder->text();
    form->statusShown = form->status->currentIndex();
    // The form must be complete by now, since the dialog takes a share of it and uses it on
    // confirm.
    RecordFormDialog::openRecord(this,
                                 {QStringLiteral("editClass"), QStringLiteral("Edit Class"),
                                  QStringLiteral("Update academic class attributes"), QStringLiteral("edit"),
                                  QStringLiteral("Update Class")},
                                 AcademicsOps::classes(store()), record, form);
}
