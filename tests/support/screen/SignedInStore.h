#pragma once

#include "core/json/Json.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "support/TestEnvironment.h"
#include "widgets/frame/AppContext.h"

#include <QString>

#include <memory>

// A signed-in user over a fresh test environment: a stored token and user, and the four shared
// objects made in their start-up order (the sync service started by hand). `setUp` answers false
// when the environment did not come up; `tearDown` closes every window left open and undoes it all
// in reverse order.
class SignedInStore final {
public:
    SignedInStore() = default;
    SignedInStore(const SignedInStore&) = delete;
    SignedInStore& operator=(const SignedInStore&) = delete;
    ~SignedInStore() { tearDown(); }

    bool setUp(const Json& user = Json{{"id", 5}, {"role", "ADMIN"}, {"school_id", 7}},
               const QString& token = QStringLiteral("token-1"));
    void tearDown();

    TestEnvironment& env() { return *_env; }
    FakeSchoolServer& server() { return _env->server(); }
    SchoolDataProvider& store() { return *_store; }
    SyncService& sync() { return *_sync; }
    AppContext context() { return AppContext{*_sync, *_auth, *_fontScale, *_store}; }

    // Offline as the machine sees it: no connection and no server reachable.
    void cutNetwork();

private:
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<SyncService> _sync;
    std::unique_ptr<AuthProvider> _auth;
    std::unique_ptr<FontScaleProvider> _fontScale;
    std::unique_ptr<SchoolDataProvider> _store;
};
