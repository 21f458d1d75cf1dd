/*
 * Holds the state of one opening of the period dialog from its first values to the request body.
 * initial() fills the fields from the edited entry, then the opening options, then the page's
 * filters or fixed defaults; chooseClass() keeps section and subject in step with a changed class.
 * validate() reports missing fields, and payload() builds the body from the same values, trimming
 * typed texts only there. Ids stay JSON values throughout, so they compare and are sent with their
 * stored type.
 */
#include "core/academics/SchedulePeriodDialogValues.h"

#include "core/academics/ScheduleFields.h"
#include "core/json/Record.h"

#include <QStringList>

#include <algorithm>

using F = ScheduleFields;

namespace {

// An id value that stands for a choice: not null and not an empty text.
bool isChoice(const Json& value) {
    return !value.is_null() && !(value.is_string() && value.get_ref<const std::string&>().empty());
}

} // namespace

std::vector<const Json*> SchedulePeriodDialogValues::ofClass(const Json& list, const Json& classId) {
    std::vector<const Json*> out;
    // A null class id gives no records at all; without this check it would match every record
    // whose "class_id" is null.
    if (!list.is_array() || classId.is_null())
        return out;
    for (const Json& record : list) {
        if (!record.is_object())
            continue;
        const auto it = record.find("class_id");
        if (it != record.end() && *it == classId)
            out.push_back(&record);
    }
    return out;
}

QString SchedulePeriodDialogValues::canonicalDay(const QString& text) {
    for (const QString& day : F::weekDays())
        if (day.compare(text, Qt::CaseInsensitive) == 0)
            return day;
    // Also the answer for an empty text, which is how a new entry with no day from any source
    // starts on Monday.
    return QStringLiteral("Monday");
}

SchedulePeriodDialogValues SchedulePeriodDialogValues::initial(const SchedulePeriodDialogOptions& options,
                                                               const Json& tabClassId,
                                                               const Json& tabSectionId,
                                                               const QString& tabDay, const Json& classes,
                                                               const Json& subjects) {
    SchedulePeriodDialogValues v;
    v.editing = options.editItem.has_value();
    v.editItem = v.editing ? *options.editItem : Json();
    // When adding, this is a null value, so the lookups below find nothing and every field falls
    // through to its next source.
    const Json& edited = v.editItem;

    // The check also guards the line after it: operator[] on a const JSON object needs the key to
    // exist. The other id fields follow the same pattern.
    if (isChoice(Record::value(edited, "class_id")))
        v.classId = edited["class_id"];
    else if (isChoice(tabClassId))
        v.classId = tabClassId;
    else if (classes.is_array())
        for (const Json& cls : classes)
            if (cls.is_object()) {
                // Only the first element that is a record is considered, and the loop ends there
                // whether or not it has an id.
                v.classId = Record::value(cls, "id");
                break;
            }

    // An entry for all sections stays for all sections when it is edited.
    if (v.editing)
        v.sectionId = isChoice(Record::value(edited, "section_id")) ? edited["section_id"] : Json();
    else
        v.sectionId = isChoice(tabSectionId) ? tabSectionId : Json();

    // Must come after the class is settled, because the default is the first subject of v.classId
    // in list order. An edited entry without a subject gets this default too.
    if (isChoice(Record::value(edited, "subject_id"))) {
        v.subjectId = edited["subject_id"];
    } else {
        const auto ofTheClass = ofClass(subjects, v.classId);
        v.subjectId = ofTheClass.empty() ? Json() : Record::value(*ofTheClass.front(), "id");
    }
    // There is no default teacher: unless the edited entry names one, the id stays null, and
    // validate() accepts that.
    v.teacherId = isChoice(Record::value(edited, "teacher_id")) ? edited["teacher_id"] : Json();

    // Takes the first source that is present and not empty, so an option left as "" counts as not
    // given.
    const auto pick = [](std::initializer_list<std::optional<QString>> sources, const QString& last) {
        for (const auto& source : sources)
            if (source && !source->isEmpty())
                return *source;
        return last;
    };
    // For an entry with an empty "period_name" and a "period" of "2", the field starts as "2";
    // "Period 1" is used only when the opening option is empty as well.
    v.periodName =
        pick({F::first(edited, {"period_name"}), F::first(edited, {"period"}), options.initialPeriod},
             QStringLiteral("Period 1"));
    v.startTime = pick({F::first(edited, {"start_time"}), options.initialStartTime}, QStringLiteral("09:00"));
    v.endTime = pick({F::first(edited, {"end_time"}), options.initialEndTime}, QStringLiteral("09:45"));
    v.room = pick({F::first(edited, {"room_no"}), F::first(edited, {"room"})}, QString());
    v.notes = F::field(edited, "notes");
    // The edited entry's day wins over the clicked day, and that over the page's day filter;
    // canonicalDay() then gives it the spelling of the week list.
    v.day = canonicalDay(pick({F::first(edited, {"day_of_week"}), options.initialDay, tabDay}, QString()));
    // Only "inactive", in any letter case, gives "Inactive"; a missing status or another text
    // opens as "Active".
    v.status = F::field(edited, "status").toLower() == QLatin1String("inactive") ? QStringLiteral("Inactive")
                                                                                 : QStringLiteral("Active");
    return v;
}

void SchedulePeriodDialogValues::chooseClass(const Json& id, const Json& subjects) {
    classId = id;
    // A section belongs to one class, so the old choice cannot be kept. Teacher, day, times and
    // the other fields stay as they were.
    sectionId = Json();
    const auto ofTheClass = ofClass(subjects, classId);
    subjectId = ofTheClass.empty() ? Json() : Record::value(*ofTheClass.front(), "id");
}

// Section, teacher, room and notes may stay empty. Typed texts are judged after trimming, so a
// field holding only spaces counts as missing.
QMap<QString, QString> SchedulePeriodDialogValues::validate() const {
    QMap<QString, QString> messages;
    if (classId.is_null())
        messages.insert(QLatin1String(classField), QStringLiteral("Select Class"));
    if (subjectId.is_null())
        messages.insert(QLatin1String(subjectField), QStringLiteral("Select Subject"));
    if (periodName.trimmed().isEmpty())
        messages.insert(QLatin1String(periodField), QStringLiteral("Period required"));
    if (startTime.trimmed().isEmpty())
        messages.insert(QLatin1String(startField), QStringLiteral("Start time required"));
    if (endTime.trimmed().isEmpty())
        messages.insert(QLatin1String(endField), QStringLiteral("End time required"));
    return messages;
}

Json SchedulePeriodDialogValues::payload(const Json& subjects) const {
    QString subjectName = QStringLiteral("Subject");
    // The name is looked up afresh from the chosen id, with type-sensitive equality: 3 does not
    // find a subject stored as "3". If none matches, the name sent is "Subject".
    if (subjects.is_array() && !subjectId.is_null())
        for (const Json& subject : subjects)
            if (subject.is_object() && subject.contains("id") && subject["id"] == subjectId) {
                subjectName = F::first(subject, {"subject_name", "name"}).value_or(QStringLiteral("Subject"));
                break;
            }

    Json body = Json::object();
    // The id is sent only for an edited entry that has one; a new entry's body has no "id" key at
    // all.
    if (editing && F::has(editItem, "id"))
        body["id"] = editItem["id"];
    body["class_id"] = classId;
    // Goes out as an explicit null when no section is chosen, which stands for all sections.
    body["section_id"] = sectionId;
    body["subject_id"] = subjectId;
    body["teacher_id"] = teacherId;
    body["day_of_week"] = toStd(day);
    body["period_name"] = toStd(periodName.trimmed());
    body["subject_name"] = toStd(subjectName);
    body["start_time"] = toStd(startTime.trimmed());
    body["end_time"] = toStd(endTime.trimmed());
    body["room_no"] = toStd(room.trimmed());
    body["status"] = toStd(status);
    body["notes"] = toStd(notes.trimmed());
    return body;
}

SchedulePeriodDialogValues::Time SchedulePeriodDialogValues::pickerStart(const QString& text, bool isStart) {
    const Time fallback = isStart ? Time{9, 0} : Time{9, 45};
    if (text.isEmpty() || !text.contains(u':'))
        return fallback;
    const QStringList parts = text.split(u':');
    bool hourOk = false;
    const int hour = parts.at(0).trimmed().toInt(&hourOk);
    int minute = 0;
    bool minuteOk = true;
    if (parts.size() > 1) {
        QString rest = parts.at(1).trimmed();
        // Cuts whatever follows the minute so that toInt() can read it: "09:30 AM" leaves "30". A
        // part after a second colon, such as seconds, is not looked at.
        const qsizetype space = rest.indexOf(u' ');
        if (space >= 0)
            rest.truncate(space);
        minute = rest.toInt(&minuteOk);
    }
    // One unreadable half discards both: "9:" has an empty minute, so it gives the field's default
    // and not 09:00 by way of the 9.
    if (!hourOk || !minuteOk)
        return fallback;
    // Numbers that can be read but are out of range are pulled to the nearest limit: "25:70" gives
    // 23:59.
    return {std::clamp(hour, 0, 23), std::clamp(minute, 0, 59)};
}

QString SchedulePeriodDialogValues::formatTime(int hour, int minute) {
    // Both numbers are padded to two digits with zeros: 9 and 5 give "09:05".
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}
