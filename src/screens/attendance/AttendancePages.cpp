/*
 * Builds the two pages of the attendance screen, each a breadcrumb above one large panel, with the
 * page's actions in the header. The pages do no attendance work themselves: their buttons hand the
 * panel and the store to AttendanceSheetActions or ask the screen for another page.
 * AttendanceScreen makes the pages, reaches the panels through panel(), and chooses their class
 * and fetches. Both constructors keep one order: the body goes into the page first, then the panel
 * into the body.
 */
#include "screens/attendance/AttendancePages.h"

#include "core/attendance/AttendanceExport.h"
#include "providers/SchoolDataProvider.h"
#include "screens/attendance/AttendanceScreen.h"
#include "theme/AppTheme.h"
#include "widgets/attendance/AttendanceSheetActions.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/shell/Breadcrumb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The page body's column: the breadcrumb above the panel. The body is put in the page before the
// panel is built into it, so that the panel's widgets are styled once.
QVBoxLayout* bodyColumn(QWidget* body) {
    // Given its widget at once, the layout makes the body the parent of whatever is added to it
    // later.
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    return column;
}

} // namespace

AttendanceDailyPage::AttendanceDailyPage(AttendanceScreen& screen)
    : ModulePage(screen, QStringLiteral("daily_attendance"), QStringLiteral("Student Attendance"),
                 QStringLiteral("Record and manage daily classroom attendance quickly and accurately."), 16) {
    auto* body = new QWidget();
    QVBoxLayout* column = bodyColumn(body);
    setBody(body);
    // A pointer for the handlers to copy, as they run long after the constructor has returned. The
    // screen therefore has to outlive their use.
    AttendanceScreen* s = &screen;
    column->addWidget(
        Breadcrumb::line(QStringLiteral("attendanceDailyCrumbs"),
                         {{QStringLiteral("Dashboard"), QStringLiteral("attendanceDailyCrumbs_Dashboard"),
                           [s] { s->requestRoute(QStringLiteral("dashboard")); }}},
                         QStringLiteral("Student Attendance")));
    // Set once here and never replaced, which is why panel() and reload() use the pointer without
    // a check.
    _panel = new DailyRegisterPanel(screen.store(), AttendanceRegister::Policy::attendanceScreen(),
                                    DailyRegisterPanel::Options::attendanceScreen(), body);
    // The stretch gives the panel all spare height, while the breadcrumb keeps its own.
    column->addWidget(_panel, 1);
    QPushButton* reportButton =
        PageParts::button(QStringLiteral("attendanceOpenReport"), QStringLiteral("Attendance Register"),
                          QStringLiteral("analytics"), PageParts::ButtonLook::Outlined, {});
    // The key has to be the one under which the screen registered its report page.
    // AttendanceScreen::showSubpage also fetches the report when it is neither loaded nor loading,
    // so nothing needs to be fetched here.
    connect(reportButton, &QPushButton::clicked, this,
            [s] { s->showSubpage(QStringLiteral("attendance_report")); });
    QPushButton* staff =
        PageParts::button(QStringLiteral("attendanceStaff"), QStringLiteral("Staff Attendance"),
                          QStringLiteral("fingerprint"), PageParts::ButtonLook::Outlined, {});
    // Staff attendance is not one of the two pages this screen registers, so it is asked for as a
    // route and not as a subpage.
    connect(staff, &QPushButton::clicked, this, [s] { s->requestRoute(QStringLiteral("staff_attendance")); });
    QPushButton* exportButton =
        PageParts::button(QStringLiteral("attendanceExportCsv"), QStringLiteral("Export CSV"),
                          QStringLiteral("download"), PageParts::ButtonLook::Outlined, {});
    // Local copies of the pointers, so that the handlers capture just what they use. With `this`
    // as the context of the connections, these end when the page is destroyed.
    DailyRegisterPanel* panel = _panel;
    SchoolDataProvider* store = &screen.store();
    connect(exportButton, &QPushButton::clicked, this, [panel, store] {
        AttendanceSheetActions::exportSheet(panel, *store, AttendanceSheetActions::attendanceScreenTexts());
    });
    header()->setExtraActions({reportButton, staff, exportButton});
    header()->setOnAction(
        [panel, store] {
            AttendanceSheetActions::importSheet(panel, *store,
                                                AttendanceSheetActions::attendanceScreenTexts());
        },
        QStringLiteral("Import CSV"), QStringLiteral("upload"));
    // Asked for after setOnAction has given the header its action, and named only if there is a
    // button.
    if (QPushButton* importButton = header()->actionButton())
        importButton->setObjectName(QStringLiteral("attendanceImportCsv"));
}

// Header and breadcrumb hold fixed texts, so the panel alone has something to bring up to date.
void AttendanceDailyPage::reload() {
    _panel->reload();
}

AttendanceReportPage::AttendanceReportPage(AttendanceScreen& screen)
    : ModulePage(
          screen, QStringLiteral("attendance_report"), QStringLiteral("Student Attendance Register"),
          QStringLiteral("Analyze attendance percentage, trends, and individual student attendance records."),
          16) {
    auto* body = new QWidget();
    QVBoxLayout* column = bodyColumn(body);
    setBody(body);
    AttendanceScreen* s = &screen;
    // The first crumb leaves by a route, the second goes back to the register as a subpage of the
    // same screen, and the last names the present page and has no handler.
    column->addWidget(Breadcrumb::line(
        QStringLiteral("attendanceReportCrumbs"),
        {{QStringLiteral("Dashboard"), QStringLiteral("attendanceReportCrumbs_Dashboard"),
          [s] { s->requestRoute(QStringLiteral("dashboard")); }},
         {QStringLiteral("Student Attendance"), QStringLiteral("attendanceReportCrumbs_StudentAttendance"),
          [s] { s->showSubpage(QStringLiteral("daily_attendance")); }}},
        QStringLiteral("Attendance Register")));
    _panel = new ReportPanel(screen.store(), AttendanceSummary::Policy::attendanceScreen(),
                             ReportPanel::Options::attendanceScreen(), body);
    column->addWidget(_panel, 1);
    QPushButton* print =
        PageParts::button(QStringLiteral("attendancePrint"), QStringLiteral("Print / Export PDF"),
                          QStringLiteral("print"), PageParts::ButtonLook::Outlined, {});
    ReportPanel* panel = _panel;
    SchoolDataProvider* store = &screen.store();
    // The panel is handed over at the click, not copied beforehand, so the handler works with the
    // panel as it is then.
    connect(print, &QPushButton::clicked, this, [panel, store] {
        AttendanceSheetActions::printRegister(panel, *store, AttendanceSheetActions::attendanceScreenTexts());
    });
    header()->setExtraActions({print});
    // The counterpart of the daily page's "Attendance Register" button: each page opens the other
    // by its subpage key.
    header()->setOnAction([s] { s->showSubpage(QStringLiteral("daily_attendance")); },
                          QStringLiteral("Mark Attendance"), QStringLiteral("how_to_reg"));
}

void AttendanceReportPage::reload() {
    _panel->reload();
}
