/*
 * Lists the periods of the student's timetable in a table and exports the same periods as CSV.
 * reloadView() takes the list from the store into `_list` and passes it to the table with the
 * positions of the entries to show. The cells, the view button and the export all read records
 * through PortalRows, so the raw field names are not needed here.
 */
#include "screens/portal/PortalRoutinePage.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "theme/AppTheme.h"
#include "widgets/table/AppErpTable.h"

PortalRoutinePage::PortalRoutinePage(StudentPortalScreen& screen)
    : PortalPage(screen, {QStringLiteral("timetable"), QStringLiteral("Class Routine & Timetable"),
                          QStringLiteral("Daily period schedule, timings, assigned faculty and classroom "
                                         "allocations."),
                          QStringLiteral("Timetable Routine"),
                          QStringLiteral("Export Class Timetable Routine to CSV"),
                          QStringLiteral("%1 daily periods exported")}) {
    std::vector<AppTableColumn> columns;
    columns.push_back(
        AppTableColumn(QStringLiteral("Period"), 110).withCell([](const Json& r, const AppTableRowInfo&) {
            // Each cell converts its record again through routineRow(), so the table can hold the
            // store's records as they are and needs no converted copy.
            return AppTableCell(AppCellItem::pill(PortalRows::routineRow(r).period,
                                                  QColor(AppColors::indigo50), QColor(AppColors::indigo700))
                                    .semiBold()
                                    .withSize(12));
        }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Subject Name"), 220)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(PortalRows::routineRow(r).subject).semiBold());
                          }));
    columns.back().kept();
    columns.push_back(
        AppTableColumn(QStringLiteral("Time Interval"), 180).narrowHidden().withText([](const Json& r) {
            return PortalRows::routineRow(r).time;
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Room / Lab"), 140)
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(PortalRows::routineRow(r).room)
                                                      .withColor(QColor(AppColors::textSecondary)));
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Assigned Teacher"), 160).narrowHidden().withText([](const Json& r) {
            return PortalRows::routineRow(r).teacher;
        }));
    columns.push_back(viewColumn(
        90,
        [this](const Json& item) {
            // The record is converted once here because the message uses four of its fields.
            // Period 2, Physics, Staff and Lab 1 give "2 - Physics with Staff in Lab 1".
            const PortalRows::RoutineRow r = PortalRows::routineRow(item);
            notify(r.period + QStringLiteral(" - ") + r.subject + QStringLiteral(" with ") + r.teacher +
                   QStringLiteral(" in ") + r.room);
        },
        QStringLiteral("View Class Details")));
    setTable(QStringLiteral("Weekly Routine Timetable (Monday — Friday)"), std::move(columns));
    // Set after setTable(), which creates the table.
    table()->setEmptyText(QStringLiteral("No class routine published yet"));
}

void PortalRoutinePage::reloadView() {
    // Kept in a member so that csv() exports the list the table shows and not a newer one from the
    // store.
    _list = store().portal().portalTimetable();
    // The table gets positions into the shared list, which keeps the periods in the order
    // received.
    std::vector<int> shown = PortalRows::objectPositions(*_list);
    // Read before the move below empties `shown` of its use; an empty timetable gives "0 Periods /
    // Day".
    const auto count = shown.size();
    table()->setRows(_list, std::move(shown));
    table()->setCountLabel(QString::number(count) + QStringLiteral(" Periods / Day"));
}

// Works before the first reload as well, since `_list` starts as an empty array.
PortalRows::Export PortalRoutinePage::csv() const {
    return PortalRows::routineCsv(PortalRows::routineRows(*_list));
}
