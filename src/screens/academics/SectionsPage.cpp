/*
 * Sets up the sections page on top of ClassFilteredPage: the constructor hands the base its texts,
 * state members, list source and store operations, then defines the table columns and row actions.
 * Adding and editing both go through buildSectionForm() and RecordFormDialog::openRecord(), with
 * SectionForm checking the input and making the request body. The student count read by
 * studentsAssigned() both fills a column and decides whether a section's deletion is blocked.
 */
#include "screens/academics/SectionsPage.h"

#include "core/academics/AcademicsFormBodies.h"
#include "core/json/Record.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsOps.h"
#include "providers/school_data/AcademicsStore.h"
#include "screens/academics/AcademicsScreen.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace RecordFields;
using namespace FormParts;
using RecordCells::nameCell;
using RecordCells::statusColumn;

namespace {

// Falls back to a numbered name when neither field gives a text. `row` counts from zero, so the
// third row reads "Section 3". The name column and the row actions share this, so both call a
// record the same.
QString sectionName(const Json& r, int row) {
    return fieldText(r, {"section_name", "name"}, QStringLiteral("Section ") + QString::number(row + 1));
}

struct SectionForm final : RecordFormDialog::Form {
    JsonComboBox* schoolClass = nullptr;
    JsonComboBox* status = nullptr;
    // Kept beside the controls because validate() sets its messages on the surrounding fields.
    FormField* classField = nullptr;
    FormField* nameField = nullptr;
    Json record; // the edited section; empty when adding
    // Index of the status combo when the form was built, compared in payload() to tell whether the
    // user changed it; -1 until buildSectionForm() stores it.
    int statusShown = -1;

    bool validate() const override {
        // An index of -1 means no class is selected. The empty string set below otherwise removes
        // a message from an earlier attempt.
        const bool hasClass = schoolClass->currentIndex() >= 0;
        classField->setError(hasClass ? QString() : QStringLiteral("Please select a class"));
        // checkRequired() stands before hasClass on purpose: with the operands swapped, a missing
        // class would skip the name check and only one of two errors would show.
        return checkRequired(nameField, name, QStringLiteral("Section Name is required")) && hasClass;
    }
    // "section_name", "name", "class_id", "status" (after an optional "id").
    Json payload(const Json& id) const override {
        // The fourth value is true only if the status now differs from the one first shown. Opened
        // at index 0, a switch to 1 gives true, and switching back to 0 gives false again.
        return AcademicsFormBodies::sectionBody({name->text(), schoolClass->currentValue(),
                                                 status->currentValue(),
                                                 status->currentIndex() != statusShown},
                                                record, id);
    }
};

// `record`: the edited section (an empty record when adding); `preselect`: the class chosen at
// start when adding. A stored class that the class list no longer holds is offered and kept.
SectionForm buildSectionForm(const Json& classes, const Json& record, const Json& preselect, bool isEdit) {
    // Returned by value, which is fine as the struct holds plain widget pointers; callers move it
    // into a shared_ptr for the dialog.
    SectionForm f;
    QVBoxLayout* layout = formColumn(&f.content);
    f.schoolClass =
        ClassFilteredPage::classChoice(QStringLiteral("sectionClassField"), classes, record, preselect);
    f.classField = new FormField(QStringLiteral("Class *"), f.schoolClass);
    layout->addWidget(f.classField);
    f.name =
        lineEdit(QStringLiteral("sectionNameField"), fieldText(record, {"section_name", "name"}, QString()),
                 isEdit ? QString() : QStringLiteral("e.g., A, B, Rose"));
    f.nameField = new FormField(QStringLiteral("Section Name *"), f.name);
    layout->addWidget(f.nameField);
    f.status = new JsonComboBox();
    f.status->setObjectName(QStringLiteral("sectionStatusField"));
    const QString statusText = fieldText(record, {"status"}, QString());
    // The stored value goes along with a plain label. "INACTIVE" or "inactive" gives "Inactive";
    // an empty status or any other word gives "Active".
    f.status->fillStatus(Record::value(record, "status"), statusText.toLower() == QLatin1String("inactive")
                                                              ? QStringLiteral("Inactive")
                                                              : QStringLiteral("Active"));
    layout->addWidget(new FormField(QStringLiteral("Status *"), f.status));
    f.record = isEdit ? record : Json();
    // Has to follow fillStatus(), which settles the selection; taken earlier, an untouched status
    // would count as changed.
    f.statusShown = f.status->currentIndex();
    f.error = formErrorLabel(f.content);
    layout->addWidget(f.error);
    return f;
}

} // namespace

// Reads "students_count" as a whole number: 12 gives 12, while 12.0 and a value that wholeNumber()
// cannot read give 0.
qint64 SectionsPage::studentsAssigned(const Json& record) {
    const Json& value = Record::value(record, "students_count");
    if (value.is_number_float())
        return 0; // only whole numbers count
    return wholeNumber(value).value_or(0);
}

// The two member pointers name where the search text and class filter live in the screen's state,
// so the choices are kept there and not in this page.
SectionsPage::SectionsPage(AcademicsScreen& screen)
    : ClassFilteredPage(
          screen, {QStringLiteral("sections"), QStringLiteral("Sections Management"),
                   QStringLiteral("Create and assign class sections for academic organization."),
                   QStringLiteral("Add Section"), QStringLiteral("Filter Class: "), QStringLiteral("section"),
                   [](const Json& r) -> QString {
                       // The unit separator keeps name and class apart: section "A" of class "1B"
                       // and section "A1" of class "B" would otherwise give the same text.
                       return fieldText(r, {"name", "section_name"}, QString()) + QChar(0x1f) +
                              classNameOf(r, QString());
                   },
                   &AcademicsScreenState::sectionSearch, &AcademicsScreenState::sectionClassFilter,
                   [](SchoolDataProvider& store) { return store.academics().sections(); },
                   AcademicsOps::sections(screen.store()),
                   QStringLiteral("No sections created yet. Click \"Add Section\" to get started."),
                   QStringLiteral("No sections found for the selected class.")}) {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Section Name"), 180)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              return nameCell(r, sectionName(r, at.row));
                          }));
    columns.back().kept();
    // Captures the page because class names are looked up through names() each time a cell is
    // made, rather than fixed when the columns are built.
    columns.push_back(
        AppTableColumn(QStringLiteral("Class"), 160).withCell([this](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::pill(names().className(r), QColor(AppColors::indigo100),
                                                  QColor(AppColors::indigo700), 6));
        }));
    columns.back().kept();
    columns.push_back(statusColumn(120, Qt::AlignCenter));
    columns.push_back(AppTableColumn(QStringLiteral("Students Assigned"), 140)
                          .align(Qt::AlignCenter)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              AppCellItem pill =
                                  AppCellItem::pill(QString::number(studentsAssigned(r)),
                                                    QColor(AppColors::slate100), QColor(AppColors::slate600));
                              pill.icon = QStringLiteral("people");
                              pill.tooltip = QStringLiteral("Students enrolled in active session");
                              return AppTableCell(pill);
                          }));
    RecordActions actions =
        recordActions(QStringLiteral("Edit Section"), QStringLiteral("Delete Section"), sectionName);
    // A default Blocked means nothing stands in the way, which holds for counts below 1. With 3
    // students the text is "Cannot delete: Section has 3 assigned student(s)."
    actions.blocked = [](const Json& r, int) {
        const qint64 students = studentsAssigned(r);
        if (students < 1)
            return RecordActions::Blocked{};
        return RecordActions::Blocked{QStringLiteral("Cannot delete: Section has ") +
                                          QString::number(students) + QStringLiteral(" assigned student(s)."),
                                      {}};
    };
    columns.push_back(actions.column(110, Qt::AlignRight | Qt::AlignVCenter));
    // Comes last, since it moves the finished column list into the table.
    setTable(QStringLiteral("Class Sections"), QStringLiteral("Search sections..."), std::move(columns));
}

// The null record passed to openRecord() stands for adding, while the form gets an empty object so
// that its field lookups find nothing. The class chosen in the page's filter is offered as the
// starting class.
void SectionsPage::showAddDialog() {
    RecordFormDialog::openRecord(
        this,
        {QStringLiteral("addSection"), QStringLiteral("Add Section"),
         QStringLiteral("Create a new section and assign it to a class."), QStringLiteral("grid_view"),
         QStringLiteral("Create Section")},
        setup().ops, Json(),
        std::make_shared<SectionForm>(
            buildSectionForm(*store().academics().classes(), Json::object(), classFilterValue(), false)));
}

// The same record goes to the dialog and to the form. The preselected class is null here because
// the record brings its own.
void SectionsPage::showEditDialog(const Json& record) {
    RecordFormDialog::openRecord(this,
                                 {QStringLiteral("editSection"), QStringLiteral("Edit Section"),
                                  QStringLiteral("Modify section details and class assignment."),
                                  QStringLiteral("edit"), QStringLiteral("Update Section")},
                                 setup().ops, record,
                                 std::make_shared<SectionForm>(
                                     buildSectionForm(*store().academics().classes(), record, Json(), true)));
}
