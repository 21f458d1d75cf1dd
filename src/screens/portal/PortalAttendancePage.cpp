#include "screens/portal/PortalAttendancePage.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "theme/AppTheme.h"
#include "widgets/AppErpTable.h"

PortalAttendancePage::PortalAttendancePage(StudentPortalScreen& screen)
    : PortalPage(screen, {QStringLiteral("attendance"), QStringLiteral("Attendance Register History"),
                          QStringLiteral("Daily morning attendance logs, present counts, and approved leave "
                                         "records."),
                          QStringLiteral("Attendance Register"),
                          QStringLiteral("Export Attendance History Register to CSV"),
                          QStringLiteral("%1 attendance records exported")}) {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Date"), 140).withCell([](const Json& r, const AppTableRowInfo&) {
            return AppTableCell(AppCellItem::label(jsonCellText(r.value("date", Json()))).semiBold());
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Day of Week"), 140).narrowHidden().withKey(QStringLiteral("day")));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 130).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = jsonCellText(r.value("status", Json()));
            AppBadgeFlags flags;
            const bool known = status != PortalRows::missing();
            flags.isSuccess = known && PortalRows::isPresent(status);
            flags.isDanger = known && !flags.isSuccess;
            return known ? AppTableCell::badge(status, flags) : AppTableCell(status);
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Teacher Remarks"), 220)
                          .mediumHidden()
                          .withKey(QStringLiteral("remarks")));
    columns.push_back(viewColumn(
        90,
        [this](const Json& r) {
            notify(QStringLiteral("Attendance on ") + jsonCellText(r.value("date", Json())) +
                   QStringLiteral(": ") + jsonCellText(r.value("status", Json())) + QStringLiteral(" (") +
                   jsonCellText(r.value("remarks", Json())) + u')');
        },
        QStringLiteral("View Attendance Record")));
    setTable(QStringLiteral("Daily Attendance Register (Academic Session)"), std::move(columns));
    table()->setEmptyText(QStringLiteral("No attendance recorded yet"));
}

void PortalAttendancePage::reloadView() {
    _shown = PortalRows::attendanceRows(*store().portal().portalAttendance());
    std::vector<Json> rows;
    rows.reserve(_shown.size());
    for (const PortalRows::AttendanceRow& d : _shown)
        rows.push_back(Json{{"date", toStd(d.date)},
                            {"day", ""},
                            {"status", toStd(d.status)},
                            {"remarks", toStd(d.remarks)}});
    table()->setRows(std::move(rows));
    table()->setCountLabel(QString::number(_shown.size()) + QStringLiteral(" Recorded Days"));
}

PortalRows::Export PortalAttendancePage::csv() const {
    return PortalRows::attendanceCsv(_shown);
}
