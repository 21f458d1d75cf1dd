/*
 * Builds the printable weekly timetable for one class and, optionally, one section, both as plain
 * text and as table rows. build() first resolves the class and section labels, then filters the
 * schedule entries, then walks the week day by day, formatting each matching entry with
 * entryLine() and timeOf(). Text and rows are filled in the same pass, so their order agrees.
 * Nothing is kept between calls; the collected entries are pointers into the caller's schedules.
 */
#include "core/academics/WeeklyRoutine.h"

#include "core/academics/ScheduleEntries.h"
#include "core/academics/ScheduleFields.h"

#include <QStringList>

using F = ScheduleFields;

namespace {

// A ready-made formatted_time wins over the separate fields; otherwise start "09:00" and end
// "09:45" become "09:00 - 09:45".
QString timeOf(const Json& entry) {
    if (auto formatted = F::first(entry, {"formatted_time"}))
        return *formatted;
    return F::field(entry, "start_time") + QStringLiteral(" - ") + F::field(entry, "end_time");
}

} // namespace

QStringList WeeklyRoutine::printColumns() {
    return {QStringLiteral("Day"),     QStringLiteral("Period"),  QStringLiteral("Time"),
            QStringLiteral("Subject"), QStringLiteral("Teacher"), QStringLiteral("Room"),
            QStringLiteral("Section")};
}

// An entry with a subject and a room but no teacher reads like "• Period 1 (09:00 - 09:45): Maths
// | Teacher: Unassigned [Room: 12]". The room part is left out when room_no is empty, while
// period, subject and teacher fall back to fixed words.
QString WeeklyRoutine::entryLine(const Json& entry, const RecordNames& names) {
    const QString time = timeOf(entry);
    QString line =
        QStringLiteral("• ") + F::periodName(entry).value_or(QStringLiteral("Period")) +
        QStringLiteral(" (") + time + QStringLiteral("): ") +
        names.name(RecordNames::Kind::subject, entry, F::subjectName(entry), QStringLiteral("Subject")) +
        QStringLiteral(" | Teacher: ") +
        names.name(RecordNames::Kind::staff, entry, F::teacherName(entry), QStringLiteral("Unassigned"));
    const QString room = F::field(entry, "room_no");
    if (!room.isEmpty())
        line += QStringLiteral(" [Room: ") + room + u']';
    return line;
}

WeeklyRoutine::Routine WeeklyRoutine::build(const Json& classes, const Json& sections, const Json& schedules,
                                            const Json& chosenClassId, const Json& chosenSectionId,
                                            const QString& sessionName, const RecordNames& names) {
    Routine routine;
    // The resolved id, not chosenClassId, drives the label, the section lookup and the filter
    // below, so all three describe the same class.
    const Json classId = ScheduleEntries::selectedClassId(classes, chosenClassId);
    const Json* cls = ScheduleEntries::findClass(classes, classId);
    routine.classLabel = cls ? ScheduleEntries::classLabel(*cls) : QStringLiteral("All Classes");
    const Json* section =
        ScheduleEntries::findSection(ScheduleEntries::classSections(sections, classId), chosenSectionId);
    routine.sectionLabel = section ? QStringLiteral("Section ") + ScheduleEntries::sectionLabel(*section, {})
                                   : QStringLiteral("All Sections Routine");

    std::vector<const Json*> entries;
    if (schedules.is_array())
        for (const Json& entry : schedules) {
            if (!entry.is_object())
                continue;
            // Entries are dropped only when they name a different class. One without a class_id
            // stays in, and a null classId turns this test off.
            if (!classId.is_null() && F::has(entry, "class_id") &&
                F::idText(entry["class_id"]) != F::idText(classId))
                continue;
            // Same rule for sections: an entry without a section_id applies to every section, so
            // it also appears in a single section's routine.
            if (!chosenSectionId.is_null() && F::has(entry, "section_id") &&
                F::idText(entry["section_id"]) != F::idText(chosenSectionId))
                continue;
            entries.push_back(&entry);
        }
    // Counted before entries are placed under days, so an entry whose day_of_week matches none of
    // weekDays() is still part of the total.
    routine.entries = static_cast<int>(entries.size());

    const QString rule(46, u'=');
    QString text;
    text += rule + u'\n';
    text += QStringLiteral("WEEKLY CLASS TIMETABLE ROUTINE\n");
    text +=
        QStringLiteral("Class: ") + routine.classLabel + QStringLiteral(" • ") + routine.sectionLabel + u'\n';
    text += QStringLiteral("Academic Session: ") + sessionName + u'\n';
    text += QStringLiteral("Total Scheduled Periods: ") + QString::number(routine.entries) + u'\n';
    text += rule + u'\n';
    text += u'\n';
    const std::vector<const Json*> classSections = ScheduleEntries::classSections(sections, classId);
    // Names the section for the table rows; entryLine() does not show it. An id not found among
    // the class's sections falls back to the entry's own section_name, then to the id itself.
    const auto sectionOf = [&](const Json& entry) -> QString {
        if (!F::has(entry, "section_id"))
            return QStringLiteral("All sections");
        if (const Json* s = ScheduleEntries::findSection(classSections, entry["section_id"]))
            return QStringLiteral("Section ") + ScheduleEntries::sectionLabel(*s, {});
        return F::firstOr(entry, {"section_name"},
                          QStringLiteral("Section ") + F::idText(entry["section_id"]));
    };
    for (const QString& day : F::weekDays()) {
        QStringList lines;
        for (const Json* entry : entries)
            if (F::field(*entry, "day_of_week").toLower() == day.toLower()) {
                lines << entryLine(*entry, names);
                routine.lines.push_back({day, F::periodName(*entry).value_or(QStringLiteral("Period")),
                                         timeOf(*entry),
                                         names.name(RecordNames::Kind::subject, *entry,
                                                    F::subjectName(*entry), QStringLiteral("Subject")),
                                         names.name(RecordNames::Kind::staff, *entry, F::teacherName(*entry),
                                                    QStringLiteral("Unassigned")),
                                         F::field(*entry, "room_no"), sectionOf(*entry)});
            }
        // Days without entries get no heading in the text and add no rows.
        if (lines.isEmpty())
            continue;
        text += QStringLiteral("--- ") + day + QStringLiteral(" ---\n");
        for (const QString& line : lines)
            text += line + u'\n';
        text += u'\n';
    }
    routine.text = text;
    return routine;
}
