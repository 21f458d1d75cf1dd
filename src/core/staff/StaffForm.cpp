/*
 * Carries a staff member's details from a stored record or a blank form into editable text, judges
 * that text, and builds the body to send. A form opens with registerStart() or editStart(), each
 * text then goes through error(), and registerPayload() or editPayload() walks fields() and writes
 * each value under its keyOf(). The payload functions do not call the checks, so a caller has to
 * run those first. editPayload() also needs the values the form opened with, because comparing
 * them with the current ones decides what is sent.
 */
#include "core/staff/StaffForm.h"

#include "core/json/Record.h"
#include "core/json/RecordFields.h"
#include "core/staff/StaffRecord.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/ValueReader.h"

#include <optional>

using RecordFields::fieldText;

namespace StaffForm {

const char* keyOf(Field field) {
    switch (field) {
    case Field::Name:
        return "name";
    case Field::FatherName:
        return "father_husband_name";
    case Field::Email:
        return "email";
    case Field::Mobile:
        return "mobile";
    case Field::AltMobile:
        return "alternate_mobile";
    case Field::Qualification:
        return "qualification";
    case Field::Designation:
        return "designation";
    case Field::Department:
        return "department";
    case Field::JoiningDate:
        return "joining_date";
    case Field::Salary:
        return "salary";
    case Field::Address:
        return "address";
    }
    // Reached only by a value outside the enumeration. As the switch has no default, a compiler
    // can warn when a new Field has no case.
    return "";
}

const QList<Field>& fields() {
    // registerStart() and both bodies loop over this list, so a Field missing here would not be
    // sent even if it had a key.
    static const QList<Field> all{Field::Name,        Field::FatherName, Field::Email,
                                  Field::Mobile,      Field::AltMobile,  Field::Qualification,
                                  Field::Designation, Field::Department, Field::JoiningDate,
                                  Field::Salary,      Field::Address};
    return all;
}

QString error(Field field, const QString& text) {
    const QString t = text.trimmed();
    switch (field) {
    case Field::Name:
        return t.isEmpty() ? QStringLiteral("Full Name is required") : QString();
    case Field::FatherName:
        return t.isEmpty() ? QStringLiteral("Father's / Husband's Name is required") : QString();
    case Field::Email:
        if (t.isEmpty())
            return QStringLiteral("Email is required");
        return t.contains(QLatin1Char('@')) ? QString() : QStringLiteral("Invalid email");
    case Field::Mobile:
        if (t.isEmpty())
            return QStringLiteral("Mobile is required");
        return ValueReader::mobile(t).problem;
    // There is no "required" branch as for the main number: a blank text goes to the reader too,
    // and its answer stands.
    case Field::AltMobile:
        return ValueReader::mobile(t).problem;
    case Field::Qualification:
        return t.isEmpty() ? QStringLiteral("Qualification is required") : QString();
    case Field::Designation:
        return t.isEmpty() ? QStringLiteral("Designation is required") : QString();
    case Field::Department:
        return t.isEmpty() ? QStringLiteral("Department is required") : QString();
    case Field::JoiningDate:
        return t.isEmpty() ? QStringLiteral("Joining Date is required") : ValueReader::date(t).problem;
    case Field::Salary: {
        if (t.isEmpty())
            return QStringLiteral("Salary is required");
        return ValueReader::amountProblem(t, ValueReader::Least::aboveZero, QStringLiteral("Must be > 0"));
    }
    case Field::Address:
        return t.isEmpty() ? QStringLiteral("Address is required") : QString();
    }
    return {};
}

QString roleError(const QString& role) {
    return role.isEmpty() ? QStringLiteral("Select a role") : QString();
}

QString passwordError(const QString& password) {
    // Trimmed for judging only, so surrounding blanks do not count towards the length: " abcde "
    // has 7 characters but is refused as 5.
    const QString t = password.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Password is required");
    return t.size() < 6 ? QStringLiteral("Minimum 6 characters") : QString();
}

Values registerStart(const QString& today) {
    Values v;
    // Gives each field an entry before four of them are overwritten; status, login access, role
    // and password keep the defaults of Values.
    for (Field f : fields())
        v.text[f] = QString();
    v.text[Field::Designation] = QStringLiteral("Senior Teacher");
    v.text[Field::Department] = QStringLiteral("Academics");
    v.text[Field::JoiningDate] = today;
    v.text[Field::Salary] = QStringLiteral("25000");
    return v;
}

Values editStart(const Json& record) {
    Values v;
    v.text[Field::Name] = StaffRecord::name(record);
    v.text[Field::FatherName] = fieldText(record, {"father_husband_name"}, QString());
    v.text[Field::Email] = fieldText(record, {"email"}, QString());
    // A number found under "phone" is still sent as "mobile": editPayload() looks for a stored
    // value under keyOf() alone and, finding none, sends the text shown.
    v.text[Field::Mobile] = fieldText(record, {"mobile", "phone"}, QString());
    v.text[Field::AltMobile] = fieldText(record, {"alternate_mobile"}, QString());
    v.text[Field::Qualification] = fieldText(record, {"qualification"}, QString());
    v.text[Field::Designation] = fieldText(record, {"designation", "role"}, QString());
    v.text[Field::Department] = fieldText(record, {"department"}, QString());
    // A date that does not read keeps its own text for the user to fix.
    v.text[Field::JoiningDate] = AppDateUtils::formatInputDate(Record::value(record, "joining_date"));
    v.text[Field::Salary] = fieldText(record, {"salary"}, QString());
    v.text[Field::Address] = fieldText(record, {"address", "present_address"}, QString());
    // The form knows two states, so whatever isInactive() does not recognise opens as Active. The
    // stored wording is not lost, since editPayload() returns it when the choice is left alone.
    v.status = StaffRecord::isInactive(fieldText(record, {"status"}, QString())) ? QStringLiteral("Inactive")
                                                                                 : QStringLiteral("Active");
    return v;
}

namespace {

Json sentValue(Field field, const QString& text) {
    const QString t = text.trimmed();
    // The salary leaves as the reader's value, with 25000 when it gives none; the other fields
    // leave as trimmed strings, a blank one as "".
    if (field == Field::Salary) {
        // Sent as read: the rupees of the whole paise the field showed.
        return ValueReader::rupeesSent(t).value_or(Json(25000));
    }
    return Json(toStd(t));
}

} // namespace

Json registerPayload(const Values& values) {
    Json body = Json::object();
    for (Field f : fields())
        body[keyOf(f)] = sentValue(f, values.text.value(f));
    body["status"] = toStd(values.status);
    body["login_access"] = values.loginAccess;
    // Without login access the two keys are absent from the body, not empty.
    if (values.loginAccess) {
        body["role"] = toStd(values.role.isEmpty() ? QStringLiteral("Teacher") : values.role);
        body["password"] = toStd(values.password);
    }
    return body;
}

Json editPayload(const Json& record, const Values& start, const Values& now) {
    Json body = Json::object();
    const Json id = RecordFields::idOrNull(record);
    if (!id.is_null())
        body["id"] = id;
    // A missing key and a null both count as not stored, so a null "email" left blank is sent as
    // "". The pointer leads into `record` and is used only while that lives.
    const auto stored = [&record](const char* key) -> const Json* {
        if (!record.is_object() || !record.contains(key) || record[key].is_null())
            return nullptr;
        return &record[key];
    };
    for (Field f : fields()) {
        const char* key = keyOf(f);
        const QString text = now.text.value(f);
        // The texts are compared as typed, without trimming, so even an added space counts as a
        // change. A salary stored as the text "25000.00" and left alone goes back as that same
        // text; edited to 26000 it goes through sentValue().
        const Json* own = stored(key);
        // Untouched: the record's own value exactly as stored (a derived value is sent as shown).
        body[key] = own && text == start.text.value(f) ? *own : sentValue(f, text);
    }
    // The same rule as for the fields: a stored "active" shown as "Active" goes back as "active"
    // unless the choice changes.
    const Json* ownStatus = stored("status");
    body["status"] = ownStatus && now.status == start.status ? *ownStatus : Json(toStd(now.status));
    return body;
}

QStringList roleLabels() {
    return {QStringLiteral("Teacher"), QStringLiteral("Accountant"), QStringLiteral("Librarian"),
            QStringLiteral("Receptionist"), QStringLiteral("General Staff")};
}

QString roleValue(const QString& label) {
    // Only this label differs from its value. A label added to roleLabels() is sent as it reads
    // unless it is mapped here.
    return label == QLatin1String("General Staff") ? QStringLiteral("Staff") : label;
}

} // namespace StaffForm
