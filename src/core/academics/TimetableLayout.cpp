/*
 * Arranges the shown schedule entries as a week grid and provides the texts of its cards.
 * dayColumns() and periodRows() derive the two axes from the entries, and cellEntries() takes both
 * results to assign each entry to its cells, while dayCounts() needs only the days. Entries are
 * referred to by their position in the shown list, so the same list has to be used when reading
 * the cells. Days and period names are compared without regard to letter case, start times
 * exactly.
 */
#include "core/academics/TimetableLayout.h"

#include "core/academics/ScheduleFields.h"

#include <QHash>

#include <algorithm>
#include <set>

using F = ScheduleFields;

namespace {

QString lowerDay(const Json& entry) {
    return F::field(entry, "day_of_week").toLower();
}

// "period_name", else "period", else "" (untrimmed).
QString rawPeriod(const Json& entry) {
    // A "period_name" that is present but empty is final here and does not lead on to "period",
    // unlike ScheduleFields::periodName().
    return F::has(entry, "period_name") ? F::field(entry, "period_name") : F::field(entry, "period");
}

} // namespace

QStringList TimetableLayout::dayColumns(const std::vector<const Json*>& shown, const QString& dayFilter) {
    if (!dayFilter.isEmpty())
        return {dayFilter};
    // Monday to Saturday are always there, even without entries; Sunday gets a column only when a
    // shown entry falls on it.
    QStringList days = F::weekDays().mid(0, 6);
    bool sunday = false;
    for (const Json* entry : shown)
        if (lowerDay(*entry) == QLatin1String("sunday"))
            sunday = true;
    if (sunday)
        days << QStringLiteral("Sunday");
    return days;
}

// Stands in when the entries yield no row, so an empty timetable still has a grid.
const std::vector<TimetablePeriodRow>& TimetableLayout::defaultPeriods() {
    // Times are kept in the 24-hour form the period dialog writes.
    static const std::vector<TimetablePeriodRow> rows{
        {QStringLiteral("Period 1"), QStringLiteral("09:00"), QStringLiteral("09:45"),
         QStringLiteral("09:00 AM - 09:45 AM")},
        {QStringLiteral("Period 2"), QStringLiteral("09:45"), QStringLiteral("10:30"),
         QStringLiteral("09:45 AM - 10:30 AM")},
        {QStringLiteral("Period 3"), QStringLiteral("10:45"), QStringLiteral("11:30"),
         QStringLiteral("10:45 AM - 11:30 AM")},
        {QStringLiteral("Period 4"), QStringLiteral("11:30"), QStringLiteral("12:15"),
         QStringLiteral("11:30 AM - 12:15 PM")},
        {QStringLiteral("Period 5"), QStringLiteral("13:00"), QStringLiteral("13:45"),
         QStringLiteral("01:00 PM - 01:45 PM")},
        {QStringLiteral("Period 6"), QStringLiteral("13:45"), QStringLiteral("14:30"),
         QStringLiteral("01:45 PM - 02:30 PM")},
    };
    return rows;
}

// Rows appear in the order in which the entries first mention them, without sorting by time. The
// first entry of a row also supplies its end and its time text.
std::vector<TimetablePeriodRow> TimetableLayout::periodRows(const std::vector<const Json*>& shown) {
    std::vector<TimetablePeriodRow> rows;
    std::set<QString> keys;
    for (const Json* entry : shown) {
        const QString name = rawPeriod(*entry).trimmed();
        const QString start = F::field(*entry, "start_time").trimmed();
        const QString end = F::field(*entry, "end_time").trimmed();
        // A row is identified by name and start together: two entries for "Period 1" at "09:00"
        // share one row, while one at "10:00" adds a second. The name is tested first, so nameless
        // entries leave no key behind.
        if (name.isEmpty() || !keys.insert(name + u'-' + start).second)
            continue;
        QString formatted;
        // A stored text wins even when it is empty; otherwise the range is built, and without a
        // start it stays empty.
        if (F::has(*entry, "formatted_time"))
            formatted = F::field(*entry, "formatted_time");
        else if (!start.isEmpty())
            formatted = start + QStringLiteral(" - ") + end;
        rows.push_back({name, start, end, formatted});
    }
    if (rows.empty())
        return defaultPeriods();
    return rows;
}

bool TimetableLayout::inCell(const Json& entry, const QString& day, const TimetablePeriodRow& row) {
    if (lowerDay(entry) != day.toLower())
        return false;
    // The name or the start time is enough, so one entry can belong to several rows.
    if (rawPeriod(entry).toLower() == row.periodName.toLower())
        return true;
    const QString start = F::field(entry, "start_time");
    // Without the emptiness test, an entry lacking a start would match every row that lacks one.
    return !start.isEmpty() && start == row.startTime;
}

std::vector<std::vector<int>> TimetableLayout::cellEntries(const std::vector<const Json*>& shown,
                                                           const QStringList& days,
                                                           const std::vector<TimetablePeriodRow>& rows) {
    const int dayCount = int(days.size());
    // One flat list, row after row: with six days, row 2 and column 3 are at 2 * 6 + 3 = 15.
    // Readers of the result need the same day count.
    std::vector<std::vector<int>> cells(rows.size() * std::size_t(dayCount));
    // The same matches as inCell(), found by look-up instead of by trying every cell.
    QHash<QString, int> dayColumn;
    // insert() replaces an earlier value, so going backwards leaves the first column for a day
    // that occurs twice.
    for (int d = dayCount - 1; d >= 0; --d)
        dayColumn.insert(days.at(d).toLower(), d);
    QHash<QString, std::vector<int>> rowsByName;
    QHash<QString, std::vector<int>> rowsByStart;
    for (int r = 0; r < int(rows.size()); ++r) {
        rowsByName[rows[std::size_t(r)].periodName.toLower()].push_back(r);
        rowsByStart[rows[std::size_t(r)].startTime].push_back(r);
    }
    std::vector<int> matched;
    for (int i = 0; i < int(shown.size()); ++i) {
        const Json& entry = *shown[std::size_t(i)];
        const auto column = dayColumn.constFind(lowerDay(entry));
        // An entry on a day without a column appears in no cell.
        if (column == dayColumn.constEnd())
            continue;
        matched.clear();
        if (const auto byName = rowsByName.constFind(rawPeriod(entry).toLower());
            byName != rowsByName.constEnd())
            matched = *byName;
        const QString start = F::field(entry, "start_time");
        if (!start.isEmpty())
            if (const auto byStart = rowsByStart.constFind(start); byStart != rowsByStart.constEnd()) {
                matched.insert(matched.end(), byStart->begin(), byStart->end());
                // unique() removes only neighbouring duplicates, hence the sort. Rows {0} by name
                // and {0, 2} by start become {0, 0, 2} and then {0, 2}, so the entry enters each
                // cell once.
                std::sort(matched.begin(), matched.end());
                matched.erase(std::unique(matched.begin(), matched.end()), matched.end());
            }
        // Entries are visited in list order, so every cell keeps that order too.
        for (int r : matched)
            cells[std::size_t(r) * std::size_t(dayCount) + std::size_t(*column)].push_back(i);
    }
    return cells;
}

std::vector<int> TimetableLayout::dayCounts(const std::vector<const Json*>& shown, const QStringList& days) {
    std::vector<int> counts(std::size_t(days.size()), 0);
    // Maps a day to all its columns, so a repeated day gets the full count in each. Period rows
    // play no part: an entry that fits no row is still counted.
    QHash<QString, std::vector<int>> columns;
    for (int d = 0; d < int(days.size()); ++d)
        columns[days.at(d).toLower()].push_back(d);
    for (const Json* entry : shown)
        if (const auto found = columns.constFind(lowerDay(*entry)); found != columns.constEnd())
            for (const int d : *found)
                ++counts[std::size_t(d)];
    return counts;
}

QString TimetableLayout::cardSubject(const Json& entry, const RecordNames& names) {
    return names.name(RecordNames::Kind::subject, entry, F::subjectName(entry), QStringLiteral("Subject"));
}

QString TimetableLayout::cardSection(const Json& entry, const RecordNames& names) {
    std::optional<QString> carried = F::first(entry, {"section_name"});
    // Reads only "name" from the nested record, not its "section_name" as
    // ScheduleFields::sectionName() does. A section record without a name sets the carried name to
    // "" rather than leaving it unset.
    if (!carried)
        if (const Json* section = F::sub(entry, "section"))
            carried = F::field(*section, "name");
    return names.name(RecordNames::Kind::section, entry, carried, QString());
}

QString TimetableLayout::cardTeacher(const Json& entry, const RecordNames& names) {
    return names.name(RecordNames::Kind::staff, entry, F::teacherName(entry), QString());
}

QString TimetableLayout::cardRoom(const Json& entry) {
    return F::field(entry, "room_no");
}

QString TimetableLayout::cardDeleteLabel(const Json& entry, const RecordNames& names) {
    // The day appears as the entry stores it: a subject shown as "Algebra" on "monday" gives
    // Schedule "Algebra (monday)".
    return QStringLiteral("Schedule \"") + cardSubject(entry, names) + QStringLiteral(" (") +
           F::field(entry, "day_of_week") + QStringLiteral(")\"");
}
