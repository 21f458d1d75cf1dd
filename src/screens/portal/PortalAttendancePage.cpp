/*
 * Turns the portal store's attendance list into a table, a detail notice and a CSV export. The
 * constructor sets up columns whose functions read each field from a row's JSON through
 * PortalRows, so the page holds no parsed copy beside the list. reloadView fetches the list and
 * hands it to the table, and csv exports the list held since that fetch rather than asking the
 * store again.
 */
#include "screens/portal/PortalAttendancePage.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "theme/AppTheme.h"
#include "widgets/table/AppErpTable.h"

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
            return AppTableCell(AppCellItem::label(PortalRows::attendanceRow(r).date).semiBold());
        }));
    // Applies to the column pushed last, so it has to stay directly after the Date column.
    columns.back().kept();
    // The server sends no day of the week; the column stays empty.
    columns.push_back(
        AppTableColumn(QStringLiteral("Day of Week"), 140).narrowHidden().withText([](const Json&) {
            return QString();
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Status"), 130).withCell([](const Json& r, const AppTableRowInfo&) {
            const QString status = PortalRows::attendanceRow(r).status;
            // A missing status is shown as plain text, because the badge below would colour it red
            // like an absence.
            if (status == PortalRows::missing())
                return AppTableCell(status);
            return AppTableCell::badge(status, PortalRows::isPresent(status) ? Tone::Green : Tone::Red);
        }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Teacher Remarks"), 220).mediumHidden().withText([](const Json& r) {
            return PortalRows::attendanceRow(r).remarks;
        }));
    columns.push_back(viewColumn(
        90,
        [this](const Json& item) {
            const PortalRows::AttendanceRow r = PortalRows::attendanceRow(item);
            notify(QStringLiteral("Attendance on ") + r.date + QStringLiteral(": ") + r.status +
                   QStringLiteral(" (") + r.remarks + u')');
        },
        QStringLiteral("View Attendance Record")));
    setTable(QStringLiteral("Daily Attendance Register (Academic Session)"), std::move(columns));
    table()->setEmptyText(QStringLiteral("No attendance recorded yet"));
}

void PortalAttendancePage::reloadView() {
    // Held as a member because csv reads it later, so table and export share one list.
    _list = store().portal().portalAttendance();
    std::vector<int> shown = PortalRows::objectPositions(*_list);
    // Taken before the move below empties the vector; it counts the rows shown, not the entries of
    // the list.
    const auto count = shown.size();
    table()->setRows(_list, std::move(shown));
    table()->setCountLabel(QString::number(count) + QStringLiteral(" Recorded Days"));
}

PortalRows::Export PortalAttendancePage::csv() const {
    return PortalRows::attendanceCsv(PortalRows::attendanceRows(*_list));
}
