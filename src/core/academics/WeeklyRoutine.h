#pragma once

#include "core/json/Json.h"
#include "core/json/RecordNames.h"

#include <QString>
#include <QStringList>

#include <vector>

// The plain-text weekly timetable of the class and section chosen on the class schedule page.
class WeeklyRoutine final {
public:
    WeeklyRoutine() = delete;

    // One period of the printed routine, its section named ("All sections" for an entry that
    // names none).
    struct Line {
        QString day;
        QString period;
        QString time;
        QString subject;
        QString teacher;
        QString room;
        QString section;
    };

    struct Routine {
        QString classLabel;
        QString sectionLabel;
        int entries = 0;
        QString text;
        std::vector<Line> lines; // in the text's order: by day, then as listed
    };
    // The printed routine's column headings, in Line's order.
    static QStringList printColumns();

    // `chosenClassId` null: the first class; `chosenSectionId` null: all sections. `sessionName`
    // names the session the routine belongs to; `names` names the subjects and teachers entries
    // give only by id.
    static Routine build(const Json& classes, const Json& sections, const Json& schedules,
                         const Json& chosenClassId, const Json& chosenSectionId, const QString& sessionName,
                         const RecordNames& names = RecordNames());

    // One entry's line, without its line feed.
    static QString entryLine(const Json& entry, const RecordNames& names = RecordNames());
};
