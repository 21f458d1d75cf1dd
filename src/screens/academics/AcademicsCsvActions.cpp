/*
 * Turns the name of an academics page into callbacks that open its CSV export or import dialog.
 * Both builders look the name up first and return an empty function for an unknown one, so callers
 * must test the function before calling it.
 */
#include "screens/academics/AcademicsCsvActions.h"

#include "screens/academics/AcademicsCsvExportDialog.h"
#include "screens/academics/AcademicsCsvImportDialog.h"
#include "screens/academics/AcademicsScreen.h"

#include <QPointer>

namespace {

using Kind = AcademicsCsvImportDialog::Kind;

// Matches the name exactly, case included: "classes" gives Kind::Classes, while "Classes" gives
// nullopt.
std::optional<Kind> kindOf(const QString& subpage) {
    if (subpage == QLatin1String("classes"))
        return Kind::Classes;
    if (subpage == QLatin1String("sections"))
        return Kind::Sections;
    if (subpage == QLatin1String("subjects"))
        return Kind::Subjects;
    if (subpage == QLatin1String("schedules"))
        return Kind::Schedules;
    return std::nullopt;
}

} // namespace

namespace AcademicsCsvActions {

std::function<void()> exportAction(AcademicsScreen& screen, const QString& subpage) {
    const auto kind = kindOf(subpage);
    if (!kind)
        return {};
    // The callback can outlive the screen, so it holds a QPointer, which turns null when the
    // screen is destroyed; the callback then does nothing.
    QPointer<AcademicsScreen> target(&screen);
    return [target, kind = *kind] {
        if (!target)
            return;
        AcademicsScreen& s = *target;
        // The kind was fixed when the callback was built, but the class filter is read on each
        // run, so a later change of filter still applies.
        switch (kind) {
        case Kind::Classes:
            AcademicsCsvExportDialog::exportClasses(&s, s.store());
            break;
        case Kind::Sections:
            // The sections page's class filter narrows the export; its search text does not.
            AcademicsCsvExportDialog::exportSections(&s, s.store(), s.state().sectionClassFilter);
            break;
        case Kind::Subjects:
            AcademicsCsvExportDialog::exportSubjects(&s, s.store(), s.state().subjectClassFilter);
            break;
        case Kind::Schedules:
            AcademicsCsvExportDialog::exportSchedules(&s, s.store());
            break;
        }
    };
}

std::function<void()> importAction(AcademicsScreen& screen, const QString& subpage) {
    const auto kind = kindOf(subpage);
    if (!kind)
        return {};
    QPointer<AcademicsScreen> target(&screen);
    return [target, kind = *kind] {
        if (target)
            AcademicsCsvImportDialog::show(target, target->store(), kind);
    };
}

} // namespace AcademicsCsvActions
