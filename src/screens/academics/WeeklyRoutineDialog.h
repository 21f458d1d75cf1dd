#pragma once

#include "core/json/Json.h"

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// "Print Routine": the weekly timetable of the chosen class and section in a dialog that prints it
// (a register naming each period's section) or copies its plain text to the clipboard.
class WeeklyRoutineDialog final {
public:
    WeeklyRoutineDialog() = delete;

    // `classId` null: the first class; `sectionId` null: all sections.
    static AppModalDialog* show(QWidget* context, SchoolDataProvider& store, const Json& classId,
                                const Json& sectionId);
};
