#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"
#include "core/result/StoreView.h"

#include <QString>

#include <QCoroTask>

class StoreEngine;

// The school's settings (profile, numbering rules, payment details, ID card design, login
// one-time-password switches) and the records bin. Changes need the server at hand: sent once, never
// queued; offline they are refused with `offlineText`.
class SystemStore final {
    Q_DISABLE_COPY_MOVE(SystemStore)
public:
    explicit SystemStore(StoreEngine& engine)
        : _engine(engine) {}

    // What the full sync caches under "system_settings" and "system_bin"; an empty object when none.
    JsonPtr settings() const;
    JsonPtr bin() const;

    // GET "/system/settings" and GET "/system/bin".
    QCoro::Task<StoreView> fetchSettings();
    QCoro::Task<StoreView> fetchBin();

    // POSTs the whole settings form (one flat object, members in the form's order) to
    // "/system/settings"; accepted, the settings are fetched again. An accepted change answers the
    // server's message ("Success" when it gave none) in the result's message.
    QCoro::Task<StoreResult> saveSettings(Json settings);
    // POSTs {"key": key, "enabled": 1 or 0} to "/system/settings/toggle-otp"; `key` is
    // "school_admin_login_otp" or "school_staff_login_otp". Accepted, the settings are fetched again.
    QCoro::Task<StoreResult> toggleLoginOtp(QString key, bool enabled);

    static const QString offlineText;

private:
    QCoro::Task<StoreResult> _change(QString path, Json body);

    StoreEngine& _engine;
};
