/*
 * Holds the rules of the student form: the fixed option lists, the checks on what was entered, the
 * class and section pickers, and the defaults and request of a new admission. An admission starts
 * with admissionDefaults(), which picks the first class on offer and then a section of it; check()
 * judges the edited Values, and admissionBody() turns them into the request. admissionBody() does
 * no checking of its own, so check() has to come back empty first. Class and section travel as
 * JSON ids, with null meaning that nothing is chosen.
 */
#include "core/students/StudentForm.h"

#include "core/json/Record.h"
#include "core/utils/AppDateUtils.h"
#include "core/utils/ValueReader.h"

namespace {

bool blank(const QString& text) {
    return text.trimmed().isEmpty();
}

// A record that can be offered: it has an id and is not a local record still waiting.
bool offerable(const Json& record) {
    // Only a real boolean true marks a record as pending; a text "true" or the number 1 does not.
    // The type test must stand before get<bool>(), which throws on a value of another type.
    if (!record.is_object())
        return false;
    const QString id = Record::idOf(record);
    return !id.isEmpty() && !id.startsWith(QLatin1String("loc_")) &&
           !(Record::value(record, "is_offline_pending").is_boolean() &&
             Record::value(record, "is_offline_pending").get<bool>());
}

QString label(const Json& record, const char* altKey, const QString& fallback) {
    return Record::text(record, {"name", altKey}, fallback);
}

std::string trimmed(const QString& text) {
    return text.trimmed().toStdString();
}

} // namespace

const QStringList& StudentForm::genders() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The other option lists work the same way.
    static const QStringList list{QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("Other")};
    return list;
}

const QStringList& StudentForm::bloodGroups() {
    static const QStringList list{QStringLiteral("A+"),  QStringLiteral("A-"), QStringLiteral("B+"),
                                  QStringLiteral("B-"),  QStringLiteral("O+"), QStringLiteral("O-"),
                                  QStringLiteral("AB+"), QStringLiteral("AB-")};
    return list;
}

const QStringList& StudentForm::categories() {
    static const QStringList list{QStringLiteral("General"), QStringLiteral("OBC"), QStringLiteral("SC"),
                                  QStringLiteral("ST"),      QStringLiteral("EWS"), QStringLiteral("Other")};
    return list;
}

const QStringList& StudentForm::religions() {
    static const QStringList list{QStringLiteral("Hinduism"),     QStringLiteral("Islam"),
                                  QStringLiteral("Christianity"), QStringLiteral("Sikhism"),
                                  QStringLiteral("Buddhism"),     QStringLiteral("Jainism"),
                                  QStringLiteral("Other")};
    return list;
}

const QStringList& StudentForm::statuses() {
    static const QStringList list{QStringLiteral("Active"),    QStringLiteral("Inactive"),
                                  QStringLiteral("Promoted"),  QStringLiteral("Transferred"),
                                  QStringLiteral("Suspended"), QStringLiteral("Failed")};
    return list;
}

// Collects every problem instead of stopping at the first, in the order of the tests below and
// with at most one entry per field. `kind` changes only the wording for a missing mobile number.
// `start` holds the values the form opened with; without it each date that is filled in is
// checked.
StudentForm::Errors StudentForm::check(const Values& v, Kind kind, const Values* start) {
    Errors errors;
    const auto require = [&](Field field, const QString& text, const char* message) {
        if (blank(text))
            errors.emplace_back(field, QString::fromUtf8(message));
    };
    // A date still equal to the one the form opened with is not parsed, so an old record with an
    // unusual date can be saved as long as that date is left alone. A blank date is reported even
    // when the form opened blank.
    const auto date = [&](Field field, const QString& text, const QString* opened, const char* message,
                          const QString& name) {
        if (blank(text))
            errors.emplace_back(field, QString::fromUtf8(message));
        else if (!opened || text != *opened)
            if (const QString problem = ValueReader::dateProblem(text, name); !problem.isEmpty())
                errors.emplace_back(field, problem);
    };
    require(Field::Name, v.name, "Student Name is required");
    date(Field::AdmissionDate, v.admissionDate, start ? &start->admissionDate : nullptr, "Date is required",
         QStringLiteral("Admission Date"));
    // Only null counts as unchosen, which is also what firstValue() gives when a picker has no
    // entries.
    if (v.classId.is_null())
        errors.emplace_back(Field::Class, QStringLiteral("Select Class"));
    if (v.sectionId.is_null())
        errors.emplace_back(Field::Section, QStringLiteral("Select Section"));
    date(Field::DateOfBirth, v.dateOfBirth, start ? &start->dateOfBirth : nullptr, "DOB is required",
         QStringLiteral("Date of Birth"));
    require(Field::FatherName, v.fatherName, "Father's Name is required");
    require(Field::MotherName, v.motherName, "Mother's Name is required");
    // Blank is tested first so that an empty field asks for a number instead of complaining about
    // its digits.
    if (blank(v.mobile))
        errors.emplace_back(Field::Mobile, kind == Kind::Edit ? QStringLiteral("Mobile is required")
                                                              : QStringLiteral("Mobile Number is required"));
    else if (!ValueReader::mobile(v.mobile).ok())
        errors.emplace_back(Field::Mobile, QStringLiteral("Must be at least 10 digits"));
    // The email is optional, and the one thing asked of it is an @ sign.
    if (!blank(v.email) && !v.email.contains(u'@'))
        errors.emplace_back(Field::Email, QStringLiteral("Invalid email"));
    require(Field::City, v.city, "City is required");
    require(Field::State, v.state, "State is required");
    require(Field::PinCode, v.pinCode, "Pin Code is required");
    require(Field::Address, v.address, "Address is required");
    return errors;
}

// check() adds at most one entry per field, so the first match is the only one. An empty text
// means that the field has no error.
QString StudentForm::errorFor(const Errors& errors, Field field) {
    for (const auto& [f, message] : errors)
        if (f == field)
            return message;
    return {};
}

// The id is kept as a JSON value, not as text, so a numeric id is still a number when
// admissionBody() sends it. Anything but an array gives no choices.
std::vector<StudentForm::Choice> StudentForm::classChoices(const Json& classes) {
    std::vector<Choice> choices;
    if (classes.is_array())
        for (const Json& record : classes)
            if (offerable(record))
                choices.push_back(
                    {Record::value(record, "id"), label(record, "class_name", QStringLiteral("Class"))});
    return choices;
}

std::vector<StudentForm::Choice> StudentForm::sectionChoices(const Json& sections, const Json& classId) {
    std::vector<Choice> choices;
    // Without a chosen class no section is offered, so a section cannot be picked ahead of its
    // class.
    if (classId.is_null() || !sections.is_array())
        return choices;
    for (const Json& record : sections)
        if (offerable(record) && Record::sameId(Record::value(record, "class_id"), classId))
            choices.push_back(
                {Record::value(record, "id"), label(record, "section_name", QStringLiteral("Section"))});
    return choices;
}

// An empty picker gives null, which check() then reports as a class or section still to be
// selected.
Json StudentForm::firstValue(const std::vector<Choice>& choices) {
    return choices.empty() ? Json() : choices.front().value;
}

StudentForm::Values StudentForm::admissionDefaults(const QDate& today, const Json& classes,
                                                   const Json& sections) {
    Values v;
    v.admissionDate = AppDateUtils::formatYmd(today);
    v.dateOfBirth = QStringLiteral("2012-05-15");
    v.state = QStringLiteral("Maharashtra");
    v.gender = QStringLiteral("Male");
    v.bloodGroup = QStringLiteral("O+");
    v.category = QStringLiteral("General");
    v.religion = QStringLiteral("Hinduism");
    v.status = QStringLiteral("Active");
    // The class must be set before the section, because the sections are filtered by v.classId.
    // With no class on offer both stay null.
    v.classId = firstValue(classChoices(classes));
    v.sectionId = firstValue(sectionChoices(sections, v.classId));
    return v;
}

// Typed texts are trimmed, while the picked options and the two ids go out as they are. Optional
// fields left blank are sent as empty strings, not as null and not left out. The status in Values
// is not among the keys.
Json StudentForm::admissionBody(const Values& v) {
    Json body = Json::object();
    body["name"] = trimmed(v.name);
    body["admission_date"] = trimmed(v.admissionDate);
    body["class_id"] = v.classId;
    body["section_id"] = v.sectionId;
    body["roll_number"] = trimmed(v.rollNumber);
    body["dob"] = trimmed(v.dateOfBirth);
    body["gender"] = toStd(v.gender);
    body["blood_group"] = toStd(v.bloodGroup);
    body["category"] = toStd(v.category);
    body["religion"] = toStd(v.religion);
    body["father_name"] = trimmed(v.fatherName);
    body["mother_name"] = trimmed(v.motherName);
    body["mobile_number"] = trimmed(v.mobile);
    body["alternate_mobile"] = trimmed(v.alternateMobile);
    body["email"] = trimmed(v.email);
    body["aadhar_number"] = trimmed(v.aadhar);
    body["address"] = trimmed(v.address);
    body["city"] = trimmed(v.city);
    body["state"] = trimmed(v.state);
    body["pin_code"] = trimmed(v.pinCode);
    body["previous_school"] = trimmed(v.previousSchool);
    return body;
}
