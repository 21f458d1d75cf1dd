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

class SchoolApp;

// A signed-in user over a fresh test environment: a stored token and user, and the four shared
// objects made in their start-up order (the sync service started by hand). `setUpSignedOut` makes
// the same objects over an environment with nothing stored, for tests that start at the sign-in
// screen or sign in later (`signIn`). `openApp` shows the application window over these objects as
// the program does. `setUp` answers false when the environment did not come up; `tearDown` closes
// every window left open and undoes it all in reverse order.
class SignedInStore final {
public:
    SignedInStore();
    SignedInStore(const SignedInStore&) = delete;
    SignedInStore& operator=(const SignedInStore&) = delete;
    ~SignedInStore();

    static Json defaultUser() { return Json{{"id", 5}, {"role", "ADMIN"}, {"school_id", 7}}; }
    static QString defaultToken() { return QStringLiteral("token-1"); }

    bool setUp(const Json& user = defaultUser(), const QString& token = defaultToken());
    bool setUpSignedOut();
    void tearDown();

    // Stores a token and a user, as a sign-in leaves them; the objects read them from then on.
    bool signIn(const Json& user = defaultUser(), const QString& token = defaultToken());

    // The application window over the shared objects, resized and shown; replaces one opened before.
    SchoolApp& openApp(int width = 1280, int height = 800);
    // The window `openApp` made; null before.
    SchoolApp* app() const { return _app.get(); }

    TestEnvironment& env() { return *_env; }
    FakeSchoolServer& server() { return _env->server(); }
    SchoolDataProvider& store() { return *_store; }
    SyncService& sync() { return *_sync; }
    AuthProvider& auth() { return *_auth; }
    FontScaleProvider& fontScale() { return *_fontScale; }
    AppContext context() { return AppContext{*_sync, *_auth, *_fontScale, *_store}; }

    // The connection the machine reports; the server stays as it is.
    void setOnline(bool online) { _env->connectivity().setOnline(online); }
    // Offline as the machine sees it: no connection and no server reachable.
    void cutNetwork();

private:
    bool _makeEnvironment();
    void _makeObjects();

    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<SyncService> _sync;
    std::unique_ptr<AuthProvider> _auth;
    std::unique_ptr<FontScaleProvider> _fontScale;
    std::unique_ptr<SchoolDataProvider> _store;
    std::unique_ptr<SchoolApp> _app;
};
