/*
 * Turns the values typed in the class, section, subject and session forms into the JSON bodies
 * sent to the server. Most bodies start from a shared helper that writes the id and the trimmed
 * name, then add codes, ids and settings. Fields that an edit may leave alone go through putEdited
 * with the record and a touched flag, so an untouched field does not overwrite the stored value
 * with the form's reading of it. Session dates have a separate check, which the body builders do
 * not run themselves.
 */
#include "core/academics/AcademicsFormBodies.h"

#include "core/json/RecordFields.h"
#include "core/utils/ValueReader.h"

#include <cmath>

using RecordFields::putEdited;

namespace {

// "id" when not null, then the trimmed name under each of `keys`.
Json named(const Json& id, std::initializer_list<const char*> keys, const QString& name) {
    Json payload = Json::object();
    if (!id.is_null())
        payload["id"] = id;
    // Trimmed once, so the name is the same under each key.
    const std::string trimmed = toStd(name.trimmed());
    for (const char* key : keys)
        payload[key] = trimmed;
    return payload;
}

} // namespace

// Reads the text as a double first, so "7.0" gives 7, while "7.5" fails the floor test and gives
// 0, as do blank text and "abc". Negative whole numbers pass.
qint64 AcademicsFormBodies::sortOrderOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::floor(value) != value)
        return 0;
    return static_cast<qint64>(value);
}

std::optional<double> AcademicsFormBodies::number(const QString& text) {
    return ValueReader::decimal(text).value;
}

Json AcademicsFormBodies::classBody(const ClassValues& v, const Json& record, const Json& id) {
    Json payload = named(id, {"name", "class_name"}, v.name);
    payload["class_code"] = toStd(v.code.trimmed().toUpper());
    putEdited(payload, record, "sort_order", sortOrderOf(v.sortOrder), v.sortOrderTouched);
    putEdited(payload, record, "status", v.status, v.statusTouched);
    return payload;
}

ValueReader::RangeProblems AcademicsFormBodies::sessionDateProblems(const SessionValues& v) {
    ValueReader::RangeProblems p = ValueReader::dateRangeProblems(
        v.start, v.end, QStringLiteral("Start Date"), QStringLiteral("End Date"),
        QStringLiteral("End date cannot be before the start date"));
    // A stored date left untouched goes back as stored; the order is still checked when both read.
    if (!v.startTouched)
        p.start.clear();
    // An untouched end that reads as a date keeps its problem, so moving the start past a stored
    // end is still reported; one that does not read is cleared.
    if (!v.endTouched && !ValueReader::date(v.end).ok())
        p.end.clear();
    return p;
}

Json AcademicsFormBodies::newSession(const SessionValues& v) {
    Json payload = Json::object();
    payload["name"] = toStd(v.name.trimmed());
    payload["start_date"] = toStd(v.start.trimmed());
    payload["end_date"] = toStd(v.end.trimmed());
    payload["status"] = v.status;
    payload["is_current_session"] = v.makeDefault;
    payload["switch_to_session"] = v.switchNow;
    return payload;
}

Json AcademicsFormBodies::editedSession(const SessionValues& v, const Json& record, const Json& id) {
    Json payload = named(id, {"name"}, v.name);
    putEdited(payload, record, "start_date", toStd(v.start.trimmed()), v.startTouched);
    putEdited(payload, record, "end_date", toStd(v.end.trimmed()), v.endTouched);
    // Making the session the default overrides the status chosen in the form.
    payload["status"] = v.makeDefault ? Json("Active") : v.status;
    payload["is_current_session"] = v.makeDefault;
    return payload;
}

Json AcademicsFormBodies::sectionBody(const SectionValues& v, const Json& record, const Json& id) {
    Json payload = named(id, {"section_name", "name"}, v.name);
    payload["class_id"] = v.classId;
    putEdited(payload, record, "status", v.status, v.statusTouched);
    return payload;
}

Json AcademicsFormBodies::subjectBody(const SubjectValues& v, const Json& record, const Json& id) {
    Json payload = named(id, {"subject_name", "name"}, v.name);
    payload["subject_code"] = toStd(v.code.trimmed().toUpper());
    payload["class_id"] = v.classId;
    putEdited(payload, record, "type", v.type, v.typeTouched);
    putEdited(payload, record, "format", v.format, v.formatTouched);
    // The default replaces a missing number, not a zero: touched text "abc" is sent as 100, a
    // typed 0 stays 0.
    putEdited(payload, record, "full_marks", ValueReader::sent(number(v.fullMarks).value_or(100)),
              v.fullMarksTouched);
    putEdited(payload, record, "passing_marks", ValueReader::sent(number(v.passingMarks).value_or(33)),
              v.passingMarksTouched);
    putEdited(payload, record, "staff_id", v.staffId, v.staffTouched);
    putEdited(payload, record, "status", v.status, v.statusTouched);
    return payload;
}
