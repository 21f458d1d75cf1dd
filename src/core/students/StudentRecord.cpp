/*
 * Reads student records whose values may sit under different keys or inside nested records. Nearly
 * all readers go through text and has, which share one lookup: keys are tried in the order given,
 * and null counts as missing while an empty text does not. Class, section and session may be
 * nested records or plain values, so their readers check the kind first and then choose between
 * the record's keys and the student's own. The order of keys in each list is therefore part of the
 * result.
 */
#include "core/students/StudentRecord.h"

#include "core/json/Record.h"

namespace {

// The static value outlives the call, so id can return a reference to it for an entry that is not
// a record.
const Json& nullValue() {
    static const Json none;
    return none;
}

// The name of a class or section value: of a record its "name", else `altKey`; otherwise the
// student's `ownKey`, else the value's own text. "null" reads as missing.
QString placementName(const Json& student, const Json& value, const char* altKey, const char* ownKey) {
    // A nested record decides alone: if it has no name, the student's own key is not tried. For a
    // plain value the own key goes first, so "class" 5 with "class_name" "V" gives "V", and
    // without "class_name" it gives "5".
    QString name;
    if (value.is_object())
        name = StudentRecord::text(value, {"name", altKey});
    else if (StudentRecord::has(student, {ownKey}))
        name = StudentRecord::text(student, {ownKey});
    else
        name = StudentRecord::textOf(value);
    return name == QLatin1String("null") ? QString() : name;
}

const Json& sessionValue(const Json& student) {
    return Record::value(student, {"academic_session", "session"});
}

} // namespace

QString StudentRecord::textOf(const Json& value) {
    // Text is copied out directly and null is answered here, so only the other kinds reach the
    // general conversion.
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_null())
        return QString();
    return Record::textOf(value, QString());
}

QString StudentRecord::text(const Json& student, Record::Keys keys) {
    return textOf(Record::value(student, keys));
}

bool StudentRecord::has(const Json& student, Record::Keys keys) {
    return !Record::value(student, keys).is_null();
}

const Json& StudentRecord::id(const Json& student) {
    return student.is_object() ? Record::value(student, "id") : nullValue();
}

QString StudentRecord::rowKey(const Json& student) {
    return Record::id(Record::value(student, {"id", "admission_number", "admission_no"}));
}

QString StudentRecord::displayName(const Json& student) {
    // The test is for presence, not for content. With only "last_name" "Rao" the result is
    // "Student Rao"; with an empty "first_name" as well it is "Rao", the trim removing the leading
    // blank.
    const QString first = has(student, {"first_name", "name"}) ? text(student, {"first_name", "name"})
                                                               : QStringLiteral("Student");
    return QString(first + u' ' + text(student, {"last_name"})).trimmed();
}

QString StudentRecord::fullName(const Json& student) {
    // The order is the reverse of displayName: a present "name" wins outright and "last_name" is
    // not added to it.
    if (has(student, {"name"}))
        return text(student, {"name"}).trimmed();
    return QString(text(student, {"first_name"}) + u' ' + text(student, {"last_name"})).trimmed();
}

QString StudentRecord::admissionNumber(const Json& student) {
    return text(student, {"admission_number", "admission_no"});
}

QString StudentRecord::rollNumber(const Json& student) {
    return text(student, {"roll_number", "roll_no"});
}

QString StudentRecord::dateOfBirth(const Json& student) {
    return text(student, {"dob", "date_of_birth"});
}

QString StudentRecord::fatherName(const Json& student) {
    return text(student, {"father_name"});
}

QString StudentRecord::fatherOrGuardianName(const Json& student) {
    return text(student, {"father_name", "guardian_name"});
}

QString StudentRecord::motherName(const Json& student) {
    return text(student, {"mother_name"});
}

QString StudentRecord::mobile(const Json& student) {
    return text(student, {"mobile_number", "phone", "mobile"});
}

QString StudentRecord::status(const Json& student) {
    return has(student, {"status"}) ? text(student, {"status"}) : QStringLiteral("Active");
}

bool StudentRecord::isOfflinePending(const Json& student) {
    const Json& flag = Record::value(student, "is_offline_pending");
    // Only a real boolean true counts; the number 1 or the text "true" does not. Checking the kind
    // first also keeps get from throwing on another type.
    return flag.is_boolean() && flag.get<bool>();
}

QString StudentRecord::className(const Json& student) {
    return placementName(student, Record::value(student, {"school_class", "class"}), "class_name",
                         "class_name");
}

QString StudentRecord::sectionName(const Json& student) {
    return placementName(student, Record::value(student, "section"), "section_name", "section_name");
}

QString StudentRecord::classSectionLabel(const Json& student) {
    const QString className = StudentRecord::className(student);
    if (className.isEmpty())
        return QStringLiteral("—");
    const QString section = sectionName(student);
    return section.isEmpty() ? className : className + QStringLiteral(" (") + section + u')';
}

std::optional<double> StudentRecord::pendingFee(const Json& student) {
    return Record::number(student, {"pending_fee"});
}

std::optional<double> StudentRecord::totalFee(const Json& student) {
    return Record::number(student, {"total_fee"});
}

std::optional<double> StudentRecord::discount(const Json& student) {
    return Record::number(student, {"discount"});
}

QString StudentRecord::sessionName(const Json& student) {
    const Json& session = sessionValue(student);
    // A session that is not a record is ignored, and the student's own keys are read instead.
    // sessionId makes the same choice, so name and id come from the same place.
    return session.is_object() ? text(session, {"name"}) : text(student, {"session_name"});
}

Json StudentRecord::sessionId(const Json& student) {
    const Json& session = sessionValue(student);
    // The id is returned as stored, number or text, not converted to text.
    return session.is_object() ? Record::value(session, "id")
                               : Record::value(student, {"academic_session_id", "session_id"});
}

QString StudentRecord::addressLine(const Json& student) {
    QStringList parts;
    for (const char* key : {"address", "city", "state", "pin_code"}) {
        const QString part = text(student, {key}).trimmed();
        // A stored "—" is dropped like a blank part, so address "—", city "Pune" and an empty
        // state give just "Pune".
        if (!part.isEmpty() && part != QStringLiteral("—"))
            parts << part;
    }
    return parts.isEmpty() ? QStringLiteral("—") : parts.join(QStringLiteral(", "));
}

QString StudentRecord::enrolledSubjects(const Json& student) {
    const Json& subjects = Record::value(student, "subjects");
    // Only a value that is not a list falls back to "enrolled_subjects"; an empty list gives "".
    if (!subjects.is_array())
        return text(student, {"enrolled_subjects"});
    QStringList names;
    for (const Json& item : subjects) {
        const QString name = item.is_object() ? text(item, {"name", "subject_name"}) : textOf(item);
        if (!name.isEmpty())
            names << name;
    }
    return names.join(QStringLiteral("; "));
}
