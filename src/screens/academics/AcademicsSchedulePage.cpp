/*
 * Creates the schedule page and returns it as a plain AcademicsPage pointer.
 */
#include "screens/academics/AcademicsSchedulePage.h"

#include "screens/academics/SchedulePage.h"

namespace AcademicsSchedulePage {
AcademicsPage* create(AcademicsScreen& screen) {
    return new SchedulePage(screen);
}
} // namespace AcademicsSchedulePage
