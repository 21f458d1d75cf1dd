/*
 * Prepares a stored student record for the edit form and builds the JSON body from what the user
 * leaves there. The constructor derives the form's starting values from the record, and the choice
 * lists are extended where needed so that they still contain those values. body() then compares
 * the submitted values with the starting ones and sends the stored JSON back for fields that did
 * not change. This relies on _initial being what the form showed at first. statusChange() stands
 * apart: it needs no form and works directly on a record.
 */
#include "core/students/StudentEdit.h"

#include "core/json/Record.h"
#include "core/students/StudentRecord.h"
#include "core/utils/AppDateUtils.h"

using SR = StudentRecord;
using Field = StudentForm::Field;

namespace {

// The choice shown for a stored text: the option it names, else the stored text itself.
QString initialChoice(const QString& stored, const QString& snapped) {
    // An empty snapped text means that no option matched. Keeping the stored text then lets the
    // form show an unusual value instead of losing it.
    return snapped.isEmpty() ? stored : snapped;
}

// Where a birth date is stored, in the order the record reader reads it.
constexpr const char* kDateOfBirthKeys[] = {"dob", "date_of_birth"};

const Json& storedDateOfBirth(const Json& student) {
    return Record::value(student, {kDateOfBirthKeys[0], kDateOfBirthKeys[1]});
}

// The keys of the edit body after "id", in their order.
constexpr const char* kBodyKeys[] = {
    "name",        "admission_date", "class_id",         "section_id",     "roll_number",   "dob",
    "gender",      "blood_group",    "category",         "religion",       "status",        "father_name",
    "mother_name", "mobile_number",  "alternate_mobile", "email",          "aadhar_number", "address",
    "city",        "state",          "pin_code",         "previous_school"};

// Uses Record::sameId like the constructor and body(), so all of them agree on when two ids are
// the same.
bool containsChoice(const std::vector<StudentForm::Choice>& choices, const Json& value) {
    for (const auto& choice : choices)
        if (Record::sameId(choice.value, value))
            return true;
    return false;
}

} // namespace

StudentEdit::StudentEdit(Json student, const Json& classes)
    : _student(std::move(student)) {
    // The parameter has been moved from by now, so everything below has to read the member.
    const Json& s = _student;
    auto& v = _initial;
    v.name = SR::fullName(s);
    v.admissionDate = AppDateUtils::formatInputDate(Record::value(s, "admission_date"));
    v.rollNumber = SR::rollNumber(s);
    v.dateOfBirth = AppDateUtils::formatInputDate(storedDateOfBirth(s));
    v.fatherName = SR::fatherName(s);
    v.motherName = SR::motherName(s);
    v.mobile = SR::text(s, {"mobile_number", "phone"});
    v.alternateMobile = SR::text(s, {"alternate_mobile"});
    v.email = SR::text(s, {"email"});
    v.aadhar = SR::text(s, {"aadhar_number"});
    v.city = SR::text(s, {"city"});
    v.state = SR::text(s, {"state"});
    v.pinCode = SR::text(s, {"pin_code"});
    v.address = SR::text(s, {"address"});
    v.previousSchool = SR::text(s, {"previous_school"});

    // The snapped spelling is only what the form shows. If the options hold "Male" and the record
    // "male", the form starts with "Male", and body() still sends "male" when the user leaves it.
    v.gender = initialChoice(_storedChoice("gender"), snapGender(_storedChoice("gender")));
    v.bloodGroup = initialChoice(_storedChoice("blood_group"), snapBloodGroup(_storedChoice("blood_group")));
    v.category = initialChoice(_storedChoice("category"),
                               snapOption(StudentForm::categories(), _storedChoice("category")));
    v.religion = initialChoice(_storedChoice("religion"),
                               snapOption(StudentForm::religions(), _storedChoice("religion")));
    const QString status = SR::status(s);
    v.status = initialChoice(status, snapOption(StudentForm::statuses(), status));

    // The stored class, as the store's class record holds its id when it lists it.
    const Json& storedClass = Record::value(s, "class_id");
    // Starts with the record's own id and takes over the list's form of it when an entry matches,
    // so that the form can find the entry. Without a match the stored id stays, and classChoices()
    // adds an entry for it.
    v.classId = storedClass;
    for (const auto& choice : StudentForm::classChoices(classes))
        if (Record::sameId(choice.value, storedClass))
            v.classId = choice.value;
    // No section list is at hand here, so the id is kept as stored; sectionChoices() matches it
    // later.
    v.sectionId = Record::value(s, "section_id");
}

QString StudentEdit::_storedChoice(const char* key) const {
    return SR::text(_student, {key});
}

QString StudentEdit::snapGender(const QString& stored) {
    // Case and outer blanks are ignored in the search, but the option's own spelling is returned.
    // An empty result means no match.
    const QString lower = stored.trimmed().toLower();
    for (const QString& option : StudentForm::genders())
        if (option.toLower() == lower)
            return option;
    return {};
}

QString StudentEdit::snapBloodGroup(const QString& stored) {
    // The options are searched for the upper-case text itself, so " ab+ " finds "AB+" if the list
    // holds it.
    const QString upper = stored.trimmed().toUpper();
    return StudentForm::bloodGroups().contains(upper) ? upper : QString();
}

QString StudentEdit::snapOption(const QStringList& options, const QString& stored) {
    for (const QString& option : options)
        if (option.compare(stored.trimmed(), Qt::CaseInsensitive) == 0)
            return option;
    return {};
}

QStringList StudentEdit::choiceEntries(Field field) const {
    QStringList options;
    QString initial;
    switch (field) {
    case Field::Gender:
        options = StudentForm::genders();
        initial = _initial.gender;
        break;
    case Field::BloodGroup:
        options = StudentForm::bloodGroups();
        initial = _initial.bloodGroup;
        break;
    case Field::Category:
        options = StudentForm::categories();
        initial = _initial.category;
        break;
    case Field::Religion:
        options = StudentForm::religions();
        initial = _initial.religion;
        break;
    case Field::Status:
        options = StudentForm::statuses();
        initial = _initial.status;
        break;
    // The other fields have no fixed list of options, so there is nothing to offer.
    default:
        return {};
    }
    // Puts a starting value that is not an option first, so that the form can select it. This
    // covers the empty text too: with options A and B and no stored value the entries are "", A,
    // B, and the field can stay unset.
    if (!options.contains(initial))
        options.prepend(initial);
    return options;
}

std::vector<StudentForm::Choice> StudentEdit::classChoices(const Json& classes) const {
    auto choices = StudentForm::classChoices(classes);
    // Keeps a class selectable that the store no longer lists; otherwise opening the form would
    // lose the student's placement. The entry is labelled with the class name from the record, or
    // with the id when there is none. A null id adds nothing.
    if (!_initial.classId.is_null() && !containsChoice(choices, _initial.classId)) {
        const QString name = SR::className(_student);
        choices.insert(choices.begin(),
                       {_initial.classId, name.isEmpty() ? Record::id(_initial.classId) : name});
    }
    return choices;
}

std::vector<StudentForm::Choice> StudentEdit::sectionChoices(const Json& sections,
                                                             const Json& classId) const {
    auto choices = StudentForm::sectionChoices(sections, classId);
    // The stored section is offered only under the class it was stored with. If the student is in
    // class 5 and the user picks class 6, the old section must not appear there. Two null ids
    // count as the same class.
    const bool storedClass =
        Record::sameId(classId, _initial.classId) || (classId.is_null() && _initial.classId.is_null());
    if (storedClass && !_initial.sectionId.is_null() && !containsChoice(choices, _initial.sectionId)) {
        const QString name = SR::sectionName(_student);
        choices.insert(choices.begin(),
                       {_initial.sectionId, name.isEmpty() ? Record::id(_initial.sectionId) : name});
    }
    return choices;
}

Json StudentEdit::body(const StudentForm::Values& v) const {
    const StudentForm::Values& start = _initial;
    const Json& s = _student;
    Json body = Json::object();
    if (!SR::id(s).is_null())
        body["id"] = SR::id(s);

    // A text the user left as it started goes back as stored, when the record holds the key.
    // `stored` stands in for the key's own value where the form reads the field from other keys too.
    const auto text = [&](const char* key, const QString& now, const QString& was,
                          const Json* storedValue = nullptr) {
        // The JSON value is sent rather than its text, so an untouched field keeps its kind: a
        // roll number stored as the number 12 goes back as 12, not as "12". Outer blanks do not
        // count as a change. A missing or null key gets the form's text, which may be empty.
        const Json& stored = storedValue ? *storedValue : Record::value(s, key);
        if (now.trimmed() == was.trimmed() && !stored.is_null())
            body[key] = stored;
        else
            body[key] = now.trimmed().toStdString();
    };
    const auto id = [&](const char* key, const Json& now, const Json& was) {
        const Json& stored = Record::value(s, key);
        // Null is handled apart from sameId: two nulls count as unchanged, and going from an id to
        // null counts as a change and sends null.
        const bool same = now.is_null() ? was.is_null() : Record::sameId(now, was);
        body[key] = same && !stored.is_null() ? stored : now;
    };
    const auto choice = [&](const char* key, const QString& now, const QString& was) {
        // Compared without trimming, since the values come from a list. A choice without a value
        // is sent as null, where text fields send an empty string.
        const Json& stored = Record::value(s, key);
        if (now == was && !stored.is_null())
            body[key] = stored;
        else
            body[key] = now.isEmpty() ? Json() : Json(now.toStdString());
    };

    text("name", v.name, start.name);
    text("admission_date", v.admissionDate, start.admissionDate);
    id("class_id", v.classId, start.classId);
    id("section_id", v.sectionId, start.sectionId);
    text("roll_number", v.rollNumber, start.rollNumber);
    // The birth date may be stored under "date_of_birth", so its value is passed in explicitly;
    // reading "dob" alone would find nothing. Either way it is sent as "dob".
    text("dob", v.dateOfBirth, start.dateOfBirth, &storedDateOfBirth(s));
    choice("gender", v.gender, start.gender);
    choice("blood_group", v.bloodGroup, start.bloodGroup);
    choice("category", v.category, start.category);
    choice("religion", v.religion, start.religion);
    choice("status", v.status, start.status);
    text("father_name", v.fatherName, start.fatherName);
    text("mother_name", v.motherName, start.motherName);
    // The form may have taken this number from "phone". With {"phone": "555"} and no edit there is
    // no stored "mobile_number", so "555" is sent as text under "mobile_number".
    text("mobile_number", v.mobile, start.mobile);
    text("alternate_mobile", v.alternateMobile, start.alternateMobile);
    text("email", v.email, start.email);
    text("aadhar_number", v.aadhar, start.aadhar);
    text("address", v.address, start.address);
    text("city", v.city, start.city);
    text("state", v.state, start.state);
    text("pin_code", v.pinCode, start.pinCode);
    text("previous_school", v.previousSchool, start.previousSchool);
    return body;
}

Json StudentEdit::statusChange(const Json& student, const QString& status) {
    Json body = Json::object();
    if (!SR::id(student).is_null())
        body["id"] = SR::id(student);
    // Carries the other stored values along, so the body describes the student and not just the
    // new status.
    for (const char* key : kBodyKeys) {
        // The string_view makes this a comparison of characters; == on two const char* would
        // compare addresses.
        if (std::string_view(key) == "status") {
            body[key] = status.toStdString();
            continue;
        }
        // Under the key it is stored by, so that the server keeps it as it is.
        const char* storedKey = key;
        // The first key with a value wins, so a record with both sends "dob" only. One that has
        // just "date_of_birth" sends it under that name, unlike body(), which uses "dob".
        if (std::string_view(key) == "dob")
            for (const char* alternative : kDateOfBirthKeys)
                if (!Record::value(student, alternative).is_null()) {
                    storedKey = alternative;
                    break;
                }
        // Missing and null values are left out here, whereas body() writes every key.
        if (const Json& stored = Record::value(student, storedKey); !stored.is_null())
            body[storedKey] = stored;
    }
    return body;
}
