#include "screens/portal/PortalRoutinePage.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "theme/AppTheme.h"
#include "widgets/AppErpTable.h"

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
            return AppTableCell(AppCellItem::pill(jsonCellText(r.value("period", Json())),
                                                  QColor(AppColors::indigo50), QColor(AppColors::indigo700))
                                    .semiBold()
                                    .withSize(12));
        }));
    columns.push_back(AppTableColumn(QStringLiteral("Subject Name"), 220)
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(
                                  AppCellItem::label(jsonCellText(r.value("subject", Json()))).semiBold());
                          }));
    columns.push_back(
        AppTableColumn(QStringLiteral("Time Interval"), 180).narrowHidden().withKey(QStringLiteral("time")));
    columns.push_back(AppTableColumn(QStringLiteral("Room / Lab"), 140)
                          .mediumHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell(AppCellItem::label(jsonCellText(r.value("room", Json())))
                                                      .withColor(QColor(AppColors::textSecondary)));
                          }));
    columns.push_back(AppTableColumn(QStringLiteral("Assigned Teacher"), 160)
                          .narrowHidden()
                          .withKey(QStringLiteral("teacher")));
    columns.push_back(viewColumn(
        90,
        [this](const Json& r) {
            notify(jsonCellText(r.value("period", Json())) + QStringLiteral(" - ") +
                   jsonCellText(r.value("subject", Json())) + QStringLiteral(" with ") +
                   jsonCellText(r.value("teacher", Json())) + QStringLiteral(" in ") +
                   jsonCellText(r.value("room", Json())));
        },
        QStringLiteral("View Class Details")));
    setTable(QStringLiteral("Weekly Routine Timetable (Monday — Friday)"), std::move(columns));
    table()->setEmptyText(QStringLiteral("No class routine published yet"));
}

void PortalRoutinePage::reloadView() {
    _shown = PortalRows::routineRows(*store().portal().portalTimetable());
    std::vector<Json> rows;
    rows.reserve(_shown.size());
    for (const PortalRows::RoutineRow& p : _shown)
        rows.push_back(Json{{"period", toStd(p.period)},
                            {"subject", toStd(p.subject)},
                            {"time", toStd(p.time)},
                            {"room", toStd(p.room)},
                            {"teacher", toStd(p.teacher)}});
    table()->setRows(std::move(rows));
    table()->setCountLabel(QString::number(_shown.size()) + QStringLiteral(" Periods / Day"));
}

PortalRows::Export PortalRoutinePage::csv() const {
    return PortalRows::routineCsv(_shown);
}
