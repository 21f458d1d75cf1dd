/*
 * Hands out the student's cached dashboard, timetable, attendance, exams and fees, and submits
 * payment proofs. The readers only look up the engine's cache. A submission builds a pending
 * history row, gives it to the engine along with the request, and refetches the portal data once
 * the result is done.
 */
#include "providers/school_data/PortalStore.h"

#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/ChangeEffects.h"
#include "providers/school_data/StoreEngine.h"

#include <QPointer>

namespace {

const QString kProofPath = QStringLiteral("/portal/fees/pay-proof");

// One shared instance, built on first use, so the object getters need no allocation when nothing
// usable is cached.
const JsonPtr& emptyObject() {
    static const JsonPtr empty = std::make_shared<const Json>(Json::object());
    return empty;
}

} // namespace

JsonPtr PortalStore::portalDashboard() const {
    JsonPtr value = _engine.cached(CacheKeys::portalDashboard);
    return value && value->is_object() ? value : emptyObject();
}

JsonPtr PortalStore::portalTimetable() const {
    return _engine.list(CacheKeys::portalTimetable);
}

JsonPtr PortalStore::portalAttendance() const {
    return _engine.list(CacheKeys::portalAttendance);
}

JsonPtr PortalStore::portalExams() const {
    return _engine.list(CacheKeys::portalExams);
}

JsonPtr PortalStore::portalFees() const {
    return _engine.list(CacheKeys::portalFees);
}

JsonPtr PortalStore::portalFeesData() const {
    JsonPtr value = _engine.cached(CacheKeys::portalFees);
    return value && value->is_object() ? value : emptyObject();
}

QCoro::Task<StoreResult> PortalStore::submitPortalPaymentProof(Json payload) {
    _engine.begin();
    _engine.notify();
    // The engine may be destroyed during a wait; this pointer then turns null, and `_engine` must
    // not be touched.
    QPointer<StoreEngine> self = _engine.guard();
    // The payment shows in the student's history, awaiting verification, until the server has it.
    Json row = Json::object();
    row["title"] = "Online Payment (awaiting verification)";
    // The row copies its fields here because the payload is moved into the request below.
    row["reference_no"] = Record::value(payload, "transaction_reference");
    row["amount"] = Record::value(payload, "amount");
    row["status"] = "Pending";
    Json effects = Json::array({ChangeEffects::rowsOnView(
        CacheKeys::portalFees, QStringLiteral("payment_history"), Json::array({row}))});
    const StoreResult result =
        co_await _engine.sendOrQueue(QStringLiteral("Payment proof submitted for verification"), kProofPath,
                                     std::move(payload), nullptr, std::move(effects));
    if (!self)
        co_return result;
    if (result.isDone())
        co_await _engine.fetchModule(&SyncService::fetchPortalData);
    // Checked again, as the fetch was a second wait.
    if (self)
        _engine.notify();
    co_return result;
}
