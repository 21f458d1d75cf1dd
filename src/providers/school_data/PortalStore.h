#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

#include <QCoroTask>

class StoreEngine;

// The signed-in student's own data, filled only by the portal fetch (`fetchPortal`).
class PortalStore final {
    Q_DISABLE_COPY_MOVE(PortalStore)
public:
    explicit PortalStore(StoreEngine& engine)
        : _engine(engine) {}

    // The object under "portal_dashboard" (shared), or an empty object.
    JsonPtr portalDashboard() const;
    // Lists under "portal_timetable", "portal_attendance" and "portal_exams".
    JsonPtr portalTimetable() const;
    JsonPtr portalAttendance() const;
    JsonPtr portalExams() const;
    // The fee items under "portal_fees": the cached list, or the "payment_history" list of the
    // cached fee object.
    JsonPtr portalFees() const;
    // The fee object under "portal_fees" (shared), or an empty object when a list or nothing is cached.
    JsonPtr portalFeesData() const;

    // Sends the payment proof (the portal's proof form, passed unchanged) at once when online, where
    // every failure (no answer included) is a refusal; offline it is queued. The cached portal data
    // changes only with the next portal fetch.
    QCoro::Task<StoreResult> submitPortalPaymentProof(Json payload);

private:
    StoreEngine& _engine;
};
