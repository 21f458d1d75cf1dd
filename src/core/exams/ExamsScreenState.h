#pragma once

#include "core/exams/ExamsRules.h"
#include "core/exams/MarksheetState.h"
#include "core/json/Json.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The examinations screen's one state, kept while the main layout shows any examinations route and
// shared by all its pages: each page's selection, its loaded view and what the user typed that is
// not saved yet. Ids are kept as the text the records give ("" is never an id); an unset one is
// std::nullopt. A view is the store's record as handed over; a page never changes it.
struct ExamsScreenState final {
    // A load in flight or done for one selection: the key of the selection it was asked for. An
    // answer whose key is no longer the current one is dropped.
    struct Load {
        QString key;
        bool running = false;
    };

    // Marks entry.
    struct Marks {
        std::optional<QString> examId;
        std::optional<QString> classId;
        std::optional<QString> sectionId;
        std::optional<QString> subjectId;
        JsonPtr data;
        Load load;
        std::optional<QString> loadedKey;
        bool saving = false;
        // Per student id (as text): typed texts, absence, and the texts kept while absent.
        QHash<QString, QString> theory;
        QHash<QString, QString> practical;
        QHash<QString, QString> remarks;
        QHash<QString, bool> absent;
        QHash<QString, QString> stashedTheory;
        QHash<QString, QString> stashedPractical;
    };

    // Results and ranking.
    struct Results {
        std::optional<QString> examId;
        std::optional<QString> classId;
        std::optional<QString> sectionId;
        JsonPtr data;
        Load load;
        std::optional<QString> loadedKey;
        bool calculating = false;
        bool publishing = false;
        // A load that failed is retried only on a user action or a reconnection.
        bool failed = false;
    };

    // Exam timetable.
    struct Schedule {
        std::optional<QString> examId;
        std::optional<QString> classId; // none: the default timetable
        JsonPtr data;
        Load load;
        std::optional<QString> loadedKey;
        bool saving = false;
        // Per subject id (as text): the fields as typed.
        QHash<QString, ExamsRules::ScheduleFields> rows;
    };

    // Search text of the examinations directory.
    QString examSearch;
    Marks marks;
    Results results;
    Schedule schedule;
    // The mark sheets roster and the designer.
    MarksheetState marksheets;
};
