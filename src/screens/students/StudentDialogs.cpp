/*
 * Builds the dialogs that admit, edit and show a student and that show or collect the student's
 * fee. Admission and edit share StudentFormView, which creates the controls, reads them back as
 * StudentForm::Values and puts the check messages beside the fields. RecordFormDialog gets the
 * content, a check and a function that makes the action to run; the request body is built from the
 * controls inside that function, so it holds what was entered at that time. The profile and the
 * fee summary are plain AppModalDialogs over the record passed in and need no store. Objects the
 * callbacks need after the opening function has returned are held by shared pointer or copied.
 */
#include "screens/students/StudentDialogs.h"

#include "core/fees/ReceiptNumberSource.h"
#include "core/json/Record.h"
#include "core/network/ApiClient.h"
#include "core/students/StudentEdit.h"
#include "core/students/StudentFees.h"
#include "core/students/StudentForm.h"
#include "core/students/StudentProfile.h"
#include "core/students/StudentRecord.h"
#include "core/utils/Clock.h"
#include "core/utils/ValueReader.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/AcademicsStore.h"
#include "providers/school_data/FeesStore.h"
#include "providers/school_data/StudentsStore.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/forms/TypedDateField.h"
#include "widgets/page/AppBadge.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/WidthSwitch.h"
#include "widgets/shell/AppToast.h"

#include <QBoxLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <optional>

using Field = StudentForm::Field;
using SR = StudentRecord;

namespace {

using PageParts::plainLabel;

constexpr int kFieldsSideBySideFrom = 600;

QLabel* sectionHeading(const QString& text) {
    return plainLabel(text, 14, QFont::Bold, QStringLiteral("primary"));
}

// The admission and edit form: its fields, what they hold and the messages of the checks.
class StudentFormView final {
public:
    // Builds the controls in the order they are shown and fills them from `start`. `edit` is null
    // for an admission; for an edit it supplies the choices and the initial values that the checks
    // get. The kind also decides on the session notice, the hints, some labels and the status
    // field.
    StudentFormView(SchoolDataProvider& store, StudentForm::Kind kind, const StudentForm::Values& start,
                    std::shared_ptr<StudentEdit> edit)
        : _store(store)
        , _kind(kind)
        , _edit(std::move(edit)) {
        // formColumn() sets `content`, which _row() and formErrorLabel() use further down, so it
        // has to come first.
        QVBoxLayout* layout = FormParts::formColumn(&content);
        const bool admission = kind == StudentForm::Kind::Admission;
        if (admission) {
            auto* info = plainLabel(QStringLiteral("Admitting into active session: ") +
                                        store.academics().currentSessionName() +
                                        QStringLiteral(". Sequential Admission No is auto-assigned."),
                                    13, QFont::Medium, QStringLiteral("indigo800"));
            info->setObjectName(QStringLiteral("admissionInfo"));
            info->setWordWrap(true);
            info->setStyleSheet(AppTheme::css(QStringLiteral(
                "color: @indigo800; background: @indigo50; border: 1px solid @indigo200; border-radius: 8px; "
                "padding: 10px;")));
            layout->addWidget(info);
        }
        // The helpers below create a control, register it under its Field and return the labelled
        // widget to place. values() and validate() go by these registrations, so a control made
        // without them would be neither read nor given a message.
        const auto text = [&](Field f, const QString& name, const QString& label, const QString& value,
                              const QString& hint) {
            QLineEdit* edit = FormParts::lineEdit(name, value, hint);
            _texts[f] = edit;
            return _field(f, label, edit);
        };
        // A date field is kept among the text fields and read back as plain text. It does not go
        // through _field(), because its FormField also takes the pick button.
        const auto date = [&](Field f, const QString& name, const QString& label, const QString& value) {
            auto* edit =
                new TypedDateField(name, value, name + QStringLiteral("Pick"), QStringLiteral("YYYY-MM-DD"));
            _texts[f] = edit;
            _fields[f] = new FormField(label, edit, {}, edit->pickButton());
            return static_cast<QWidget*>(_fields[f]);
        };
        // The option's text serves as both label and value, so values() gets back the same text
        // that was shown. `value` should therefore be one of `options`; for an edit the list comes
        // from StudentEdit, which knows the record.
        const auto choice = [&](Field f, const QString& name, const QString& label,
                                const QStringList& options, const QString& value) {
            auto* box = new JsonComboBox();
            box->setObjectName(name);
            for (const QString& option : options)
                box->addEntry(option, Json(toStd(option)));
            box->selectValue(Json(toStd(value)));
            _choices[f] = box;
            return _field(f, label, box);
        };
        // For an edit the standard list passed in is set aside in favour of the one StudentEdit
        // gives for this field.
        const auto options = [&](Field f, const QStringList& list) {
            return _edit ? _edit->choiceEntries(f) : list;
        };
        // Example texts are shown for an admission only; when editing, an empty field stays blank
        // so that no example is mistaken for the student's data.
        const auto hint = [admission](const char* h) { return admission ? QString::fromUtf8(h) : QString(); };

        layout->addWidget(sectionHeading(QStringLiteral("1. Academic & Basic Details")));
        layout->addWidget(
            _row({text(Field::Name, QStringLiteral("studentNameField"),
                       admission ? QStringLiteral("Student Name *") : QStringLiteral("Student Full Name *"),
                       start.name, hint("e.g. Sabrel Ostrim")),
                  date(Field::AdmissionDate, QStringLiteral("studentAdmissionDateField"),
                       QStringLiteral("Admission Date *"), start.admissionDate)}));
        _classBox = new JsonComboBox();
        _classBox->setObjectName(QStringLiteral("studentClassField"));
        _sectionBox = new JsonComboBox();
        _sectionBox->setObjectName(QStringLiteral("studentSectionField"));
        const JsonPtr classes = store.academics().classes();
        const auto classChoices = _edit ? _edit->classChoices(*classes) : StudentForm::classChoices(*classes);
        for (const auto& c : classChoices)
            _classBox->addEntry(c.label, c.value);
        _classBox->setPlaceholderText(QStringLiteral("Select Class"));
        // Without a class to select the index is -1, and the box shows its placeholder instead of
        // its first class. This keeps a class from being chosen unnoticed.
        if (start.classId.is_null() || !_classBox->selectValue(start.classId))
            _classBox->setCurrentIndex(-1);
        // _fillSections() reads the class box's current value, so the class has to be selected
        // before this call.
        _fillSections(start.sectionId);
        // activated comes from a choice of the user, not from the selection made by code above, so
        // the starting section survives the setup. A new class passes null, which selects its
        // first section. The view is no QObject and the handler captures it bare; the dialog's
        // callbacks hold the shared pointer that keeps it alive.
        QObject::connect(_classBox, &QComboBox::activated, _classBox, [this](int) { _fillSections(Json()); });
        layout->addWidget(_row({_field(Field::Class, QStringLiteral("Class *"), _classBox),
                                _field(Field::Section, QStringLiteral("Section *"), _sectionBox),
                                text(Field::RollNumber, QStringLiteral("studentRollField"),
                                     QStringLiteral("Roll Number"), start.rollNumber, hint("e.g. 101"))}));
        layout->addWidget(
            _row({date(Field::DateOfBirth, QStringLiteral("studentDobField"),
                       QStringLiteral("Date of Birth *"), start.dateOfBirth),
                  choice(Field::Gender, QStringLiteral("studentGenderField"), QStringLiteral("Gender *"),
                         options(Field::Gender, StudentForm::genders()), start.gender),
                  choice(Field::BloodGroup, QStringLiteral("studentBloodGroupField"),
                         QStringLiteral("Blood Group"),
                         options(Field::BloodGroup, StudentForm::bloodGroups()), start.bloodGroup)}));
        QList<QWidget*> last{
            choice(Field::Category, QStringLiteral("studentCategoryField"), QStringLiteral("Category *"),
                   options(Field::Category, StudentForm::categories()), start.category),
            choice(Field::Religion, QStringLiteral("studentReligionField"), QStringLiteral("Religion *"),
                   options(Field::Religion, StudentForm::religions()), start.religion)};
        // An admission has no status box, so nothing is registered for Field::Status and values()
        // gives an empty status.
        if (!admission)
            last << choice(Field::Status, QStringLiteral("studentStatusField"), QStringLiteral("Status *"),
                           options(Field::Status, StudentForm::statuses()), start.status);
        layout->addWidget(_row(last));

        layout->addWidget(sectionHeading(QStringLiteral("2. Family & Contact Details")));
        layout->addWidget(
            _row({text(Field::FatherName, QStringLiteral("studentFatherField"),
                       QStringLiteral("Father's Name *"), start.fatherName, hint("e.g. Bastor Ostrim")),
                  text(Field::MotherName, QStringLiteral("studentMotherField"),
                       QStringLiteral("Mother's Name *"), start.motherName, hint("e.g. Zanna Ostrim"))}));
        layout->addWidget(
            _row({text(Field::Mobile, QStringLiteral("studentMobileField"), QStringLiteral("Mobile Number *"),
                       start.mobile, hint("10-digit phone")),
                  text(Field::AlternateMobile, QStringLiteral("studentAltMobileField"),
                       QStringLiteral("Alternate Mobile"), start.alternateMobile, hint("Optional phone")),
                  text(Field::Email, QStringLiteral("studentEmailField"), QStringLiteral("Email Address"),
                       start.email, hint("e.g. student@school.example"))}));
        layout->addWidget(
            _row({text(Field::Aadhar, QStringLiteral("studentAadharField"),
                       admission ? QStringLiteral("Aadhar Number") : QStringLiteral("Aadhar Card Number"),
                       start.aadhar, hint("12-digit UID")),
                  text(Field::City, QStringLiteral("studentCityField"), QStringLiteral("City / District *"),
                       start.city, hint("e.g. Mumbai"))}));
        layout->addWidget(_row({text(Field::State, QStringLiteral("studentStateField"),
                                     QStringLiteral("State *"), start.state, hint("e.g. Maharashtra")),
                                text(Field::PinCode, QStringLiteral("studentPinField"),
                                     QStringLiteral("Pin Code *"), start.pinCode, hint("e.g. 400001"))}));
        // The address is a multi-line control and does not fit the QLineEdit map, so it has a
        // member of its own. Tab moves on to the next field instead of being typed into the text.
        _address = new QPlainTextEdit(start.address);
        _address->setObjectName(QStringLiteral("studentAddressField"));
        _address->setPlaceholderText(hint("Full residential street address"));
        _address->setTabChangesFocus(true);
        _address->setFixedHeight(64);
        layout->addWidget(_field(Field::Address, QStringLiteral("Residential Address *"), _address));
        layout->addWidget(sectionHeading(QStringLiteral("3. Previous Schooling / Transfer Info")));
        layout->addWidget(text(Field::PreviousSchool, QStringLiteral("studentPreviousSchoolField"),
                               QStringLiteral("Previous School / Transfer Certificate Details"),
                               start.previousSchool, hint("Last school attended, TC No, etc.")));
        error = FormParts::formErrorLabel(content);
        layout->addWidget(error);
    }

    // Reads the controls as they stand, without trimming or checking. Class and section keep their
    // Json values, since an id need not be a string, while the other choices become text through
    // Record::id(). A Field with no registered control gives an empty string instead of an
    // exception from at().
    StudentForm::Values values() const {
        StudentForm::Values v;
        const auto t = [this](Field f) { return _texts.count(f) ? _texts.at(f)->text() : QString(); };
        const auto c = [this](Field f) {
            return _choices.count(f) ? Record::id(_choices.at(f)->currentValue()) : QString();
        };
        v.name = t(Field::Name);
        v.admissionDate = t(Field::AdmissionDate);
        v.classId = _classBox->currentValue();
        v.sectionId = _sectionBox->currentValue();
        v.rollNumber = t(Field::RollNumber);
        v.dateOfBirth = t(Field::DateOfBirth);
        v.gender = c(Field::Gender);
        v.bloodGroup = c(Field::BloodGroup);
        v.category = c(Field::Category);
        v.religion = c(Field::Religion);
        v.status = c(Field::Status);
        v.fatherName = t(Field::FatherName);
        v.motherName = t(Field::MotherName);
        v.mobile = t(Field::Mobile);
        v.alternateMobile = t(Field::AlternateMobile);
        v.email = t(Field::Email);
        v.aadhar = t(Field::Aadhar);
        v.city = t(Field::City);
        v.state = t(Field::State);
        v.pinCode = t(Field::PinCode);
        v.address = _address->toPlainText();
        v.previousSchool = t(Field::PreviousSchool);
        return v;
    }

    // Runs the checks on the current values, shows the messages and tells whether the form may be
    // sent. An edit also passes its initial values to the check; an admission passes null.
    bool validate() const {
        const StudentForm::Errors errors =
            StudentForm::check(values(), _kind, _edit ? &_edit->initial() : nullptr);
        // The loop goes through the registered fields, not the errors, so a field that has been
        // corrected since the last check gets its message replaced too.
        for (const auto& [f, field] : _fields)
            field->setError(StudentForm::errorFor(errors, f));
        return errors.empty();
    }

    // Both pointers are set by the constructor and passed to RecordFormDialog by the functions
    // below. The view does not delete them.
    QWidget* content = nullptr;
    QLabel* error = nullptr;

private:
    // Registers the labelled field so that validate() can set its message. A second call for the
    // same Field would replace the first in the map and cut it off from the checks.
    QWidget* _field(Field f, const QString& label, QWidget* control) {
        _fields[f] = new FormField(label, control);
        return _fields[f];
    }

    // Fields side by side while the form is at least 600 wide, else one a line. The form's own
    // width decides, read whenever it changes: the dialog has no size yet when the form is built.
    QWidget* _row(const QList<QWidget*>& fields) {
        auto* host = new QWidget();
        auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        for (QWidget* field : fields)
            layout->addWidget(field, 1, Qt::AlignTop);
        new WidthSwitch(content, layout, kFieldsSideBySideFrom);
        return host;
    }

    // The chosen class's sections; `keep` stays chosen when offered, else the first section.
    void _fillSections(const Json& keep) {
        // For an edit the sections come from StudentEdit, which also holds the student's record,
        // otherwise from StudentForm. The old entries are cleared before the new ones go in, so
        // sections of the former class do not linger.
        const Json classId = _classBox->currentValue();
        const JsonPtr sections = _store.academics().sections();
        const auto choices = _edit ? _edit->sectionChoices(*sections, classId)
                                   : StudentForm::sectionChoices(*sections, classId);
        _sectionBox->clearEntries();
        for (const auto& c : choices)
            _sectionBox->addEntry(c.label, c.value);
        _sectionBox->setPlaceholderText(QStringLiteral("Select Section"));
        // selectValue() tells whether `keep` is among the new entries. If it is null or missing,
        // the first section is selected; a class without sections gets -1, which shows the
        // placeholder.
        if (keep.is_null() || !_sectionBox->selectValue(keep))
            _sectionBox->setCurrentIndex(choices.empty() ? -1 : 0);
    }

    SchoolDataProvider& _store;
    StudentForm::Kind _kind;
    // Null for an admission; tested wherever the two kinds of form differ in their choices or
    // checks. It is shared with the dialog's submit callback, which builds the body from it.
    std::shared_ptr<StudentEdit> _edit;
    std::map<Field, QLineEdit*> _texts;
    std::map<Field, JsonComboBox*> _choices;
    std::map<Field, FormField*> _fields;
    JsonComboBox* _classBox = nullptr;
    JsonComboBox* _sectionBox = nullptr;
    QPlainTextEdit* _address = nullptr;
};

// The update of an edit. A refusal without the server's own message answers no message, so that
// the dialog shows its own failure text in place of the client's text for the status.
QCoro::Task<StoreResult> sendEdit(SchoolDataProvider* data, int index, Json body) {
    // The store is passed by pointer and the body by value because this coroutine can be suspended
    // here: its own copies stay valid, while a reference to a caller's local might not. The store
    // itself has to outlive the request.
    StoreResult result = co_await data->students().updateStudent(index, std::move(body));
    // The message is dropped when it equals the client's standard text for that status, which
    // shows that the server gave no wording of its own. A differing message is kept, as is the one
    // of a refusal with status 0.
    if (result.isRefused() && result.status != 0 && result.message == ApiClient::statusText(result.status))
        result.message.clear();
    co_return result;
}

// Makes one label and value line of the profile. The value wraps and has twice the stretch of the
// gap before it, so a long address grows downwards. The style names the frame's object name, so
// that the border and background do not spread to the labels inside.
QWidget* profileRow(const QString& label, const QString& value) {
    auto* row = new QFrame();
    row->setObjectName(QStringLiteral("profileRow"));
    row->setStyleSheet(AppTheme::css(QStringLiteral(
        "QFrame#profileRow { background: @slate50; border: 1px solid @slate200; border-radius: 8px; }")));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 8, 12, 8);
    auto* name = plainLabel(label, 13, QFont::Medium, QStringLiteral("slate600"));
    layout->addWidget(name);
    layout->addStretch(1);
    auto* shown = plainLabel(value, 13, QFont::Bold, QStringLiteral("text"));
    shown->setWordWrap(true);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown->setAccessibleName(label);
    layout->addWidget(shown, 2);
    return row;
}

} // namespace

// Opens the admission form with defaults worked out from today's date and the store's classes and
// sections. The result of the checks decides through form->validate(), and the body is made from
// the form's values when the dialog asks for its action.
AppModalDialog* StudentDialogs::showAdmission(QWidget* context, SchoolDataProvider& store) {
    const StudentForm::Values start = StudentForm::admissionDefaults(
        Clock::today(), *store.academics().classes(), *store.academics().sections());
    // Both callbacks below capture this shared pointer, so the view lives as long as the dialog
    // keeps them. A view on the stack would be gone before the first click.
    auto form = std::make_shared<StudentFormView>(store, StudentForm::Kind::Admission, start, nullptr);
    SchoolDataProvider* data = &store;
    AppModalDialog* dialog = RecordFormDialog::open(
        context,
        {QStringLiteral("admitStudent"), QStringLiteral("Student Admission Form"),
         QStringLiteral("Onboard a new student into the active academic session"),
         QStringLiteral("person_add"), QStringLiteral("Submit Admission"), 720},
        form->content, form->error, [form] { return form->validate(); },
        [form, data] {
            // The body is made once and copied into the action, so changes to the controls
            // afterwards do not alter what is sent. The three texts after it are for success,
            // failure and an admission queued while offline.
            const Json body = StudentForm::admissionBody(form->values());
            return RecordFormDialog::storeAction(
                [data, body] { return data->students().admitStudent(body); },
                QStringLiteral("Student admission successfully registered and synced!"),
                QStringLiteral("Admission registration failed"),
                QStringLiteral("Student admission queued: it will be sent when the connection returns."));
        });
    return dialog;
}

// Opens the edit form for a student. One StudentEdit is shared by the form, which takes its
// initial values and choices, and by the submit callback, which turns the entered values into the
// update body. Both have to use the same object, so that the body is measured against the values
// the form started from.
AppModalDialog* StudentDialogs::showEdit(QWidget* context, SchoolDataProvider& store, const Json& student) {
    auto edit = std::make_shared<StudentEdit>(student, *store.academics().classes());
    auto form = std::make_shared<StudentFormView>(store, StudentForm::Kind::Edit, edit->initial(), edit);
    SchoolDataProvider* data = &store;
    return RecordFormDialog::open(
        context,
        {QStringLiteral("editStudent"), QStringLiteral("Edit Student Details"),
         QStringLiteral("Modify academic placement, biodata and contacts"), QStringLiteral("edit_note"),
         QStringLiteral("Save Changes"), 720},
        form->content, form->error, [form] { return form->validate(); },
        [form, edit, data] {
            const Json body = edit->body(form->values());
            // The list is passed as a function and not as a snapshot, and the index to update
            // arrives as an argument of the sender. No position is remembered from the time the
            // dialog was opened, as it may have changed with the list since then.
            return RecordFormDialog::recordAction(
                [data] { return data->students().students(); }, edit->student(),
                [data, body](int index) { return sendEdit(data, index, body); },
                QStringLiteral("Student details updated successfully!"), QStringLiteral("Update failed."));
        });
}

// Shows the record read-only. The values are read while the dialog is built, so a later change to
// the student does not appear in an open profile.
AppModalDialog* StudentDialogs::showProfile(QWidget* context, const Json& student) {
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const QString name = SR::displayName(student);

    auto* head = new QFrame();
    head->setObjectName(QStringLiteral("profileHeader"));
    head->setStyleSheet(AppTheme::css(QStringLiteral("QFrame#profileHeader { background: @indigo50; border: "
                                                     "1px solid @indigo100; border-radius: 12px; }")));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(14, 12, 14, 12);
    headRow->setSpacing(12);
    auto* avatar = plainLabel(StudentProfile::avatarLetter(name), 20, QFont::Bold, QStringLiteral("white"));
    // The style's radius of 24 is half of this fixed size of 48, which makes the label a circle;
    // change the two together.
    avatar->setFixedSize(48, 48);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(
        AppTheme::css(QStringLiteral("color: @white; background: @primary; border-radius: 24px;")));
    headRow->addWidget(avatar);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    auto* nameLabel = plainLabel(name, 16, QFont::Bold, QStringLiteral("text"));
    nameLabel->setObjectName(QStringLiteral("profileName"));
    nameLabel->setWordWrap(true);
    names->addWidget(nameLabel);
    auto* line =
        plainLabel(StudentProfile::headerLine(student), 13, QFont::Normal, QStringLiteral("slate600"));
    line->setObjectName(QStringLiteral("profileLine"));
    line->setWordWrap(true);
    names->addWidget(line);
    headRow->addLayout(names, 1);
    const QString status = SR::status(student);
    headRow->addWidget(new AppBadge(status, StudentProfile::badgeTone(status)), 0, Qt::AlignTop);
    layout->addWidget(head);

    layout->addWidget(sectionHeading(QStringLiteral("1. Academic & Personal Information")));
    // StudentProfile decides which rows there are, their order and the text of their values; a new
    // profile row belongs there, not here.
    for (const auto& [label, value] : StudentProfile::academicRows(student))
        layout->addWidget(profileRow(label, value));
    layout->addWidget(sectionHeading(QStringLiteral("2. Family & Contact Information")));
    for (const auto& [label, value] : StudentProfile::familyRows(student))
        layout->addWidget(profileRow(label, value));

    AppModalDialogOptions options;
    options.context = context;
    options.title = StudentProfile::title(student);
    options.subtitle = StudentProfile::subtitle(student);
    options.icon = QStringLiteral("account_circle");
    options.content = content;
    options.confirmText = QStringLiteral("Done");
    // There is nothing to save, so the button just closes the dialog without a result.
    options.onConfirm = [](AppModalDialog& dialog) { dialog.closeWith(); };
    options.name = QStringLiteral("studentProfile");
    return AppModalDialog::show(options);
}

// Shows what a student owes and has paid, and offers to collect. The amounts are worked out once,
// before the dialog is shown, and do not follow later payments. Collecting is left to `collect`,
// so this dialog needs no store.
AppModalDialog* StudentDialogs::showFeeSummary(QWidget* context, const Json& student,
                                               std::function<void()> collect) {
    const StudentFees::Summary summary = StudentFees::summary(student, SR::pendingFee(student));
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* name = plainLabel(SR::displayName(student), 16, QFont::Bold, QStringLiteral("text"));
    name->setObjectName(QStringLiteral("feeSummaryName"));
    layout->addWidget(name);
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("feeSummaryBox"));
    box->setStyleSheet(AppTheme::css(QStringLiteral(
        "QFrame#feeSummaryBox { background: @white; border: 1px solid @slate200; border-radius: 10px; }")));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(14, 10, 14, 10);
    rows->setSpacing(8);
    // The amount is optional and goes to StudentFees::money() as it is, so the wording for an
    // unknown amount is decided there and not replaced by a zero here. The lambda captures the
    // layout by reference and is used within this function only.
    const auto addRow = [&](const QString& objectName, const QString& label, std::optional<double> amount,
                            const QString& color, double size) {
        auto* row = new QHBoxLayout();
        row->addWidget(plainLabel(label, 13, QFont::Medium, color));
        row->addStretch(1);
        auto* value = plainLabel(StudentFees::money(amount), size, QFont::Bold, color);
        value->setObjectName(objectName);
        row->addWidget(value);
        rows->addLayout(row);
    };
    addRow(QStringLiteral("feeTotal"), QStringLiteral("Total Fee Due"), summary.total, QStringLiteral("text"),
           13);
    addRow(QStringLiteral("feePaid"), QStringLiteral("Amount Paid"), summary.paid, QStringLiteral("green700"),
           13);
    // The discount line appears only when the summary asks for it; the other three lines are there
    // in each case.
    if (summary.showsDiscount)
        addRow(QStringLiteral("feeDiscount"), QStringLiteral("Discount Concession"), summary.discount,
               QStringLiteral("blue600"), 13);
    addRow(QStringLiteral("feePending"), QStringLiteral("Pending Balance"), summary.pending,
           QStringLiteral("red600"), 16);
    layout->addWidget(box);

    AppModalDialogOptions options;
    options.context = context;
    options.title = QStringLiteral("Fee Summary");
    options.subtitle = StudentProfile::feeSummaryLine(student);
    options.icon = QStringLiteral("account_balance_wallet");
    options.content = content;
    options.confirmText = QStringLiteral("Collect Fee");
    options.confirmIcon = QStringLiteral("payments");
    options.confirmColor = QColor(AppColors::green600);
    options.cancelText = QStringLiteral("Close");
    options.maxWidth = 420;
    // The dialog is told to close before `collect` runs, since that may open a dialog of its own.
    // An empty `collect` is allowed and leaves the button as a plain close; calling an empty
    // std::function would throw.
    options.onConfirm = [collect](AppModalDialog& dialog) {
        dialog.closeWith();
        if (collect)
            collect();
    };
    options.name = QStringLiteral("studentFeeSummary");
    AppModalDialog* dialog = AppModalDialog::show(options);
    // The options always describe a confirm button, so it is hidden after the dialog exists when
    // the summary says that nothing can be collected. The "Close" button stays as the way out.
    dialog->confirmButton()->setVisible(summary.canCollect);
    return dialog;
}

// Opens the payment form for one student and returns its dialog, or null when the student cannot
// be charged; the caller has to allow for that. The reason for a refusal is shown as a toast
// before any form is built.
AppModalDialog* StudentDialogs::showQuickFee(QWidget* context, SchoolDataProvider& store,
                                             const Json& student) {
    const QString refusal = StudentFees::chargeRefusal(student);
    if (!refusal.isEmpty()) {
        AppToast::show(context, refusal, AppToast::Kind::Error);
        return nullptr;
    }
    // This is read once and used for the notice, the suggested amount and the request body, so the
    // three agree even if the student's record changes while the dialog is open.
    const std::optional<double> pending = SR::pendingFee(student);
    const QString name = SR::displayName(student);
    QWidget* content = nullptr;
    QVBoxLayout* layout = FormParts::formColumn(&content);
    auto* info = plainLabel(StudentFees::infoLine(name, student, pending), 13, QFont::Medium,
                            QStringLiteral("green800"));
    info->setObjectName(QStringLiteral("quickFeeInfo"));
    info->setWordWrap(true);
    info->setStyleSheet(AppTheme::css(QStringLiteral("color: @green800; background: @green50; border: 1px "
                                                     "solid @green200; border-radius: 8px; padding: 10px;")));
    layout->addWidget(info);
    QLineEdit* amount =
        FormParts::lineEdit(QStringLiteral("quickFeeAmount"), StudentFees::initialAmount(pending), QString());
    // The hint affects the on-screen keyboard but does not restrict what can be typed, so the text
    // still needs checkAmount().
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* amountField = new FormField(QStringLiteral("Amount to Collect (₹) *"), amount);
    auto* mode = new JsonComboBox();
    mode->setObjectName(QStringLiteral("quickFeeMode"));
    // The mode's text is its value as well; it is read back through Record::id() for the body and
    // the success message.
    for (const QString& m : StudentFees::paymentModes())
        mode->addEntry(m, Json(toStd(m)));
    layout->addWidget(FormParts::responsiveFields(
        content, {amountField, new FormField(QStringLiteral("Payment Mode *"), mode)}));
    QLineEdit* note = FormParts::lineEdit(QStringLiteral("quickFeeNote"), QString(),
                                          QStringLiteral("e.g. UPI Ref #4029192"));
    layout->addWidget(new FormField(QStringLiteral("Payment Note / Ref No"), note));
    QLabel* error = FormParts::formErrorLabel(content);
    layout->addWidget(error);

    SchoolDataProvider* data = &store;
    AppModalDialog* dialog = RecordFormDialog::open(
        context,
        {QStringLiteral("collectStudentFee"), QStringLiteral("Collect Student Fee"),
         QStringLiteral("Record instant payment receipt for ") + name, QStringLiteral("payments"),
         QStringLiteral("Record Collection"), 540, QColor(AppColors::green600)},
        content, error,
        [amount, amountField] {
            // An empty message means that the amount is accepted. It is passed to the field in
            // that case too, so that an earlier message does not stay beside a corrected amount.
            const QString message = StudentFees::checkAmount(amount->text());
            amountField->setError(message);
            return message.isEmpty();
        },
        [data, student, name, pending, amount, mode, note] {
            // Text without a readable amount would count as 0.0 here, so this step relies on the
            // check above having turned such text down. The student is captured as a copy, while
            // the controls are bare pointers that are valid as long as the dialog's content
            // exists.
            const double value = ValueReader::rupees(amount->text()).value_or(0.0);
            const QString chosen = Record::id(mode->currentValue());
            // A receipt number is drawn for each body that is built. The action then captures the
            // finished body, so running that same action again would send the same receipt number
            // and not a fresh one.
            const Json body = StudentFees::collectionBody(student, name, value, pending, chosen, note->text(),
                                                          ReceiptNumberSource::shared().next());
            // The success text is made from the same value, name and mode as the body, so it names
            // what was sent even if the controls have been changed in the meantime.
            return RecordFormDialog::storeAction([data, body] { return data->fees().collectFee(body); },
                                                 StudentFees::successText(value, name, chosen),
                                                 StudentFees::failureText(QString()));
        });
    return dialog;
}
