#include "screens/students/StudentAttendancePages.h"

#include "screens/students/StudentsScreen.h"
#include "widgets/AppPageHeader.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/attendance/AttendanceSheetActions.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"

#include <QPushButton>

namespace {

namespace Parts = AttendanceParts;
namespace Actions = AttendanceSheetActions;

} // namespace

StudentDailyAttendancePage::StudentDailyAttendancePage(StudentsScreen& screen)
    : ModulePage(screen, QStringLiteral("daily_attendance"), QStringLiteral("Student Attendance"),
                 QStringLiteral("Record and manage daily classroom attendance quickly and accurately."), 16) {
    _panel = new DailyRegisterPanel(screen.store(), AttendanceRegister::Policy::studentsTab(),
                                    DailyRegisterPanel::Options::studentsTab());
    StudentsScreen* s = &screen;
    DailyRegisterPanel* panel = _panel;
    SchoolDataProvider* store = &screen.store();
    QPushButton* report =
        Parts::button(QStringLiteral("studentsOpenReport"), QStringLiteral("Attendance Register"),
                      QStringLiteral("analytics"), Parts::Look::Outlined);
    connect(report, &QPushButton::clicked, this,
            [s] { s->showSubpage(QStringLiteral("attendance_report")); });
    QPushButton* staff =
        Parts::button(QStringLiteral("studentsStaffAttendance"), QStringLiteral("Staff Attendance"),
                      QStringLiteral("fingerprint"), Parts::Look::Outlined);
    connect(staff, &QPushButton::clicked, this,
            [s] { s->navigate(QStringLiteral("staff_attendance"), QStringLiteral("Staff Attendance")); });
    QPushButton* exportButton =
        Parts::button(QStringLiteral("studentsExportCsv"), QStringLiteral("Export CSV"),
                      QStringLiteral("download"), Parts::Look::Outlined);
    connect(exportButton, &QPushButton::clicked, this,
            [panel, store] { Actions::exportSheet(panel, *store, Actions::studentsTabTexts()); });
    header()->setExtraActions({report, staff, exportButton});
    header()->setOnAction(
        [panel, store] { Actions::importSheet(panel, *store, Actions::studentsTabTexts()); },
        QStringLiteral("Import CSV"), QStringLiteral("upload"));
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
    _panel = new ReportPanel(screen.store(), AttendanceSummary::Policy::studentsTab(),
                             ReportPanel::Options::studentsTab());
    StudentsScreen* s = &screen;
    ReportPanel* panel = _panel;
    SchoolDataProvider* store = &screen.store();
    QPushButton* print =
        Parts::button(QStringLiteral("studentsPrintRegister"), QStringLiteral("Print / Export PDF"),
                      QStringLiteral("print"), Parts::Look::Outlined);
    connect(print, &QPushButton::clicked, this,
            [panel, store] { Actions::printRegister(panel, *store, Actions::studentsTabTexts()); });
    QPushButton* mark =
        Parts::button(QStringLiteral("studentsMarkAttendance"), QStringLiteral("Mark Attendance"),
                      QStringLiteral("how_to_reg"), Parts::Look::Filled);
    connect(mark, &QPushButton::clicked, this, [s] { s->showSubpage(QStringLiteral("daily_attendance")); });
    header()->setExtraActions({print, mark});
    setBody(_panel);
}

void StudentAttendanceReportPage::reload() {
    _panel->reload();
}
