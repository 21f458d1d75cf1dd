/*
 * Reads the cached portal data and submits payment proofs for the portal. The readers make no
 * request; they return what the cache holds, with a shared empty object where an object is
 * expected but not found. A submission goes straight to the server when online and into the change
 * queue otherwise, and an accepted online one fetches the portal data again.
 */
#include "providers/SchoolDataProvider.h"

#include "core/network/ApiClient.h"

#include <QPointer>

#include <exception>

namespace {

const QString kProofPath = QStringLiteral("/portal/fees/pay-proof");

// One immutable instance serves all callers, so returning it costs no allocation and the reference
// stays valid.
const JsonPtr& emptyObject() {
    static const JsonPtr empty = std::make_shared<const Json>(Json::object());
    return empty;
}

} // namespace

JsonPtr SchoolDataProvider::portalDashboard() const {
    JsonPtr value = _cached(QStringLiteral("portal_dashboard"));
    return value && value->is_object() ? value : emptyObject();
}

JsonPtr SchoolDataProvider::portalTimetable() const {
    return _list(QStringLiteral("portal_timetable"));
}

JsonPtr SchoolDataProvider::portalAttendance() const {
    return _list(QStringLiteral("portal_attendance"));
}

JsonPtr SchoolDataProvider::portalExams() const {
    return _list(QStringLiteral("portal_exams"));
}

JsonPtr SchoolDataProvider::portalFees() const {
    return _list(QStringLiteral("portal_fees"));
}

// Reads the same cache entry as portalFees(), but as a whole object; an entry of another shape
// gives the empty object.
JsonPtr SchoolDataProvider::portalFeesData() const {
    JsonPtr value = _cached(QStringLiteral("portal_fees"));
    return value && value->is_object() ? value : emptyObject();
}

QCoro::Task<bool> SchoolDataProvider::submitPortalPaymentProof(Json payload) {
    _clearError();
    _notify();
    QPointer<SchoolDataProvider> self(this);
    try {
        if (isOnline()) {
            // The idempotency key is new for each call, so submitting the same payload twice
            // counts as two requests.
            const ApiResponse response = co_await ApiClient::post(
                kProofPath, payload, SyncService::idempotencyHeaders(SyncService::newIdempotencyKey()));
            if (!self)
                co_return response.success;
            if (!response.success) {
                _setError(response.message);
                _notify();
                co_return false;
            }
            co_await fetchPortal();
            // The server has already accepted the proof, so the answer is true even if the
            // provider went away during the reload.
            if (!self)
                co_return true;
        } else {
            const bool queued =
                co_await _queueChange(QStringLiteral("Payment proof submitted for verification"), kProofPath,
                                      QStringLiteral("POST"), payload);
            if (!self)
                co_return queued;
            if (!queued) {
                _notify();
                co_return false;
            }
        }
        _notify();
        co_return true;
    } catch (const std::exception& e) {
        _setError(QString::fromUtf8(e.what()));
        _notify();
        co_return false;
    }
}
