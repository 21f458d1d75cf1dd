/*
 * Shows subjects as a table, edits them in an add or edit form and presents one in a read-only
 * details dialog, working on JSON records whose fields may sit under more than one key. The
 * constructor hands ClassFilteredPage the texts, data source and operations, then installs the
 * columns. A row's view action resolves the class and teacher names and passes them to
 * showViewDialog, whose confirm button leads on to showEditDialog. Both form dialogs go through
 * buildSubjectForm, which fills the widgets and then notes what they show, so that payload can
 * tell which fields were changed.
 */
#include "screens/academics/SubjectsPage.h"

#include "core/academics/AcademicsFormBodies.h"
#include "core/json/Record.h"
#include "core/utils/ValueReader.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsOps.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/StaffStore.h"
#include "screens/academics/AcademicsScreen.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/RecordActionsColumn.h"
#include "widgets/table/RecordCells.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace RecordFields;
using namespace FormParts;
using RecordCells::nameCell;
using RecordCells::statusCell;
using RecordCells::statusColumn;

namespace {

// A record without a name is called by its position, counted from 1: row 0 reads "Subject 1". The
// table and the row actions share this function, so both use the same text.
QString subjectName(const Json& r, int row) {
    return fieldText(r, {"subject_name", "name"}, QStringLiteral("Subject ") + QString::number(row + 1));
}

// Leaves the fallback to the caller: full marks use 100.0 and passing marks 33.0 when no number
// comes back.
std::optional<double> readNumber(const QString& text) {
    return AcademicsFormBodies::number(text);
}

// A marks field's check: the form's own `message` for a text without a digit, the reader's reason
// for a number it refuses ("1e3", "12,50"); "" when read.
QString unreadMarks(const ValueReader::Reading<double>& value, const QString& text, const QString& message) {
    if (value.ok())
        return {};
    // QChar::isDigit accepts decimal digits of every script, so a refused text in other numerals
    // also gets the reader's reason rather than `message`.
    const bool hasDigit = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    return hasDigit ? value.problem : message;
}

// Holds the form's widgets together with a snapshot of what they showed at the start. The members
// are plain pointers, so returning or moving the struct leaves them aimed at the same widgets.
// `name`, `content` and `error` come from the base Form.
struct SubjectForm final : RecordFormDialog::Form {
    JsonComboBox* schoolClass = nullptr;
    JsonComboBox* type = nullptr;
    JsonComboBox* format = nullptr;
    QLineEdit* code = nullptr;
    QLineEdit* fullMarks = nullptr;
    QLineEdit* passingMarks = nullptr;
    JsonComboBox* teacher = nullptr;
    JsonComboBox* status = nullptr;
    FormField* classField = nullptr;
    FormField* codeField = nullptr;
    FormField* nameField = nullptr;
    FormField* fullField = nullptr;
    FormField* passField = nullptr;
    // Adding and editing word this error differently, and validate does not know the mode, so
    // buildSubjectForm stores the text here.
    QString codeMessage;
    Json record;       // the edited subject; empty when adding
    QString fullShown; // the marks as the dialog opened
    QString passShown;
    // Indexes of the choices shown at the start. They must be read after each drop-down is filled;
    // with -1 left in place, payload would take an untouched choice for a changed one.
    int typeShown = -1;
    int formatShown = -1;
    int teacherShown = -1;
    int statusShown = -1;

    // Runs every check instead of stopping at the first failure, so the user sees all the errors
    // at once. It can be const because it changes only the widgets behind the pointers.
    bool validate() const override {
        bool ok = true;
        // An empty message is passed on too, which clears the error left by an earlier attempt.
        // setError stands before the && so that it still runs once `ok` is false.
        const auto check = [&](FormField* field, const QString& message) {
            field->setError(message);
            ok = ok && message.isEmpty();
        };
        // An index below 0 means that no class is chosen; this is the one drop-down that is
        // checked.
        check(classField, schoolClass->currentIndex() >= 0 ? QString() : QStringLiteral("Class is required"));
        check(codeField, code->text().trimmed().isEmpty() ? codeMessage : QString());
        check(nameField,
              name->text().trimmed().isEmpty() ? QStringLiteral("Subject Name is required") : QString());
        check(fullField, SubjectsPage::fullMarksError(fullMarks->text()));
        // Depends on both marks fields, so lowering the full marks to 30 makes an untouched 33
        // fail here.
        check(passField, SubjectsPage::passingMarksError(passingMarks->text(), fullMarks->text()));
        return ok;
    }

    // The ten keys of a subject, after an optional "id".
    Json payload(const Json& id) const override {
        // Texts go in as typed. validate trims only for its own emptiness test, so " MATH " still
        // has its blanks when it reaches subjectBody.
        AcademicsFormBodies::SubjectValues v;
        v.name = name->text();
        v.code = code->text();
        v.classId = schoolClass->currentValue();
        v.type = type->currentValue();
        v.format = format->currentValue();
        v.fullMarks = fullMarks->text();
        v.passingMarks = passingMarks->text();
        v.staffId = teacher->currentValue();
        v.status = status->currentValue();
        // Each flag compares the widget with its snapshot, not with a history of edits: a choice
        // changed and then changed back counts as untouched. Name, code and class have no flag.
        // When adding, the snapshot is the default, so a type left on Major is reported as
        // untouched.
        v.typeTouched = type->currentIndex() != typeShown;
        v.formatTouched = format->currentIndex() != formatShown;
        // Marks are compared as text, not as numbers, so changing "100" to "100.0" counts as
        // touched.
        v.fullMarksTouched = fullMarks->text() != fullShown;
        v.passingMarksTouched = passingMarks->text() != passShown;
        v.staffTouched = teacher->currentIndex() != teacherShown;
        v.statusTouched = status->currentIndex() != statusShown;
        return AcademicsFormBodies::subjectBody(v, record, id);
    }
};

// Labels one entry of the teacher drop-down. Nameless members share the label "Teacher" and differ
// only by the id behind the choice.
QString staffLabel(const Json& member) {
    return fieldText(member, {"name", "first_name"}, QStringLiteral("Teacher"));
}

} // namespace

// Tests in the order empty, unreadable, out of range, so each text gets one message. "abc" and "0"
// both give "Must be > 0", while "12,50" gives the reader's own reason. There is no upper limit.
QString SubjectsPage::fullMarksError(const QString& text) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Marks required");
    const ValueReader::Reading<double> value = ValueReader::decimal(text);
    if (!value.ok())
        return unreadMarks(value, text, QStringLiteral("Must be > 0"));
    // The value may be dereferenced only because the failed reading has already returned above.
    if (*value.value <= 0)
        return QStringLiteral("Must be > 0");
    return {};
}

// Both ends of the range are accepted: 0 passes, and so does a value equal to the full marks.
// Against "100", "100" is accepted and "101" gives "Cannot exceed Full Marks".
QString SubjectsPage::passingMarksError(const QString& text, const QString& fullMarksText) {
    if (text.trimmed().isEmpty())
        return QStringLiteral("Passing required");
    const ValueReader::Reading<double> value = ValueReader::decimal(text);
    if (!value.ok())
        return unreadMarks(value, text, QStringLiteral("Must be >= 0"));
    if (*value.value < 0)
        return QStringLiteral("Must be >= 0");
    // When the full marks give no number, the limit is 100, so this field can still be judged
    // while the other one shows its own error. With "120" here and "abc" there, both fields are
    // marked.
    if (*value.value > readNumber(fullMarksText).value_or(100.0))
        return QStringLiteral("Cannot exceed Full Marks");
    return {};
}

// Collects the name carried by the record itself and leaves the rest of the search to RecordNames.
QString SubjectsPage::teacherName(const Json& subject, const RecordNames& names) {
    const Json& teacher = Record::value(subject, "teacher");
    std::optional<QString> carried;
    // Once the teacher record has a name that is not null, "teacher_name" is no longer consulted.
    // `carried` stays unset, rather than empty, when neither source gives a name, and names.name
    // receives that difference.
    if (teacher.is_object() && !Record::value(teacher, "name").is_null())
        carried = fieldText(teacher, {"name"}, {});
    else if (const QString named = fieldText(subject, {"teacher_name"}, {}); !named.isEmpty())
        carried = named;
    return names.name(RecordNames::Kind::staff, subject, carried, QStringLiteral("Not Assigned"));
}

// A count that is missing or cannot be read as a whole number becomes 0. The delete action relies
// on this result, so such a subject is treated as having no students.
qint64 SubjectsPage::studentsEnrolled(const Json& subject) {
    return wholeNumber(Record::value(subject, {"students_count", "students_enrolled"})).value_or(0);
}

// Compares exactly, including case: "Major" gets the solid star pill, while "major" falls through
// to the neutral one without an icon. An unknown type still shows its own text. The table and the
// details dialog share this, so they look alike.
AppCellItem SubjectsPage::typeBadge(const QString& type) {
    AppCellItem pill;
    if (type == QLatin1String("Major")) {
        pill = StatusPill::solidCell(type, Tone::Indigo);
        pill.icon = QStringLiteral("star");
    } else if (type == QLatin1String("Minor")) {
        pill = StatusPill::cell(type, Tone::Sky);
        pill.icon = QStringLiteral("bookmark");
    } else if (type == QLatin1String("Optional")) {
        pill = StatusPill::cell(type, Tone::Amber);
        pill.icon = QStringLiteral("check_circle");
    } else {
        pill = StatusPill::cell(type, Tone::Neutral);
    }
    return pill;
}

// Follows the same rule as typeBadge for the three formats. The texts compared here are the values
// the form's format drop-down sends, so a new format needs an entry in both places.
AppCellItem SubjectsPage::formatBadge(const QString& format) {
    AppCellItem pill;
    if (format == QLatin1String("Theory")) {
        pill = StatusPill::softCell(format, Tone::DarkSlate);
        pill.icon = QStringLiteral("description");
    } else if (format == QLatin1String("Practical")) {
        pill = StatusPill::cell(format, Tone::Green);
        pill.icon = QStringLiteral("science");
    } else if (format == QLatin1String("Both")) {
        pill = StatusPill::cell(format, Tone::Purple);
        pill.icon = QStringLiteral("layers");
    } else {
        pill = StatusPill::cell(format, Tone::Neutral);
    }
    return pill;
}

// The two member pointers tie this page to its own search text and class filter in the screen's
// state. screen.store() is called while the base is being initialised, so the screen must already
// be able to give its store.
SubjectsPage::SubjectsPage(AcademicsScreen& screen)
    : ClassFilteredPage(
          screen,
          {QStringLiteral("subjects"), QStringLiteral("Subjects Management"),
           QStringLiteral("Define academic subjects, classify subject types (Major, Minor, Optional), "
                          "configure formats (Theory, Practical, Both), assign teachers, and manage marks "
                          "limits."),
           QStringLiteral("Add Subject"), QString(), QStringLiteral("subject"),
           [](const Json& r) -> QString {
               // The unit separator 0x1f keeps the two parts apart, so a text matched against the
               // result cannot run from the end of the name into the code: name "Art" with code
               // "S1" does not contain "ArtS1".
               return fieldText(r, {"subject_name", "name"}, QString()) + QChar(0x1f) +
                      fieldText(r, {"subject_code", "code"}, QString());
           },
           &AcademicsScreenState::subjectSearch, &AcademicsScreenState::subjectClassFilter,
           [](SchoolDataProvider& store) { return store.academics().subjects(); },
           AcademicsOps::subjects(screen.store()), QStringLiteral("No subjects created yet."),
           QStringLiteral("No subjects found for the selected class.")}) {
    // Called in the body because _columns uses members of the base, which has to be constructed
    // first.
    setTable(QStringLiteral("Subjects Catalog"), QStringLiteral("Search subjects or codes..."), _columns());
}

// Columns that resolve names capture `this`, so they must not be used after the page is gone; the
// other cells work from the record alone. The fallbacks "Major", "Theory", "100" and "33" appear
// again in the form and in the details dialog, and have to be changed together.
std::vector<AppTableColumn> SubjectsPage::_columns() {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(QStringLiteral("Subject Name"), 170)
                          .withCell([](const Json& r, const AppTableRowInfo& at) {
                              return nameCell(r, subjectName(r, at.row));
                          }));
    // back() is the column just added, so this line must directly follow its push_back.
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Code"), 95).withCell([](const Json& r, const AppTableRowInfo& at) {
            AppCellItem chip = AppCellItem::pill(
                fieldText(r, {"subject_code", "code"}, QStringLiteral("SUB-") + QString::number(at.row + 1))
                    .toUpper(),
                QColor(AppColors::slate100), QColor(AppColors::slate600), 6);
            chip.mono = true;
            return AppTableCell(chip);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Class"), 110).withCell([this](const Json& r, const AppTableRowInfo&) {
            // names() is called each time the cell is made, not when the columns are built, so the
            // text follows the names known at that moment.
            return AppTableCell(AppCellItem::pill(names().className(r), QColor(AppColors::indigo100),
                                                  QColor(AppColors::indigo700), 6));
        }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Type"), 110)
            .narrowHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                // A subject without a type reads "Major" here, and the form opens on the same
                // choice.
                return AppTableCell(typeBadge(fieldText(r, {"type", "category"}, QStringLiteral("Major"))));
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Format"), 105)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(formatBadge(
                                  fieldText(r, {"format", "subject_format"}, QStringLiteral("Theory"))));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Full Marks"), 95)
            .narrowHidden()
            .mediumHidden()
            .withCell([](const Json& r, const AppTableRowInfo&) {
                return AppTableCell(
                    AppCellItem::label(fieldText(r, {"full_marks"}, QStringLiteral("100"))).bold());
            }));
    columns.push_back(AppTableColumn(QStringLiteral("Passing Marks"), 105)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(fieldText(r, {"passing_marks"}, QStringLiteral("33")))
                                      .bold()
                                      .withColor(QColor(AppColors::slate500)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Teacher In Charge"), 160)
                          .narrowHidden()
                          .withCell([this](const Json& r, const AppTableRowInfo&) {
                              // teacherName returns plain text, so a placeholder can be told from
                              // a real name only by comparing. The literal must stay equal to the
                              // fallback in teacherName, or an unassigned subject would get an
                              // avatar.
                              const QString name = teacherName(r, names());
                              if (name == QLatin1String("Not Assigned") || name == RecordNames::missing)
                                  return AppTableCell(
                                      AppCellItem::label(name).withColor(QColor(AppColors::slate400)));
                              // The avatar takes the first two characters of the whole name, not
                              // the initials: "Maria Lopez" gives "MA".
                              return AppTableCell(AppCellItem::label(name))
                                  .withLeading(AppCellItem::avatar(name.left(2).toUpper()));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Students Enrolled"), 130)
                          .narrowHidden()
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              // Shows the record's own text rather than the number from
                              // studentsEnrolled, so a count that cannot be parsed is not turned
                              // into 0 here.
                              AppCellItem pill = AppCellItem::pill(
                                  fieldText(r, {"students_count", "students_enrolled"}, QStringLiteral("0")),
                                  QColor(AppColors::slate100), QColor(AppColors::slate600));
                              pill.icon = QStringLiteral("people");
                              return AppTableCell(pill);
                          }));
    columns.push_back(statusColumn(100, Qt::AlignLeft | Qt::AlignVCenter));
    RecordActions actions =
        recordActions(QStringLiteral("Edit Subject"), QStringLiteral("Delete Subject"), subjectName);
    // Names are looked up when the action runs and handed over as finished texts, so the dialog
    // needs no RecordNames of its own.
    actions.view = [this](const Json& r) {
        showViewDialog(r, names().className(r), teacherName(r, names()));
    };
    actions.viewTip = QStringLiteral("View Subject Details");
    actions.viewColor = QColor(AppColors::success);
    // An empty Blocked means there is no objection to deleting. The decision uses the parsed count
    // and the message uses the stored text: a count of 3 gives "Cannot delete: Subject has 3
    // enrolled student(s)."
    actions.blocked = [](const Json& r, int) {
        if (studentsEnrolled(r) <= 0)
            return RecordActions::Blocked{};
        return RecordActions::Blocked{
            QStringLiteral("Cannot delete: Subject has ") +
                fieldText(r, {"students_count", "students_enrolled"}, QStringLiteral("0")) +
                QStringLiteral(" enrolled student(s)."),
            {}};
    };
    // Comes last because `actions` must have its view action, tip, colour and block rule before
    // the column is made from it.
    columns.push_back(actions.column(125));
    return columns;
}

namespace {

// Serves both dialogs. Adding passes an empty object and the filtered class; editing passes the
// stored record and no preselected class. `isEdit` chooses wording, starting texts and
// placeholders, while the drop-downs read `record` in both cases and fall back to their defaults
// when it is empty. Each snapshot is taken after its widget is filled.
SubjectForm buildSubjectForm(QWidget* context, const Json& classes, const Json& staff, const Json& record,
                             const Json& preselectClass, bool isEdit) {
    SubjectForm f;
    f.codeMessage = isEdit ? QStringLiteral("Code is required") : QStringLiteral("Code required");
    // formColumn sets f.content through the pointer, so this call must come before anything that
    // uses f.content.
    QVBoxLayout* layout = formColumn(&f.content);

    // Stored values the drop-downs do not offer are kept (see fillChoices).
    f.schoolClass =
        ClassFilteredPage::classChoice(QStringLiteral("subjectClassField"), classes, record, preselectClass);
    f.classField = new FormField(QStringLiteral("Class *"), f.schoolClass);

    f.type = new JsonComboBox();
    f.type->setObjectName(QStringLiteral("subjectTypeField"));
    // The label differs from the value sent: "Major (Core)" stands for "Major", which is the text
    // typeBadge compares with. The last argument is the choice for a record without a type.
    f.type->fill({{QStringLiteral("Major (Core)"), Json("Major")},
                  {QStringLiteral("Minor (Subsidiary)"), Json("Minor")},
                  {QStringLiteral("Optional (Elective)"), Json("Optional")}},
                 Record::value(record, {"type", "category"}), Json("Major"));
    f.format = new JsonComboBox();
    f.format->setObjectName(QStringLiteral("subjectFormatField"));
    // "Both (Theory + Lab)" likewise sends plain "Both", as formatBadge expects.
    f.format->fill({{QStringLiteral("Theory"), Json("Theory")},
                    {QStringLiteral("Practical"), Json("Practical")},
                    {QStringLiteral("Both (Theory + Lab)"), Json("Both")}},
                   Record::value(record, {"format", "subject_format"}), Json("Theory"));

    // When adding, the field starts empty with an example as its placeholder; when editing, it
    // starts with the stored code and has no placeholder.
    f.code = lineEdit(QStringLiteral("subjectCodeField"),
                      isEdit ? fieldText(record, {"subject_code", "code"}, {}) : QString(),
                      isEdit ? QString() : QStringLiteral("e.g. MATH101"));
    f.codeField = new FormField(QStringLiteral("Subject Code *"), f.code);
    f.name = lineEdit(QStringLiteral("subjectNameField"),
                      isEdit ? fieldText(record, {"subject_name", "name"}, {}) : QString(),
                      isEdit ? QString() : QStringLiteral("e.g., Mathematics"));
    f.nameField = new FormField(QStringLiteral("Subject Name *"), f.name);
    // When adding, 100 is real text and not just a placeholder, so the field passes validate
    // without being touched. When editing a record without full marks, 100 is shown as well, but
    // the untouched flag tells subjectBody that nobody typed it.
    f.fullMarks =
        lineEdit(QStringLiteral("subjectFullMarksField"),
                 isEdit ? fieldText(record, {"full_marks"}, QStringLiteral("100")) : QStringLiteral("100"),
                 isEdit ? QString() : QStringLiteral("100"));
    f.fullField = new FormField(QStringLiteral("Full Marks *"), f.fullMarks);
    // Works like the full marks, with 33 as the starting value, which fits under the default limit
    // of 100.
    f.passingMarks =
        lineEdit(QStringLiteral("subjectPassingMarksField"),
                 isEdit ? fieldText(record, {"passing_marks"}, QStringLiteral("33")) : QStringLiteral("33"),
                 isEdit ? QString() : QStringLiteral("33"));
    f.passField = new FormField(QStringLiteral("Passing Marks *"), f.passingMarks);
    // Adding keeps a null value here rather than the empty object passed in as `record`.
    f.record = isEdit ? record : Json();
    // Read back from the widgets and not from the record, so defaults and any change a widget
    // makes to its text do not count as edits.
    f.fullShown = f.fullMarks->text();
    f.passShown = f.passingMarks->text();
    f.typeShown = f.type->currentIndex();
    f.formatShown = f.format->currentIndex();

    f.teacher = new JsonComboBox();
    f.teacher->setObjectName(QStringLiteral("subjectTeacherField"));
    // The first choice carries a null id, which lets the user take the teacher off a subject.
    std::vector<Choice> teachers{{QStringLiteral("Not Assigned"), Json()}};
    for (const Json& member : staff)
        if (member.is_object())
            teachers.push_back({staffLabel(member), idOrNull(member)});
    // When adding, the record is an empty object, so there is no stored id and the null default
    // leads to "Not Assigned".
    const Json& storedStaff = Record::value(record, "staff_id");
    // The last argument labels a stored teacher who is no longer in the list. A subject with
    // staff_id 7 and no teacher_name shows "Staff 7 (not in staff list)"; with a name, the name
    // takes the place of "Staff 7".
    f.teacher->fill(teachers, storedStaff, Json(),
                    fieldText(record, {"teacher_name"}, QStringLiteral("Staff ") + Record::id(storedStaff)) +
                        QStringLiteral(" (not in staff list)"));

    f.status = new JsonComboBox();
    f.status->setObjectName(QStringLiteral("subjectStatusField"));
    // The comparison ignores case, so "INACTIVE" gives "Inactive". Any other text, and a missing
    // status, gives "Active".
    const QString statusText = fieldText(record, {"status"}, QString());
    f.status->fillStatus(Record::value(record, "status"), statusText.toLower() == QLatin1String("inactive")
                                                              ? QStringLiteral("Inactive")
                                                              : QStringLiteral("Active"));

    // These two are taken here and not with the other snapshots because their drop-downs have only
    // now been filled.
    f.teacherShown = f.teacher->currentIndex();
    f.statusShown = f.status->currentIndex();
    layout->addWidget(
        responsiveFields(context, {f.classField, new FormField(QStringLiteral("Type *"), f.type)}));
    layout->addWidget(
        responsiveFields(context, {new FormField(QStringLiteral("Format *"), f.format), f.codeField}));
    layout->addWidget(f.nameField);
    layout->addWidget(responsiveFields(context, {f.fullField, f.passField}));
    layout->addWidget(new FormField(QStringLiteral("Teacher In Charge"), f.teacher));
    layout->addWidget(new FormField(QStringLiteral("Status *"), f.status));
    // Created after the fields and added last, so a message for the whole form appears below them.
    f.error = formErrorLabel(f.content);
    layout->addWidget(f.error);
    return f;
}

} // namespace

// The null record passed to openRecord goes with adding. Both lists are dereferenced here, so the
// store must return pointers that are not null. The class in the page's filter is preselected, so
// a subject added while viewing one class starts in that class.
void SubjectsPage::showAddDialog() {
    RecordFormDialog::openRecord(
        this,
        {QStringLiteral("addSubject"), QStringLiteral("Add Subject"),
         QStringLiteral("Define academic subject and assign to class (website parity)"),
         QStringLiteral("menu_book"), QStringLiteral("Create Subject")},
        setup().ops, Json(),
        std::make_shared<SubjectForm>(buildSubjectForm(this, *store().academics().classes(),
                                                       *store().staff().staff(), Json::object(),
                                                       classFilterValue(), false)));
}

// Reached from the details dialog as well as through the override. No class is preselected,
// because the record brings its own.
void SubjectsPage::showEditDialog(const Json& record) {
    RecordFormDialog::openRecord(
        this,
        {QStringLiteral("editSubject"), QStringLiteral("Edit Subject"),
         QStringLiteral("Modify subject details and class assignment (website parity)"),
         QStringLiteral("edit"), QStringLiteral("Update Subject")},
        setup().ops, record,
        std::make_shared<SubjectForm>(buildSubjectForm(this, *store().academics().classes(),
                                                       *store().staff().staff(), record, Json(), true)));
}

QString SubjectsPage::passingThreshold(const QString& fullMarks, const QString& passingMarks) {
    const double full = readNumber(fullMarks).value_or(100.0);
    // Keeps the division below from running with zero and avoids a negative share.
    if (full <= 0)
        return QStringLiteral("0");
    const double passing = readNumber(passingMarks).value_or(33.0);
    // Adding 0.5 before floor rounds halves up: 5 of 40 is 12.5 and gives "13", while 25 of 75 is
    // 33.33 and gives "33". The result is not capped, so 60 of 50 gives "120".
    return QString::number(static_cast<qint64>(std::floor(passing / full * 100.0 + 0.5)));
}

namespace {

// A rounded pill showing a badge or chip of the table as a label.
QLabel* pillLabel(const AppCellItem& item, QWidget* parent, const QString& objectName = {}) {
    auto* label = new QLabel(item.text, parent);
    label->setObjectName(objectName);
    // Record values end up in this label. Without plain text, QLabel would guess the format and
    // could render a name such as "<b>A</b>" as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = AppTheme::font(12, QFont::DemiBold);
    if (item.mono)
        font.setFamily(QStringLiteral("monospace"));
    label->setFont(font);
    // HexArgb keeps the alpha channel, so translucent pill colours survive the way through the
    // style sheet. An item without a text colour of its own gets slate700.
    label->setStyleSheet(AppTheme::css(
        QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 3px 10px;")
            .arg(item.background.name(QColor::HexArgb),
                 (item.color.isValid() ? item.color : QColor(AppColors::slate700)).name(QColor::HexArgb))));
    // Maximum stops the pill from growing beyond its text when the layout has room to spare.
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

// One detail tile: an icon, a caption and a value widget.
QFrame* buildMetaItem(const QString& icon, const QString& caption, QWidget* value,
                      const QString& objectName) {
    // Made without a parent; the tile gets one when its grid is added to the dialog's layout.
    auto* tile = new QFrame();
    tile->setObjectName(objectName);
    // The selector names this one frame because QLabel is itself a QFrame: a bare "QFrame" rule
    // would draw the background and border around the labels inside as well. The object name must
    // therefore be usable as a style sheet id.
    tile->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#%1 { background: @slate50; border: 1px solid @slate200; "
                                     "border-radius: 10px; }")
                          .arg(objectName)));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* glyph = new QLabel(tile);
    glyph->setFont(AppIcons::font(18));
    glyph->setText(AppIcons::glyph(icon));
    glyph->setStyleSheet(AppTheme::css(QStringLiteral("color: @indigo500;")));
    row->addWidget(glyph, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(4);
    lines->addWidget(
        PageParts::wrappedLabel(caption.toUpper(), 10.5, QFont::Bold, QStringLiteral("slate500")));
    // `lines` is not yet part of the tile's layout, so adding the widget to it would not set a
    // parent at this point. The callers pass pills without one.
    value->setParent(tile);
    lines->addWidget(value, 0, Qt::AlignLeft);
    row->addLayout(lines, 1);
    return tile;
}

} // namespace

// Lays out header, tiles and footer in one content widget and hands it to a modal dialog. The
// class and teacher texts arrive already resolved, while the other values are read from the record
// with the table's fallbacks, apart from name and code.
void SubjectsPage::showViewDialog(const Json& record, const QString& classText, const QString& teacherText) {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    // Header card: name, code and class chips, status pill.
    auto* head = new QFrame(content);
    head->setObjectName(QStringLiteral("viewSubjectHeader"));
    head->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#viewSubjectHeader { background: @indigo50; border: 1px solid "
                                     "@indigo200; border-radius: 12px; }")));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(14, 12, 14, 12);
    auto* headText = new QVBoxLayout();
    headText->setSpacing(6);
    headText->addWidget(
        PageParts::wrappedLabel(fieldText(record, {"subject_name", "name"}, QStringLiteral("Subject")), 17,
                                QFont::Bold, QStringLiteral("slate800"), QStringLiteral("viewSubjectName")));
    auto* chips = new QHBoxLayout();
    chips->setSpacing(6);
    AppCellItem code =
        AppCellItem::pill(fieldText(record, {"subject_code", "code"}, QStringLiteral("N/A")).toUpper(),
                          QColor(AppColors::slate100), QColor(AppColors::slate600));
    code.mono = true;
    chips->addWidget(pillLabel(code, head, QStringLiteral("viewSubjectCode")));
    chips->addWidget(
        pillLabel(AppCellItem::pill(classText, QColor(AppColors::indigo100), QColor(AppColors::indigo700)),
                  head, QStringLiteral("viewSubjectClass")));
    chips->addStretch(1);
    headText->addLayout(chips);
    headRow->addLayout(headText, 1);
    // A record without a status is shown as "Active"; the colour follows from the text chosen
    // here, not from the raw field.
    const QString status = fieldText(record, {"status"}, QStringLiteral("Active"));
    headRow->addWidget(pillLabel(StatusPill::cell(status, isActiveStatus(status) ? Tone::Green : Tone::Amber),
                                 head, QStringLiteral("viewSubjectStatus")),
                       0, Qt::AlignTop);
    layout->addWidget(head);

    // Six detail tiles, two per line when there is room.
    const QString full = fieldText(record, {"full_marks"}, QStringLiteral("100"));
    const QString passing = fieldText(record, {"passing_marks"}, QStringLiteral("33"));
    // Must match the fallback text of teacherName; it decides between bold dark and plain grey.
    const bool assigned = teacherText != QLatin1String("Not Assigned");
    const qint64 students = studentsEnrolled(record);
    // The order in this list is the order on screen, since the loop below derives each position
    // from the index.
    const QList<QFrame*> tiles{
        buildMetaItem(
            QStringLiteral("category"), QStringLiteral("Subject Type"),
            pillLabel(typeBadge(fieldText(record, {"type", "category"}, QStringLiteral("Major"))), nullptr),
            QStringLiteral("viewSubjectType")),
        buildMetaItem(
            QStringLiteral("description"), QStringLiteral("Subject Format"),
            pillLabel(formatBadge(fieldText(record, {"format", "subject_format"}, QStringLiteral("Theory"))),
                      nullptr),
            QStringLiteral("viewSubjectFormat")),
        buildMetaItem(QStringLiteral("grade"), QStringLiteral("Full Marks"),
                      PageParts::wrappedLabel(full, 14, QFont::Bold, QStringLiteral("slate800")),
                      QStringLiteral("viewSubjectFull")),
        buildMetaItem(QStringLiteral("rule"), QStringLiteral("Passing Marks & Threshold"),
                      PageParts::wrappedLabel(passing + QStringLiteral(" (") +
                                                  passingThreshold(full, passing) + QStringLiteral("%)"),
                                              14, QFont::Bold, QStringLiteral("slate800"),
                                              QStringLiteral("viewSubjectPassingValue")),
                      QStringLiteral("viewSubjectPassing")),
        buildMetaItem(
            QStringLiteral("person"), QStringLiteral("Teacher In Charge"),
            PageParts::wrappedLabel(teacherText, 14, assigned ? QFont::Bold : QFont::Normal,
                                    assigned ? QStringLiteral("slate800") : QStringLiteral("slate400")),
            QStringLiteral("viewSubjectTeacher")),
        buildMetaItem(QStringLiteral("people"), QStringLiteral("Students Enrolled"),
                      PageParts::wrappedLabel(QString::number(students) + QStringLiteral(" student(s)"), 14,
                                              QFont::Bold, QStringLiteral("slate800")),
                      QStringLiteral("viewSubjectStudents")),
    };
    auto* grid = new QGridLayout();
    grid->setSpacing(10);
    // Measured once, when the dialog is opened, so resizing the window later does not rearrange
    // the tiles. A budget of 540 leaves 492 and gives two per line; a budget of 400 leaves 352 and
    // gives one.
    const double width = AppModalDialog::widthBudgetFor(window()->width(), 540) - 48;
    const int perLine = width > 380 ? 2 : 1;
    // With two per line, tile 3 goes to row 1, column 1; with one per line it goes to row 3,
    // column 0.
    for (int i = 0; i < tiles.size(); ++i)
        grid->addWidget(tiles[i], i / perLine, i % perLine);
    layout->addLayout(grid);

    // Footer strip.
    auto* footer = new QHBoxLayout();
    footer->addWidget(PageParts::wrappedLabel(QStringLiteral("MorveskERP Academic Module"), 11, QFont::Normal,
                                              QStringLiteral("slate400"),
                                              QStringLiteral("viewSubjectFooter")));
    footer->addStretch(1);
    // The shield and the texts beside it are constant and do not depend on the record.
    auto* shield = new QLabel(content);
    shield->setFont(AppIcons::font(14));
    shield->setText(AppIcons::glyph(QStringLiteral("verified_user")));
    shield->setStyleSheet(AppTheme::css(QStringLiteral("color: @green600;")));
    footer->addWidget(shield);
    footer->addWidget(PageParts::wrappedLabel(QStringLiteral("Verified Schema"), 11, QFont::DemiBold,
                                              QStringLiteral("green600")));
    layout->addLayout(footer);

    AppModalDialogOptions options;
    options.context = this;
    options.title = QStringLiteral("Subject Details");
    options.subtitle = QStringLiteral("Detailed view of academic subject configuration (website parity)");
    options.icon = QStringLiteral("menu_book");
    options.content = content;
    options.confirmText = QStringLiteral("Edit This Subject");
    options.cancelText = QStringLiteral("Close");
    // The dialog's callback may run after the page has been destroyed; QPointer then turns null,
    // whereas a captured `this` would dangle.
    QPointer<SubjectsPage> self(this);
    // The record is captured by value because the reference passed in may be gone by the time the
    // button is pressed. The details close first, so the edit form does not open on top of them.
    options.onConfirm = [self, record](AppModalDialog& dialog) {
        dialog.closeWith();
        if (self)
            self->showEditDialog(record);
    };
    options.name = QStringLiteral("viewSubject");
    AppModalDialog::show(options);
}
