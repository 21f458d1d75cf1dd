#pragma once

#include "core/json/Json.h"

#include <QString>

#include <optional>

// What the academics screen remembers while it lives: the page chosen inside it and every page's
// search texts and filters. Filters hold ids as the records hold them (number or text); a null
// value means "no filter".
struct AcademicsScreenState {
    QString sessionSearch;
    QString classSearch;
    QString sectionSearch;
    Json sectionClassFilter;
    Json subjectClassFilter;
    QString subjectSearch;
    QString scheduleSearch;
    QString scheduleView = QStringLiteral("timetable");
    Json scheduleClassId;
    Json scheduleSectionId;
    std::optional<QString> scheduleDay;
};
