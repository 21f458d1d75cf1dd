#pragma once

#include "core/json/Json.h"
#include "core/utils/CsvImportTable.h"

#include <QString>

#include <vector>

// What a module's row reader makes of an import's text: the records its store call is given, the
// file line each comes from, the lines refused before sending (with the reason) and a refusal of
// the whole text. An import that sends rows in groups (a day of attendance marks) gives one record
// per group, holding what its store call needs.
struct ImportRows final {
    Json records = Json::array();
    std::vector<int> lines;                       // per record, the line of the text it comes from
    std::vector<CsvImportTable::Skipped> skipped; // lines refused here, with their reasons
    QString error;                                // the whole text is refused; nothing is sent
};
