/*
 * Puts two figure cards above a short notices table. Each reload reads the dashboard, fees and
 * attendance from the store and writes the figures and captions into the cards, while the notices
 * are set only while the table is empty. The CSV is then built from the text the banner and the
 * cards hold, not from the store, so it needs a reload to have run first.
 */
#include "screens/portal/PortalOverviewPage.h"

#include "providers/SchoolDataProvider.h"
#include "providers/school_data/PortalStore.h"
#include "screens/portal/PortalBanner.h"
#include "screens/portal/PortalNoticesPage.h"
#include "theme/AppTheme.h"
#include "widgets/page/CardRow.h"
#include "widgets/page/KpiCard.h"
#include "widgets/table/AppErpTable.h"

namespace {

constexpr int cardsSideBySideFrom = 520;

} // namespace

PortalOverviewPage::PortalOverviewPage(StudentPortalScreen& screen)
    : PortalPage(screen,
                 {QStringLiteral("dashboard"), QStringLiteral("Student Learning Portal"),
                  QStringLiteral("Personal academic overview, attendance metrics, notices, and progress "
                                 "tracker."),
                  QStringLiteral("Student Progress"),
                  QStringLiteral("Export Student Progress Overview to CSV"),
                  QStringLiteral("Summary scorecard and status metrics exported")}) {
    _cards = new CardRow(QStringLiteral("portalCards"), 14, CardRow::ownWidthAtLeast(cardsSideBySideFrom));
    _attendance = new KpiCard(QStringLiteral("how_to_reg"), QColor(AppColors::green50),
                              QColor(AppColors::green800), QStringLiteral("Overall Attendance"));
    _attendance->setObjectName(QStringLiteral("portalAttendanceCard"));
    _fees = new KpiCard(QStringLiteral("payments"), QColor(AppColors::indigo50), QColor(AppColors::indigo700),
                        QStringLiteral("Pending Fees Due"));
    _fees->setObjectName(QStringLiteral("portalFeeCard"));
    _cards->addCard(_attendance);
    _cards->addCard(_fees);
    _cards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // This has to come before setTable(): both append to the same layout, and setTable() closes it
    // with the table and a stretch that PortalPage::setFillHeight() expects to find last.
    addAboveTable(_cards);
    setTable(QStringLiteral("Recent School Circulars & Notices"),
             PortalNoticesPage::noticeColumns(this, 340, 140, true, QStringLiteral("Read Circular Notice")));
}

void PortalOverviewPage::reloadView() {
    const PortalStore& portal = store().portal();
    // The local pointers keep these four records alive while the captions and figures are worked
    // out from them.
    const JsonPtr dashboard = portal.portalDashboard();
    const JsonPtr feesData = portal.portalFeesData();
    const JsonPtr fees = portal.portalFees();
    const JsonPtr attendance = portal.portalAttendance();
    _attendance->setValue(PortalRows::attendanceFigure(*dashboard),
                          PortalRows::attendanceCaption(*attendance));
    _fees->setValue(PortalRows::pendingFeeFigure(*dashboard), PortalRows::feeCaption(*feesData, *fees));
    // Only the cards follow the store; the notices come from a list in PortalRows and need setting
    // just once.
    if (table()->rowCount() == 0) {
        const auto& notices = PortalRows::overviewNotices();
        table()->setRows(PortalNoticesPage::noticeRows(notices));
        table()->setCountLabel(QString::number(notices.size()) + QStringLiteral(" Notices"));
    }
}

PortalRows::Export PortalOverviewPage::csv() const {
    // Name and line are read back from the banner, so the export repeats what the page shows even
    // if the store has moved on since.
    PortalRows::Banner shown;
    shown.name = banner()->name();
    shown.line = banner()->line();
    return PortalRows::overviewCsv(shown, _attendance->value(), _attendance->caption(), _fees->value(),
                                   _fees->caption());
}
