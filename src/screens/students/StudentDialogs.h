#pragma once

#include "core/json/Json.h"

#include <functional>

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// The students registry's dialogs. Each opens over the window of `context`; the form dialogs
// stay open with a busy confirm button until the store answers and keep what was typed when it
// refuses. Dialog names ("dialogName"): "admitStudent", "editStudent", "studentProfile",
// "studentFeeSummary", "collectStudentFee".
class StudentDialogs final {
public:
    StudentDialogs() = delete;

    static AppModalDialog* showAdmission(QWidget* context, SchoolDataProvider& store);
    static AppModalDialog* showEdit(QWidget* context, SchoolDataProvider& store, const Json& student);
    static AppModalDialog* showProfile(QWidget* context, const Json& student);
    // `collect` runs when "Collect Fee" is pressed (after the summary closed).
    static AppModalDialog* showFeeSummary(QWidget* context, const Json& student,
                                          std::function<void()> collect);
    // nullptr when the student cannot be charged (the reason is notified).
    static AppModalDialog* showQuickFee(QWidget* context, SchoolDataProvider& store, const Json& student);
};
