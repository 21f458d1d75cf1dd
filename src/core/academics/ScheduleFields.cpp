/*
 * Turns members of loosely typed JSON schedule records into display texts, yes/no answers and keys
 * for comparison. The name readers are layered: field() reads one member, first() tries several
 * keys through it, and readers such as className() let a flat text on the entry win before looking
 * into the nested record with sub(). An empty optional means no usable text was found, so each
 * view can supply its own fallback.
 */
#include "core/academics/ScheduleFields.h"

#include "core/json/Record.h"

#include <QStringList>

QString ScheduleFields::text(const Json& value) {
    if (value.is_string())
        return toQString(value.get<std::string>());
    // A discarded value is what the JSON library leaves after a failed parse without exceptions;
    // it reads as empty, like null.
    if (value.is_null() || value.is_discarded())
        return {};
    return Record::textOf(value, QString());
}

bool ScheduleFields::has(const Json& record, const char* key) {
    if (!record.is_object())
        return false;
    const auto it = record.find(key);
    // An empty text still counts as held here, whereas first() passes over it. Choosing between
    // the two decides whether "" blocks a fallback.
    return it != record.end() && !it->is_null();
}

QString ScheduleFields::field(const Json& record, const char* key) {
    if (!record.is_object())
        return {};
    const auto it = record.find(key);
    return it == record.end() ? QString() : text(*it);
}

const Json* ScheduleFields::sub(const Json& record, const char* key) {
    if (!record.is_object())
        return nullptr;
    const auto it = record.find(key);
    // The pointer leads into the record itself, so it is valid only while that record lives
    // unchanged.
    return (it != record.end() && it->is_object()) ? &*it : nullptr;
}

std::optional<QString> ScheduleFields::first(const Json& record, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QString value = field(record, key);
        // Emptiness is judged on the converted text, so a missing key, a null and "" all move on
        // to the next key.
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

QString ScheduleFields::firstOr(const Json& record, std::initializer_list<const char*> keys,
                                const QString& fallback) {
    return first(record, keys).value_or(fallback);
}

QString ScheduleFields::idText(const Json& value) {
    return value.is_string() ? toQString(value.get<std::string>()) : Record::id(value);
}

const Json& ScheduleFields::idOf(const Json& record) {
    return Record::value(record, "id");
}

std::optional<QString> ScheduleFields::periodName(const Json& entry) {
    return first(entry, {"period_name", "period"});
}

std::optional<QString> ScheduleFields::subjectName(const Json& entry) {
    if (auto name = first(entry, {"subject_name"}))
        return name;
    // Reached also when "subject_name" is present but empty, so a blank flat name does not hide
    // the nested one.
    if (const Json* subject = sub(entry, "subject"))
        return first(*subject, {"name"});
    return std::nullopt;
}

std::optional<QString> ScheduleFields::teacherName(const Json& entry) {
    if (auto name = first(entry, {"teacher_name"}))
        return name;
    if (const Json* teacher = sub(entry, "teacher"))
        return first(*teacher, {"name"});
    return std::nullopt;
}

QString ScheduleFields::timeRange(const Json& entry) {
    if (auto formatted = first(entry, {"formatted_time"}))
        return *formatted;
    // The separator is added even when a time is missing: a start of "09:00" without an end gives
    // "09:00 - ", and no times at all give " - ".
    return field(entry, "start_time") + QStringLiteral(" - ") + field(entry, "end_time");
}

bool ScheduleFields::isActive(const Json& entry) {
    // A null status counts as active because has() rejects it, but an empty text is a held value
    // and makes the entry inactive.
    return !has(entry, "status") || field(entry, "status").toLower() == QLatin1String("active");
}

std::optional<QString> ScheduleFields::className(const Json& entry) {
    if (auto name = first(entry, {"class_name"}))
        return name;
    if (const Json* cls = sub(entry, "school_class"))
        return first(*cls, {"class_name", "name"});
    return std::nullopt;
}

std::optional<QString> ScheduleFields::sectionName(const Json& entry) {
    if (auto name = first(entry, {"section_name"}))
        return name;
    if (const Json* section = sub(entry, "section"))
        return first(*section, {"section_name", "name"});
    return std::nullopt;
}

// Built once on first use and then shared. TimetableLayout takes the first six names as its
// standard columns, so Sunday has to stay last.
const QStringList& ScheduleFields::weekDays() {
    static const QStringList days{QStringLiteral("Monday"),    QStringLiteral("Tuesday"),
                                  QStringLiteral("Wednesday"), QStringLiteral("Thursday"),
                                  QStringLiteral("Friday"),    QStringLiteral("Saturday"),
                                  QStringLiteral("Sunday")};
    return days;
}

std::optional<QString> ScheduleFields::dayName(const QString& text) {
    const QString wanted = text.trimmed();
    // Returns the list's own spelling rather than the caller's: " friday " gives "Friday".
    for (const QString& day : weekDays())
        if (day.compare(wanted, Qt::CaseInsensitive) == 0)
            return day;
    return std::nullopt;
}
