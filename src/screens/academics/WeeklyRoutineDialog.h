#pragma once

#include "core/json/Json.h"

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// "Print Routine": the plain-text weekly timetable of the chosen class and section in a dialog
// whose button copies it to the clipboard for printing.
class WeeklyRoutineDialog final {
public:
    WeeklyRoutineDialog() = delete;

    // `classId` null: the first class; `sectionId` null: all sections.
    static AppModalDialog* show(QWidget* context, SchoolDataProvider& store, const Json& classId,
                                const Json& sectionId);
};
