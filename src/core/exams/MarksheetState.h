#pragma once

#include "core/exams/MarksheetDesign.h"
#include "core/json/Json.h"

#include <QString>

#include <optional>

// The mark sheets and designer pages' part of the examinations screen's state: the roster's
// selection (which other pages may set), the last roster and its key, the search, and the
// designer's class, view and design.
struct MarksheetState {
    Json examId;    // null: none chosen
    Json classId;   // null: none chosen
    Json sectionId; // null: all sections
    JsonPtr view;   // the last roster (nullptr: none)
    bool loading = false;
    int loads = 0; // roster loads started, for tests and the after-build check
    QString search;
    std::optional<QString> loadedKey;

    std::optional<qint64> designerClassId; // none: the school default
    JsonPtr templateView;
    bool templateLoading = false;
    bool templateSaving = false;
    bool templateResetting = false;
    bool previewMode = false; // "Real View": the canvas alone
    double zoom = 1.0;
    bool marginGuides = true;
    MarksheetDesign design;
};
