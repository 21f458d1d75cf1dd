/*
 * Turns a result's JSON values into table cells, with wording and tone from MarksheetRoster; the
 * grade's tone follows its displayed text.
 */
#include "screens/exams/MarksheetCells.h"

#include "widgets/page/StatusPill.h"

namespace MarksheetCells {

AppCellItem gradePill(const Json& grade) {
    const QString shown = MarksheetRoster::gradeText(grade);
    return StatusPill::badge(shown, MarksheetRoster::gradeTone(shown));
}

AppCellItem statusBadge(const Json& status) {
    return StatusPill::badge(MarksheetRoster::statusText(status), MarksheetRoster::statusTone(status), 6);
}

} // namespace MarksheetCells
