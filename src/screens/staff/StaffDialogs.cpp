/*
 * Builds the form shared by the register and edit dialogs and turns what was typed into a payload
 * for the staff store. buildFields() creates the widgets and returns them in a StaffFields, which
 * the dialog callbacks share. validate() judges the input through the StaffForm rules and shows
 * the messages at the boxes, and values() collects the input for the payload. The login part
 * exists only when registering, so its pointers are null in the edit form.
 */
#include "screens/staff/StaffDialogs.h"

#include "core/staff/StaffForm.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/Clock.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/StaffStore.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/forms/FormField.h"
#include "widgets/forms/FormParts.h"
#include "widgets/forms/JsonComboBox.h"
#include "widgets/forms/RecordFormDialog.h"
#include "widgets/forms/TypedDateField.h"
#include "widgets/page/PageParts.h"

#include <QCheckBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace FormParts;
using StaffForm::Field;

namespace {

// The star in a label is only text; whether a field is required is decided by StaffForm::error().
struct FieldSpec {
    Field field;
    QString label;
    QString hint;
};

// The order here does not set the layout, since buildFields() picks the boxes by Field. A new
// entry also needs a place in one of the rows there; otherwise it is checked by validate() without
// being laid out in the form.
const QList<FieldSpec>& specs() {
    static const QList<FieldSpec> all{
        {Field::Name, QStringLiteral("Full Name *"), QStringLiteral("e.g. Aster Pell")},
        {Field::FatherName, QStringLiteral("Father's / Husband's Name *"),
         QStringLiteral("e.g. Bastor Pell")},
        {Field::Email, QStringLiteral("Email Address *"), QStringLiteral("e.g. aster.pell@school.edu")},
        {Field::Mobile, QStringLiteral("Mobile Number *"), QStringLiteral("10-digit number")},
        {Field::AltMobile, QStringLiteral("Alternate Mobile"), QStringLiteral("Optional phone")},
        {Field::Qualification, QStringLiteral("Qualification *"), QStringLiteral("e.g. M.A. B.Ed, B.Tech")},
        {Field::Designation, QStringLiteral("Designation *"),
         QStringLiteral("e.g. Senior Teacher, Accountant")},
        {Field::Department, QStringLiteral("Department *"), QStringLiteral("e.g. Academics, Accounts")},
        {Field::JoiningDate, QStringLiteral("Joining Date *"), QStringLiteral("YYYY-MM-DD")},
        {Field::Salary, QStringLiteral("Monthly Base Salary (₹) *"), QString()},
        {Field::Address, QStringLiteral("Permanent Address *"),
         QStringLiteral("Full residential street address")},
    };
    return all;
}

// Plain pointers to the form's widgets, valid only while the dialog's content lives. `edits` and
// `boxes` have to hold the same keys, because validate() walks one and looks up the other without
// a null test.
struct StaffFields {
    QWidget* content = nullptr;
    QLabel* error = nullptr;
    QMap<Field, QLineEdit*> edits;
    QMap<Field, FormField*> boxes;
    JsonComboBox* status = nullptr;
    FormField* statusBox = nullptr;
    // Null in the edit form, as are the role and password members, so code that reads them has to
    // test first.
    QCheckBox* login = nullptr;
    QWidget* loginFields = nullptr;
    JsonComboBox* role = nullptr;
    FormField* roleBox = nullptr;
    QLineEdit* password = nullptr;
    FormField* passwordBox = nullptr;
    // The values the form opened with. showEdit() passes them to editPayload() next to the current
    // ones.
    StaffForm::Values start;

    StaffForm::Values values() const {
        StaffForm::Values v;
        for (auto it = edits.cbegin(); it != edits.cend(); ++it)
            v.text[it.key()] = it.value()->text();
        const Json s = status->currentValue();
        // A selection that is not a string falls back to "Active", so the status is not left
        // empty.
        v.status = s.is_string() ? toQString(s.get<std::string>()) : QStringLiteral("Active");
        v.loginAccess = login && login->isChecked();
        // Role and password are read whether or not the login box is ticked. With it off, the role
        // can still be "Teacher", so loginAccess is what tells if they count.
        if (role) {
            const Json r = role->currentValue();
            v.role = r.is_string() ? toQString(r.get<std::string>()) : QString();
        }
        if (password)
            v.password = password->text();
        return v;
    }

    // Goes through all fields instead of stopping at the first mistake, so the user sees every
    // message at once. An empty message means the field is fine, and setting it clears the one
    // from an earlier attempt.
    bool validate() const {
        bool ok = true;
        for (auto it = edits.cbegin(); it != edits.cend(); ++it) {
            const QString message = StaffForm::error(it.key(), it.value()->text());
            boxes[it.key()]->setError(message);
            ok = ok && message.isEmpty();
        }
        // Role and password are checked only while login is ticked. Otherwise an empty password in
        // the hidden part would block the registration.
        if (login && login->isChecked()) {
            const StaffForm::Values v = values();
            const QString roleMessage = StaffForm::roleError(v.role);
            const QString passwordMessage = StaffForm::passwordError(v.password);
            roleBox->setError(roleMessage);
            passwordBox->setError(passwordMessage);
            ok = ok && roleMessage.isEmpty() && passwordMessage.isEmpty();
        }
        return ok;
    }
};

// One naming rule for the inputs made from specs(), so a field's key follows from
// StaffForm::keyOf().
QString keyName(Field field) {
    return QStringLiteral("staffField_") + QString::fromLatin1(StaffForm::keyOf(field));
}

// The result is shared because it has to live as long as the dialog callbacks that capture it,
// well past the function that opened the dialog. `isRegister` adds the hints, the notice, the
// first heading and the login card, and chooses how the rows are laid out.
std::shared_ptr<StaffFields> buildFields(const StaffForm::Values& start, bool isRegister) {
    auto f = std::make_shared<StaffFields>();
    f->start = start;
    QVBoxLayout* layout = formColumn(&f->content);
    for (const FieldSpec& spec : specs()) {
        const QString hint = isRegister ? spec.hint : QString();
        QLineEdit* edit = nullptr;
        QWidget* trailing = nullptr;
        if (spec.field == Field::JoiningDate) {
            auto* date = new TypedDateField(keyName(spec.field), start.text.value(spec.field),
                                            QStringLiteral("staffJoiningDatePick"), hint);
            // Typing is switched off, so the user sets the date through the pick button, which
            // sits beside the input as the trailing widget.
            date->setReadOnly(true);
            trailing = date->pickButton();
            edit = date;
        } else {
            edit = lineEdit(keyName(spec.field), start.text.value(spec.field), hint);
        }
        f->edits[spec.field] = edit;
        f->boxes[spec.field] = new FormField(spec.label, edit, {}, trailing);
    }
    f->status = new JsonComboBox();
    f->status->setObjectName(QStringLiteral("staffStatusField"));
    f->status->addEntry(QStringLiteral("Active"), Json("Active"));
    f->status->addEntry(QStringLiteral("Inactive"), Json("Inactive"));
    // Selects by stored value, so start.status has to equal "Active" or "Inactive" to match an
    // entry.
    f->status->selectValue(Json(toStd(start.status)));
    f->statusBox = new FormField(QStringLiteral("Status *"), f->status);

    // Both helpers capture `f` by reference, which is fine only because they are used inside this
    // function and not stored.
    const auto box = [&f](Field field) -> QWidget* { return f->boxes[field]; };
    // When registering, the row is left to responsiveFields(). When editing, it is a plain row in
    // which each box has the same stretch, aligned at the top so that boxes of different height
    // still start level.
    const auto row = [&f, isRegister](const QList<QWidget*>& fields) -> QWidget* {
        if (isRegister)
            return responsiveFields(f->content, fields);
        auto* host = new QWidget();
        auto* h = new QHBoxLayout(host);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        for (QWidget* w : fields)
            h->addWidget(w, 1, Qt::AlignTop);
        return host;
    };
    if (isRegister) {
        QLabel* notice = PageParts::wrappedLabel(
            QStringLiteral(
                "Employee ID is automatically generated sequentially by the system upon registration."),
            12, 500, QStringLiteral("success"), QStringLiteral("staffIdNotice"));
        layout->addWidget(notice);
        layout->addWidget(PageParts::plainLabel(QStringLiteral("1. Employment & Personal Details"), 14, 700,
                                                QStringLiteral("text")));
    }
    layout->addWidget(row({box(Field::Name), box(Field::FatherName)}));
    layout->addWidget(row({box(Field::Email), box(Field::Mobile), box(Field::AltMobile)}));
    layout->addWidget(row({box(Field::Qualification), box(Field::Designation), box(Field::Department)}));
    layout->addWidget(row({box(Field::JoiningDate), box(Field::Salary), f->statusBox}));
    layout->addWidget(box(Field::Address));

    if (isRegister) {
        QFrame* loginCard = PageParts::card(QStringLiteral("staffLoginBox"), QStringLiteral("slate50"),
                                            QStringLiteral("slate200"));
        auto* loginLayout = new QVBoxLayout(loginCard);
        loginLayout->setContentsMargins(14, 12, 14, 12);
        loginLayout->setSpacing(8);
        f->login = new QCheckBox(QStringLiteral("Portal Login Credentials"));
        f->login->setObjectName(QStringLiteral("staffLoginSwitch"));
        f->login->setIcon(AppIcons::icon(QStringLiteral("lock"), QColor(AppColors::primary)));
        loginLayout->addWidget(f->login);
        loginLayout->addWidget(PageParts::wrappedLabel(
            QStringLiteral("Enable login credentials to create an ERP user account for this staff member."),
            12, 400, QStringLiteral("textSecondary")));
        f->role = new JsonComboBox();
        f->role->setObjectName(QStringLiteral("staffRoleField"));
        // The combo box shows the label but holds roleValue(label), and that value is what
        // values() reads back.
        for (const QString& label : StaffForm::roleLabels())
            f->role->addEntry(label, Json(toStd(StaffForm::roleValue(label))));
        // Chosen by value, not by label, so one of the roleValue() results has to be "Teacher" for
        // this to find its entry.
        f->role->selectValue(Json("Teacher"));
        f->roleBox = new FormField(QStringLiteral("Access Role *"), f->role);
        f->password =
            lineEdit(QStringLiteral("staffPasswordField"), QString(), QStringLiteral("Min 6 chars"));
        f->password->setEchoMode(QLineEdit::Password);
        f->passwordBox = new FormField(QStringLiteral("Login Password *"), f->password);
        f->loginFields = responsiveFields(f->content, {f->roleBox, f->passwordBox});
        // The box starts unticked and toggled() fires only on a change, so the first hidden state
        // has to be set by hand.
        f->loginFields->setVisible(false);
        loginLayout->addWidget(f->loginFields);
        QObject::connect(f->login, &QCheckBox::toggled, f->loginFields, &QWidget::setVisible);
        layout->addWidget(loginCard);
    }
    // Added last so that the form's general error stands below all fields. The dialog gets this
    // label separately from the content.
    f->error = formErrorLabel(f->content);
    layout->addWidget(f->error);
    return f;
}

} // namespace

AppModalDialog* StaffDialogs::showRegister(QWidget* context, SchoolDataProvider& store) {
    // The form starts from StaffForm's values for a new member, which are given today's date.
    auto fields = buildFields(StaffForm::registerStart(AppDateUtils::formatYmd(Clock::today())), true);
    SchoolDataProvider* s = &store;
    return RecordFormDialog::open(
        context,
        {QStringLiteral("registerStaff"), QStringLiteral("Register Staff Member"),
         QStringLiteral("Fill in details to onboard a new employee and configure payroll"),
         QStringLiteral("person_add"), QStringLiteral("Register Staff"), 720},
        fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s]() -> RecordFormDialog::Action {
            // Built when the user confirms, so it holds what is in the fields at that time. The
            // inner callback takes its own copy of the payload and no longer depends on the
            // widgets.
            Json payload = StaffForm::registerPayload(fields->values());
            return RecordFormDialog::storeAction([s, payload] { return s->staff().createStaff(payload); },
                                                 QStringLiteral("Staff member registered successfully!"),
                                                 QStringLiteral("Registration failed"));
        });
}

// The record is copied into the callbacks because the dialog stays open after this call returns,
// when the caller's reference may no longer be valid.
AppModalDialog* StaffDialogs::showEdit(QWidget* context, SchoolDataProvider& store, const Json& record) {
    auto fields = buildFields(StaffForm::editStart(record), false);
    SchoolDataProvider* s = &store;
    return RecordFormDialog::open(
        context,
        {QStringLiteral("editStaff"), QStringLiteral("Edit Staff Profile"),
         QStringLiteral("Modify employee parameters, contacts, and payroll configuration"),
         QStringLiteral("edit"), QStringLiteral("Save Changes"), 720},
        fields->content, fields->error, [fields] { return fields->validate(); },
        [fields, s, record]() -> RecordFormDialog::Action {
            // editPayload() gets the record, the starting values and the current ones, so it can
            // tell what the user changed from what was already there.
            Json payload = StaffForm::editPayload(record, fields->start, fields->values());
            return RecordFormDialog::recordAction(
                [s] { return s->staff().staff(); }, record,
                [s, payload](int position) { return s->staff().updateStaff(position, payload); },
                QStringLiteral("Staff member details updated!"), QStringLiteral("Update failed."));
        });
}
