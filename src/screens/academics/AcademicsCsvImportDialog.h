#pragma once

#include "core/academics/AcademicsCsvImportParser.h"

#include <QString>

#include <functional>

class AppModalDialog;
class QWidget;
class SchoolDataProvider;

// The four CSV import dialogs of the academics screen (classes, sections, subjects, class
// schedule). The user pastes CSV text (or opens a CSV file), chooses whether existing records are
// updated and confirms; the dialog closes, the rows go to the server in one request and the outcome
// is shown as a notification over the screen.
class AcademicsCsvImportDialog final {
public:
    AcademicsCsvImportDialog() = delete;

    using Kind = AcademicsCsvImportParser::Kind;

    static AppModalDialog* show(QWidget* context, SchoolDataProvider& store, Kind kind);
};
