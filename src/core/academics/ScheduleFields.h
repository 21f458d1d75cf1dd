#pragma once

#include "core/json/Json.h"

#include <QString>

#include <initializer_list>
#include <optional>

// Readers of class schedule entries (and the class, section and subject records next to them)
// shared by the schedule tab, the timetable grid, the exports and the routine. Nothing here
// throws; a value that is not an object has no fields.
class ScheduleFields final {
public:
    ScheduleFields() = delete;

    // A value as text: text unchanged, numbers in their usual form, booleans as true/false;
    // null and missing as "".
    static QString text(const Json& value);
    // True when the record holds the key with a value other than null.
    static bool has(const Json& record, const char* key);
    // The member's text ("" when missing).
    static QString field(const Json& record, const char* key);
    // The member when it is itself a record; nullptr otherwise.
    static const Json* sub(const Json& record, const char* key);
    // The text of the first key that holds a non-empty text; nothing when none does.
    static std::optional<QString> first(const Json& record, std::initializer_list<const char*> keys);
    // `first`, else `fallback`.
    static QString firstOr(const Json& record, std::initializer_list<const char*> keys,
                           const QString& fallback);

    // An id as text for comparisons ("" when none): 3, 3.0 and "3" read alike.
    static QString idText(const Json& value);
    // The member "id" of a record (null when missing).
    static const Json& idOf(const Json& record);

    // Entry texts used by several views, without their view-specific fallbacks.
    // Period: "period_name", else "period".
    static std::optional<QString> periodName(const Json& entry);
    // Subject: "subject_name", else the "subject" record's "name".
    static std::optional<QString> subjectName(const Json& entry);
    // Teacher: "teacher_name", else the "teacher" record's "name".
    static std::optional<QString> teacherName(const Json& entry);
    // Time range: "formatted_time", else "start_time" + " - " + "end_time".
    static QString timeRange(const Json& entry);
    // True when the lower-case "status" is "active" (a missing status counts as active).
    static bool isActive(const Json& entry);
    // Class and section display names: "class_name" / "section_name", else the name keys of the
    // "school_class" / "section" records.
    static std::optional<QString> className(const Json& entry);
    static std::optional<QString> sectionName(const Json& entry);

    // The seven day names, Monday first.
    static const QStringList& weekDays();
    // The day name equal to `text` ignoring letter case and surrounding space; nothing otherwise.
    static std::optional<QString> dayName(const QString& text);
};
