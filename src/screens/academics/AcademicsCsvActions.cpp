#include "screens/academics/AcademicsCsvActions.h"

// No CSV import or export yet: the pages show neither button.
namespace AcademicsCsvActions {
std::function<void()> exportAction(AcademicsScreen&, const QString&) {
    return {};
}
std::function<void()> importAction(AcademicsScreen&, const QString&) {
    return {};
}
} // namespace AcademicsCsvActions
