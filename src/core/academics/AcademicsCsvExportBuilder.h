#pragma once

#include "core/json/Json.h"

#include <QString>

// The CSV texts of the academics exports. Each starts with a byte-order mark, then the header of
// the matching import template and one line per record in list order, every line ending with a
// line feed. Text cells are quoted (inner quotes doubled), numbers are bare, and a missing value
// is an empty cell, so an export pasted into its import reads back unchanged.
class AcademicsCsvExportBuilder final {
public:
    AcademicsCsvExportBuilder() = delete;

    struct Csv {
        QString text;
        int rows = 0;
    };

    static Csv classes(const Json& classes);
    // Sections (subjects) whose "class_id" equals the filter as text; all when the filter is null.
    static Csv sections(const Json& sections, const Json& classes, const Json& classFilter);
    static Csv subjects(const Json& subjects, const Json& classes, const Json& classFilter);
    static Csv schedules(const Json& schedules);
};
