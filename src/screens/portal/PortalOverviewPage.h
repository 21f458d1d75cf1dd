#pragma once

#include "screens/portal/PortalPage.h"

class CardRow;
class KpiCard;

// The portal's overview: the attendance and pending-fee figures of the student's dashboard, and the
// school's recent notices. Object names: portalAttendanceCard, portalFeeCard, portalCards.
class PortalOverviewPage final : public PortalPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortalOverviewPage)
public:
    explicit PortalOverviewPage(StudentPortalScreen& screen);

    PortalRows::Export csv() const override;
    KpiCard* attendanceCard() const { return _attendance; }
    KpiCard* feeCard() const { return _fees; }
    CardRow* cards() const { return _cards; }

protected:
    void reloadView() override;

private:
    CardRow* _cards = nullptr;
    KpiCard* _attendance = nullptr;
    KpiCard* _fees = nullptr;
};
