/*
 * Builds two attendance pages of the students screen, each a header with buttons around one panel
 * that does the actual work. The panels get the screen's store and the students tab's policy and
 * options at construction; reload() is passed straight on to them. Export, import and printing go
 * through AttendanceSheetActions with the page's panel, the store and the students tab's texts.
 * The two pages lead to each other by subpage key, so those keys must match the ones given to the
 * ModulePage constructors.
 */
#include "screens/students/StudentAttendancePages.h"

#include "screens/students/StudentsScreen.h"
#include "widgets/attendance/AttendanceSheetActions.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"

#include <QPushButton>

namespace {

namespace Actions = AttendanceSheetActions;

} // namespace

StudentDailyAttendancePage::StudentDailyAttendancePage(StudentsScreen& screen)
    : ModulePage(screen, QStringLiteral("daily_attendance"), QStringLiteral("Student Attendance"),
                 QStringLiteral("Record and manage daily classroom attendance quickly and accurately."), 16) {
    // Built in the page, so that its widgets are styled once.
    _panel = new DailyRegisterPanel(screen.store(), AttendanceRegister::Policy::studentsTab(),
                                    DailyRegisterPanel::Options::studentsTab(), this);
    // The click handlers outlive this constructor, so they capture these pointers by value instead
    // of referring to its locals. The screen and its store have to live as long as the page.
    StudentsScreen* s = &screen;
    DailyRegisterPanel* panel = _panel;
    SchoolDataProvider* store = &screen.store();
    QPushButton* report =
        PageParts::button(QStringLiteral("studentsOpenReport"), QStringLiteral("Attendance Register"),
                          QStringLiteral("analytics"), PageParts::ButtonLook::Outlined, {});
    connect(report, &QPushButton::clicked, this,
            [s] { s->showSubpage(QStringLiteral("attendance_report")); });
    QPushButton* staff =
        PageParts::button(QStringLiteral("studentsStaffAttendance"), QStringLiteral("Staff Attendance"),
                          QStringLiteral("fingerprint"), PageParts::ButtonLook::Outlined, {});
    // Staff attendance is asked for as a route, whereas the attendance register above is opened as
    // a subpage of this screen.
    connect(staff, &QPushButton::clicked, this, [s] { s->requestRoute(QStringLiteral("staff_attendance")); });
    QPushButton* exportButton =
        PageParts::button(QStringLiteral("studentsExportCsv"), QStringLiteral("Export CSV"),
                          QStringLiteral("download"), PageParts::ButtonLook::Outlined, {});
    connect(exportButton, &QPushButton::clicked, this,
            [panel, store] { Actions::exportSheet(panel, *store, Actions::studentsTabTexts()); });
    header()->setExtraActions({report, staff, exportButton});
    header()->setOnAction(
        [panel, store] { Actions::importSheet(panel, *store, Actions::studentsTabTexts()); },
        QStringLiteral("Import CSV"), QStringLiteral("upload"));
    // The header hands out its action button after setOnAction() has been called, so the object
    // name is set here and not before; a header without such a button is left alone.
    if (QPushButton* importButton = header()->actionButton())
        importButton->setObjectName(QStringLiteral("studentsImportCsv"));
    setBody(_panel);
}

void StudentDailyAttendancePage::reload() {
    _panel->reload();
}

StudentAttendanceReportPage::StudentAttendanceReportPage(StudentsScreen& screen)
    : ModulePage(
          screen, QStringLiteral("attendance_report"), QStringLiteral("Student Attendance Register"),
          QStringLiteral("Analyze attendance percentage, trends, and individual student attendance records."),
          16) {
    // The page is the panel's parent from the start, as for the daily register, so that its
    // widgets need not be styled again when setBody() places it.
    _panel = new ReportPanel(screen.store(), AttendanceSummary::Policy::studentsTab(),
                             ReportPanel::Options::studentsTab(), this);
    StudentsScreen* s = &screen;
    ReportPanel* panel = _panel;
    SchoolDataProvider* store = &screen.store();
    QPushButton* print =
        PageParts::button(QStringLiteral("studentsPrintRegister"), QStringLiteral("Print / Export PDF"),
                          QStringLiteral("print"), PageParts::ButtonLook::Outlined, {});
    // The action gets the panel itself, not a copy of its data, so it works with what the panel
    // holds at the time of the click.
    connect(print, &QPushButton::clicked, this,
            [panel, store] { Actions::printRegister(panel, *store, Actions::studentsTabTexts()); });
    QPushButton* mark =
        PageParts::button(QStringLiteral("studentsMarkAttendance"), QStringLiteral("Mark Attendance"),
                          QStringLiteral("how_to_reg"), PageParts::ButtonLook::Filled, {});
    connect(mark, &QPushButton::clicked, this, [s] { s->showSubpage(QStringLiteral("daily_attendance")); });
    header()->setExtraActions({print, mark});
    setBody(_panel);
}

void StudentAttendanceReportPage::reload() {
    _panel->reload();
}
