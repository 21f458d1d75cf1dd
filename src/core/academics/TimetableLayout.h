#pragma once

#include "core/json/Json.h"
#include "core/json/RecordNames.h"

#include <QString>
#include <QStringList>

#include <vector>

// One row of the weekly timetable: a period and its times.
struct TimetablePeriodRow {
    QString periodName;
    QString startTime;
    QString endTime;
    QString formatted; // the time range shown under the period name

    bool operator==(const TimetablePeriodRow&) const = default;
};

// The shape of the weekly timetable grid, derived from the shown schedule entries.
class TimetableLayout final {
public:
    TimetableLayout() = delete;

    static constexpr int periodColumnWidth = 140;
    static constexpr int dayColumnWidth = 170;
    static constexpr int minimumCellHeight = 110;
    // Narrow columns, taken when the full ones do not fit: the table then fits a desktop window
    // from 1100 px up, with wrapped texts and smaller padding, before it scrolls sideways.
    static constexpr int compactPeriodColumnWidth = 100;
    static constexpr int compactDayColumnWidth = 96;

    // Monday to Saturday, plus Sunday when an entry falls on it or the day filter is "Sunday";
    // a day filter alone replaces the list.
    static QStringList dayColumns(const std::vector<const Json*>& shown, const QString& dayFilter);
    // Rows in the order their periods first occur (key: period name + "-" + start); the six
    // default periods when no entry names one.
    static std::vector<TimetablePeriodRow> periodRows(const std::vector<const Json*>& shown);
    static const std::vector<TimetablePeriodRow>& defaultPeriods();
    // True when the entry belongs to the cell of the day and row.
    static bool inCell(const Json& entry, const QString& day, const TimetablePeriodRow& row);
    // The shown entries of every cell, as positions in `shown` in its order: the cell of row r and
    // day column d is at r * days.size() + d. An entry lies in each cell inCell() gives it.
    static std::vector<std::vector<int>> cellEntries(const std::vector<const Json*>& shown,
                                                     const QStringList& days,
                                                     const std::vector<TimetablePeriodRow>& rows);
    // How many shown entries fall on each of the days, in their order (letter case ignored).
    static std::vector<int> dayCounts(const std::vector<const Json*>& shown, const QStringList& days);
    // Width of the table with full columns for a number of day columns.
    static int minimumWidth(int dayColumns) { return periodColumnWidth + dayColumnWidth * dayColumns; }
    // Least width of the table with narrow columns; below it the table scrolls sideways.
    static int compactWidth(int dayColumns) {
        return compactPeriodColumnWidth + compactDayColumnWidth * dayColumns;
    }
    // Whether a table `width` wide takes the narrow columns.
    static bool isCompact(int width, int dayColumns) { return width < minimumWidth(dayColumns); }

    // Card texts. A subject, section or teacher the entry names only by id is named from `names`
    // ("—" when unknown).
    static QString cardSubject(const Json& entry,
                               const RecordNames& names = RecordNames()); // "Subject" when none
    static QString cardSection(const Json& entry,
                               const RecordNames& names = RecordNames()); // "" when none (tag "All Sec")
    static QString cardTeacher(const Json& entry,
                               const RecordNames& names = RecordNames()); // "" when none (line left out)
    static QString cardRoom(const Json& entry);                           // "" when none (line left out)
    static QString cardDeleteLabel(const Json& entry, const RecordNames& names = RecordNames());
};
