#pragma once

#include "core/json/Json.h"

#include <QMap>
#include <QString>

#include <optional>

// Where the period dialog was opened from and what it starts with.
struct SchedulePeriodDialogOptions {
    std::optional<Json> editItem; // the entry to edit; nothing when adding
    QString initialDay;
    QString initialPeriod;
    QString initialStartTime;
    QString initialEndTime;
};

// The values of one opening of the schedule period dialog, and the rules that fill, check and
// send them. Ids are held as the chosen records store them; null means none.
struct SchedulePeriodDialogValues {
    bool editing = false;
    Json editItem;
    Json classId;
    Json sectionId;
    Json subjectId;
    Json teacherId;
    QString day = QStringLiteral("Monday");
    QString status = QStringLiteral("Active");
    QString periodName;
    QString startTime;
    QString endTime;
    QString room;
    QString notes;

    // Field keys of the messages answered by validate().
    static constexpr const char* classField = "class";
    static constexpr const char* subjectField = "subject";
    static constexpr const char* periodField = "period";
    static constexpr const char* startField = "start";
    static constexpr const char* endField = "end";

    static constexpr const char* missingEntryText =
        "This schedule entry no longer exists. Refresh the schedule and try again.";

    // The values a new opening starts with, from the edited entry, the options, the tab's choices
    // (class, section filter, day filter) and the store's lists.
    static SchedulePeriodDialogValues initial(const SchedulePeriodDialogOptions& options,
                                              const Json& tabClassId, const Json& tabSectionId,
                                              const QString& tabDay, const Json& classes,
                                              const Json& subjects);

    // Chooses a class: clears the section and takes the class's first subject (or none).
    void chooseClass(const Json& id, const Json& subjects);

    // Messages by field for the checks made on confirm; empty when the form may be saved.
    QMap<QString, QString> validate() const;

    // The request body, keys in the order the server expects.
    Json payload(const Json& subjects) const;

    // Records of `list` whose "class_id" equals the class id as stored.
    static std::vector<const Json*> ofClass(const Json& list, const Json& classId);
    // "Monday" … "Sunday" matching the text ignoring letter case; "Monday" otherwise.
    static QString canonicalDay(const QString& text);

    // Where the time picker starts for a field's text: hour and minute; the field's default
    // (09:00 for the start, 09:45 for the end) when the text cannot be read.
    struct Time {
        int hour = 0;
        int minute = 0;
        bool operator==(const Time&) const = default;
    };
    static Time pickerStart(const QString& text, bool isStart);
    // "HH:mm" on a 24-hour clock.
    static QString formatTime(int hour, int minute);
};
