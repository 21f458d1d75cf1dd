#pragma once

#include "widgets/PillModuleScreen.h"

#include <vector>

class SchoolDataProvider;

// The examinations screen's mark sheet pages ("marksheets" and "designer") as rows of its page
// table; the two share one MarksheetState that lives as long as the screen.
namespace MarksheetPages {

std::vector<PillModuleScreen::PageEntry> entries(PillModuleScreen& screen, SchoolDataProvider& store);

} // namespace MarksheetPages
