#pragma once

#include "core/json/Json.h"
#include "core/students/StudentSelection.h"

#include <QString>

// What the students screen remembers while it lives: the registry's search and filters, the rows
// ticked for promotion and the promotion's targets. Ids are kept as the records hold them.
struct StudentsScreenState {
    QString searchQuery;  // written by the table's search box (as typed) and the panel (trimmed)
    QString panelSearch;  // the filter panel's field as typed
    QString classFilter;  // a class name or id as text; "" = all classes
    QString statusFilter; // "" = all statuses
    StudentSelection selected;
    Json promoteSessionId;
    Json promoteClassId;
    Json promoteSectionId;
    bool isPromoting = false;
};
