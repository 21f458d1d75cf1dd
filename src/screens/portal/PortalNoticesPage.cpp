/*
 * Shows the school's notices in a table filled from PortalRows::boardNotices() instead of the
 * store. The constructor sets up the columns, the first reload fills the rows, and the CSV is made
 * from the same list. noticeColumns() and noticeRows() are static because the overview page builds
 * its own notices table with them; the two belong together, since the cells read the very keys
 * that noticeRows() writes.
 */
#include "screens/portal/PortalNoticesPage.h"

#include "widgets/shell/AppToast.h"
#include "widgets/table/AppErpTable.h"

PortalNoticesPage::PortalNoticesPage(StudentPortalScreen& screen)
    : PortalPage(screen,
                 {QStringLiteral("messages"), QStringLiteral("School Notices & Circulars"),
                  QStringLiteral("Official announcements, event alerts, and circulars from school "
                                 "administration."),
                  QStringLiteral("Notices"), QStringLiteral("Export School Notices & Circulars to CSV"),
                  QStringLiteral("%1 notices exported")}) {
    setTable(QStringLiteral("School Notices & Bulletin Board"),
             noticeColumns(this, 380, 150, false, QStringLiteral("Read Full Notice")));
}

// The view button's callback keeps `page` as a raw pointer, so the page must outlive the table
// built from these columns. Both callers pass the page that holds the table.
std::vector<AppTableColumn> PortalNoticesPage::noticeColumns(PortalPage* page, int titleWidth, int dateWidth,
                                                             bool overview, const QString& tooltip) {
    std::vector<AppTableColumn> columns;
    columns.push_back(AppTableColumn(overview ? QStringLiteral("Notice Title & Details")
                                              : QStringLiteral("Notice Title & Description"),
                                     titleWidth)
                          .withCell([](const Json& r, const AppTableRowInfo&) { return titleCell(r); }));
    columns.back().kept();
    columns.push_back(AppTableColumn(QStringLiteral("Category"), 140)
                          .narrowHidden()
                          .withCell([](const Json& r, const AppTableRowInfo&) {
                              return AppTableCell::badge(jsonCellText(r.value("category", Json())),
                                                         Tone::Blue);
                          }));
    AppTableColumn date =
        AppTableColumn(QStringLiteral("Publish Date"), dateWidth).withKey(QStringLiteral("date"));
    if (overview)
        date.narrowHidden();
    else
        date.mediumHidden();
    // The list takes a copy, so the hiding rule has to be set on the local column before this
    // point.
    columns.push_back(date);
    AppTableColumn status =
        AppTableColumn(QStringLiteral("Status"), 100).withCell([](const Json&, const AppTableRowInfo&) {
            // The cell ignores its record: noticeRows() writes no status, so the badge is the same
            // on each row.
            return AppTableCell::badge(QStringLiteral("Active"), Tone::Green);
        });
    if (overview)
        status.mediumHidden();
    columns.push_back(status);
    columns.push_back(viewColumn(
        90,
        [page](const Json& r) {
            AppToast::show(page, jsonCellText(r.value("title", Json())) + QStringLiteral(": ") +
                                     jsonCellText(r.value("description", Json())));
        },
        tooltip));
    return columns;
}

// Renaming a key here means renaming it in titleCell(), the category cell, the date column and the
// view button too.
std::vector<Json> PortalNoticesPage::noticeRows(const std::vector<PortalRows::Notice>& notices) {
    std::vector<Json> rows;
    rows.reserve(notices.size());
    for (const PortalRows::Notice& n : notices)
        rows.push_back(Json{{"title", toStd(n.title)},
                            {"date", toStd(n.date)},
                            {"category", toStd(n.category)},
                            {"description", toStd(n.description)}});
    return rows;
}

void PortalNoticesPage::reloadView() {
    // A reload follows every store or sign-in change, so a filled table is left alone here.
    if (table()->rowCount() > 0)
        return; // the notices do not change
    const auto& notices = PortalRows::boardNotices();
    table()->setRows(noticeRows(notices));
    table()->setCountLabel(QString::number(notices.size()) + QStringLiteral(" Notices"));
}

// Reads the source list and not the table, so it gives the same result before the first reload.
PortalRows::Export PortalNoticesPage::csv() const {
    return PortalRows::noticesCsv(PortalRows::boardNotices());
}
