#pragma once

#include "core/json/Json.h"

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// The CSV exports of the academics screen: each writes a list of the store as CSV, puts the text
// on the clipboard at once and shows it in a preview dialog. Nothing is written to a file or sent.
class AcademicsCsvExportDialog final {
public:
    AcademicsCsvExportDialog() = delete;

    static AppModalDialog* exportClasses(QWidget* context, SchoolDataProvider& store);
    // Sections (subjects) of the class filter (compared as text); all when it is null. Without any,
    // a notification says so and no dialog opens (answers nullptr).
    static AppModalDialog* exportSections(QWidget* context, SchoolDataProvider& store,
                                          const Json& classFilter);
    static AppModalDialog* exportSubjects(QWidget* context, SchoolDataProvider& store,
                                          const Json& classFilter);
    static AppModalDialog* exportSchedules(QWidget* context, SchoolDataProvider& store);
};
