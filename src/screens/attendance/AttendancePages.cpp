#include "screens/attendance/AttendancePages.h"

#include "core/attendance/AttendanceExport.h"
#include "providers/SchoolDataProvider.h"
#include "screens/attendance/AttendanceScreen.h"
#include "theme/AppTheme.h"
#include "widgets/AppPageHeader.h"
#include "widgets/attendance/AttendanceParts.h"
#include "widgets/attendance/AttendanceSheetActions.h"
#include "widgets/attendance/DailyRegisterPanel.h"
#include "widgets/attendance/ReportPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

namespace Parts = AttendanceParts;

QWidget* pageBody(QWidget* breadcrumb, QWidget* panel) {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(breadcrumb);
    column->addWidget(panel, 1);
    return body;
}

} // namespace

QWidget* attendanceBreadcrumb(const QString& name, const QList<QPair<QString, std::function<void()>>>& links,
                              const QString& current) {
    auto* line = new QWidget();
    line->setObjectName(name);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const auto& [text, action] : links) {
        auto* link = new QPushButton(text);
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setObjectName(name + QStringLiteral("_") + text.simplified().remove(u' '));
        link->setStyleSheet(AppTheme::css(QStringLiteral(
            "QPushButton { color: @primary; border: none; background: transparent; padding: 0; }")));
        QObject::connect(link, &QPushButton::clicked, link, action);
        row->addWidget(link);
        row->addWidget(Parts::label(QStringLiteral("/"), 13, QFont::Normal, QStringLiteral("slate400")));
    }
    row->addWidget(Parts::label(current, 13, QFont::Bold, QStringLiteral("slate800")));
    row->addStretch(1);
    return line;
}

AttendanceDailyPage::AttendanceDailyPage(AttendanceScreen& screen)
    : SubPage(QStringLiteral("attendance"), QStringLiteral("daily_attendance"),
              QStringLiteral("Student Attendance"),
              QStringLiteral("Record and manage daily classroom attendance quickly and accurately."), 16)
    , _screen(screen) {
    _panel = new DailyRegisterPanel(screen.store(), AttendanceRegister::Policy::attendanceScreen(),
                                    DailyRegisterPanel::Options::attendanceScreen());
    AttendanceScreen* s = &screen;
    QWidget* crumbs = attendanceBreadcrumb(
        QStringLiteral("attendanceDailyCrumbs"),
        {{QStringLiteral("Dashboard"),
          [s] { s->navigate(QStringLiteral("dashboard"), QStringLiteral("Dashboard")); }}},
        QStringLiteral("Student Attendance"));
    QPushButton* reportButton =
        Parts::button(QStringLiteral("attendanceOpenReport"), QStringLiteral("Attendance Register"),
                      QStringLiteral("analytics"), Parts::Look::Outlined);
    connect(reportButton, &QPushButton::clicked, this,
            [s] { s->switchToSubpage(QStringLiteral("attendance_report")); });
    QPushButton* staff = Parts::button(QStringLiteral("attendanceStaff"), QStringLiteral("Staff Attendance"),
                                       QStringLiteral("fingerprint"), Parts::Look::Outlined);
    connect(staff, &QPushButton::clicked, this,
            [s] { s->navigate(QStringLiteral("staff_attendance"), QStringLiteral("Staff Attendance")); });
    QPushButton* exportButton =
        Parts::button(QStringLiteral("attendanceExportCsv"), QStringLiteral("Export CSV"),
                      QStringLiteral("download"), Parts::Look::Outlined);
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
    if (QPushButton* importButton = header()->actionButton())
        importButton->setObjectName(QStringLiteral("attendanceImportCsv"));
    setBody(pageBody(crumbs, _panel));
}

void AttendanceDailyPage::reload() {
    _panel->reload();
}

AttendanceReportPage::AttendanceReportPage(AttendanceScreen& screen)
    : SubPage(
          QStringLiteral("attendance"), QStringLiteral("attendance_report"),
          QStringLiteral("Student Attendance Register"),
          QStringLiteral("Analyze attendance percentage, trends, and individual student attendance records."),
          16)
    , _screen(screen) {
    _panel = new ReportPanel(screen.store(), AttendanceSummary::Policy::attendanceScreen(),
                             ReportPanel::Options::attendanceScreen());
    AttendanceScreen* s = &screen;
    QWidget* crumbs = attendanceBreadcrumb(
        QStringLiteral("attendanceReportCrumbs"),
        {{QStringLiteral("Dashboard"),
          [s] { s->navigate(QStringLiteral("dashboard"), QStringLiteral("Dashboard")); }},
         {QStringLiteral("Student Attendance"),
          [s] { s->switchToSubpage(QStringLiteral("daily_attendance")); }}},
        QStringLiteral("Attendance Register"));
    QPushButton* print =
        Parts::button(QStringLiteral("attendancePrint"), QStringLiteral("Print / Export PDF"),
                      QStringLiteral("print"), Parts::Look::Outlined);
    ReportPanel* panel = _panel;
    SchoolDataProvider* store = &screen.store();
    connect(print, &QPushButton::clicked, this, [panel, store] {
        AttendanceSheetActions::printRegister(panel, *store, AttendanceSheetActions::attendanceScreenTexts());
    });
    header()->setExtraActions({print});
    header()->setOnAction([s] { s->switchToSubpage(QStringLiteral("daily_attendance")); },
                          QStringLiteral("Mark Attendance"), QStringLiteral("how_to_reg"));
    setBody(pageBody(crumbs, _panel));
}

void AttendanceReportPage::reload() {
    _panel->reload();
}
