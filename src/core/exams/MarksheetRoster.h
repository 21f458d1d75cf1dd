#pragma once

#include "core/json/Json.h"
#include "core/utils/Tone.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

// What the mark sheets roster shows of a roster view: the selection lists, the selection in
// force, the loaded key, and the cells of one student's row. The server computes every total,
// grade and result; these only read and format them.
namespace MarksheetRoster {

// A view's list under `key` when the view holds one, else `fallback`.
const Json& listOr(const Json* view, const char* key, const Json& fallback);
// The sections offered, in place in their list: the view's "sections", else the store's sections of
// `classId` (all of them without a class).
std::vector<const Json*> sectionList(const Json* view, const Json& storeSections, const Json& classId);
// The store's sections of each class (by the text of its id), as positions in `list` in list
// order: what sectionList narrows the list to, found once per list (a long one off the UI thread).
struct SectionsByClass {
    JsonPtr list;
    QHash<QString, std::vector<std::size_t>> rows;
};
SectionsByClass sectionsByClass(const JsonPtr& list);

// `chosen` when a record of `list` has that id (compared as text), else the first record's id;
// null when the list is empty.
Json effectiveId(const Json& list, const Json& chosen);
// exam "_" class "_" section, with "def" for a missing exam or class and "all" for no section.
QString selectionKey(const Json& examId, const Json& classId, const Json& sectionId);

// The record of `list` whose "id" equals `id` as text; nullptr when none.
const Json* find(const Json& list, const Json& id);

// "Name (type)" of an examination in the selector.
QString examLabel(const Json& exam);
// "Class 8 — Half Yearly" over the roster.
QString rosterTitle(const Json& classes, const Json& classId, const Json& exams, const Json& examId);

// True when the roster row passes the search (trimmed, any letter case) over its name, roll
// number, admission number and father's name.
bool matches(const Json& row, const QString& search);

// "412.50 / 500.00", or "Not Computed" without both totals.
QString totalText(const Json& result);
// "82%" or "82.5%"; "-" without a percentage.
QString percentText(const Json& result);

// Colour bands of grades and results.
// The grade as shown ("-" when missing), upper-cased, and its band.
QString gradeText(const Json& grade);
Tone gradeTone(const QString& shownGrade);
// "PASSED", "COMPARTMENT", "FAILED" or "Pending", from the exact status text.
QString statusText(const Json& status);
Tone statusTone(const Json& status);

// A whole number read from an id's text ("7" and 7 give 7; "loc_1", 7.5 and null give none).
std::optional<qint64> wholeNumber(const Json& id);

} // namespace MarksheetRoster
