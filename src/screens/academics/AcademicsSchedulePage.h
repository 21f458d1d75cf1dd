#pragma once

class AcademicsPage;
class AcademicsScreen;

// The "Class Schedule" page of the academics screen (header with its buttons and the schedule
// body). The screen asks for it the first time the page is shown.
namespace AcademicsSchedulePage {
AcademicsPage* create(AcademicsScreen& screen);
} // namespace AcademicsSchedulePage
