#pragma once

#include "core/exams/MarksheetRoster.h"
#include "core/json/Json.h"
#include "widgets/table/AppTableColumn.h"

// Table cells of mark sheet results that the examinations pages share.
namespace MarksheetCells {

// The grade, upper-cased ("-" when none), in a pill coloured by its band.
AppCellItem gradePill(const Json& grade);
// "PASSED", "COMPARTMENT", "FAILED" or "Pending" in a rounded badge.
AppCellItem statusBadge(const Json& status);

} // namespace MarksheetCells
