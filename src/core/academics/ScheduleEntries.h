#pragma once

#include "core/json/Json.h"
#include "core/json/RecordNames.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <vector>

// The choices of the class schedule page; they live as long as the academics screen.
struct ScheduleTabState {
    QString search;                             // list view search text (not trimmed)
    QString view = QStringLiteral("timetable"); // "timetable" or "list"
    Json classId;                               // chosen class id; null: the store's first class
    Json sectionId;                             // section filter; null: all sections
    QString day;                                // day filter; empty: all days
};

// The four figures of the schedule page's KPI cards.
struct ScheduleKpis {
    QString routineValue;
    QString routineCaption;
    QString periodsValue;
    QString periodsCaption;
    QString facultyValue;
    QString facultyCaption;
    QString roomsValue;
    QString roomsCaption;
};

// What the tab's filter reads of one entry, made once per list (on workers for a whole school).
struct ScheduleEntryKey {
    bool isRecord = false;
    std::optional<QString> classId;   // "class_id" as text, when it holds a value
    std::optional<QString> sectionId; // "section_id" as text, when it holds a value
    QString day;                      // "day_of_week" in lower case
    QString search;                   // the searched texts in lower case, apart by U+001F
};

// The tab's choices as the filter compares them, read once per pass.
struct ScheduleFilter {
    QString search;                 // lower case; empty: no search
    std::optional<QString> classId; // the selected class id as text; none: every class
    std::optional<QString> sectionId;
    QString day; // lower case; empty: every day
};

// What the class schedule tab derives from the store's lists and its choices: the selected class,
// its sections, the shown entries, the KPI figures and the texts of the list view's cells.
class ScheduleEntries final {
public:
    ScheduleEntries() = delete;

    // The chosen class id, else the "id" of the first class; null when there are no classes.
    static Json selectedClassId(const Json& classes, const Json& chosen);
    // Sections whose "class_id" equals the class id as stored (3 and "3" differ).
    static std::vector<const Json*> classSections(const Json& sections, const Json& classId);
    // First class whose id as text equals the class id as text.
    static const Json* findClass(const Json& classes, const Json& classId);
    // First of the given sections whose id as text equals the section id as text.
    static const Json* findSection(const std::vector<const Json*>& sections, const Json& sectionId);

    // The tab's filter: search, class, section and day.
    static bool passes(const Json& entry, const ScheduleTabState& state, const Json& selectedClassId);
    // Positions in `schedules` of the records that pass, in list order (records only).
    static std::vector<int> shown(const Json& schedules, const ScheduleTabState& state,
                                  const Json& selectedClassId);
    // The same filter over keys made by keyOf, one per element of the list, in its order.
    static ScheduleEntryKey keyOf(const Json& entry);
    static ScheduleFilter filterOf(const ScheduleTabState& state, const Json& selectedClassId);
    static bool passes(const ScheduleEntryKey& key, const ScheduleFilter& filter);
    static std::vector<int> shown(const std::vector<ScheduleEntryKey>& keys, const ScheduleFilter& filter);

    static ScheduleKpis kpis(const std::vector<const Json*>& shown, const Json* selectedClass,
                             const Json* selectedSection);
    static int distinctDays(const std::vector<const Json*>& shown);
    static int distinctTeachers(const std::vector<const Json*>& shown);
    static int distinctRooms(const std::vector<const Json*>& shown);

    // Position of the first stored record whose "id" equals the entry's (as text); nothing when
    // the entry has no id or it is no longer stored.
    static std::optional<int> positionOf(const Json& schedules, const Json& entry);

    // Texts of the list view's cells. A class, section, subject or teacher the entry names only by
    // id is named from `names` ("—" when unknown).
    static QString listClassName(const Json& entry, const RecordNames& names = RecordNames());
    static QString listSectionName(const Json& entry, const RecordNames& names = RecordNames());
    static QString listDay(const Json& entry);
    static QString listPeriod(const Json& entry);
    static QString listSubject(const Json& entry, const RecordNames& names = RecordNames());
    static QString listSubjectCode(const Json& entry); // "" when none
    static QString listTeacher(const Json& entry, const RecordNames& names = RecordNames());
    static QString listRoom(const Json& entry);
    // Item text of the list view's delete confirmation.
    static QString listDeleteLabel(const Json& entry, const RecordNames& names = RecordNames());

    // Labels of class, section and choice items.
    static QString classLabel(const Json& cls);                                // class_name, name, "Class"
    static QString sectionLabel(const Json& section, const QString& fallback); // section_name, name
};

// The classes and sections as the schedule page looks them up, read once per pair of lists (on a
// worker for a whole school): the class ids, the classes by id and the sections of each class.
// Answers as ScheduleEntries does over the same lists.
class ScheduleChoices final {
public:
    ScheduleChoices() = default;
    // Either list may be null or not a list.
    ScheduleChoices(JsonPtr classes, JsonPtr sections);

    // The classes list the choices were read from (null when none was given).
    const JsonPtr& classes() const { return _classes; }
    // The "id" of each class record, in list order (null when none).
    const std::vector<Json>& classIds() const { return _ids; }

    // The chosen class id, else the first class's id; null when there are no classes.
    Json selectedClassId(const Json& chosen) const;
    // First class whose id as text equals the class id as text.
    const Json* findClass(const Json& classId) const;
    // Sections whose "class_id" equals the class id as stored (3 and "3" differ), in list order.
    std::vector<const Json*> classSections(const Json& classId) const;

private:
    JsonPtr _classes;
    JsonPtr _sections;
    std::vector<Json> _ids;
    QHash<QString, int> _classAt;                 // id text -> first class with it
    std::map<Json, std::vector<int>> _sectionsOf; // "class_id" -> its sections' positions
};
