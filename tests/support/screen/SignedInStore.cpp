/*
 * Builds and takes down what a screen test runs on: the environment first, then the stored
 * sign-in, then the four shared objects. Both set-ups begin with a teardown, so either can be
 * called again on the same object. When one answers false the shared objects are still null, and
 * neither their accessors nor a context may be used. The application window is built over
 * references to these objects, so it goes before them.
 */
#include "support/screen/SignedInStore.h"

#include "app/SchoolApp.h"
#include "core/network/ServerReach.h"
#include "core/storage/LocalStorage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

SignedInStore::SignedInStore() = default;

SignedInStore::~SignedInStore() {
    tearDown();
}

bool SignedInStore::setUp(const Json& user, const QString& token) {
    if (!_makeEnvironment() || !signIn(user, token))
        return false;
    _makeObjects();
    return true;
}

bool SignedInStore::setUpSignedOut() {
    if (!_makeEnvironment())
        return false;
    _makeObjects();
    return true;
}

bool SignedInStore::_makeEnvironment() {
    tearDown();
    // Requests of the test before, still failing against its stopped server, are not this one's.
    ServerReach::instance().startAfresh();
    _env = std::make_unique<TestEnvironment>();
    return _env->isReady();
}

void SignedInStore::_makeObjects() {
    _sync = std::make_unique<SyncService>(SyncService::StartMode::Manual);
    _auth = std::make_unique<AuthProvider>();
    _fontScale = std::make_unique<FontScaleProvider>();
    _store = std::make_unique<SchoolDataProvider>(*_sync);
}

bool SignedInStore::signIn(const Json& user, const QString& token) {
    return LocalStorage::setToken(token) && LocalStorage::setUser(user);
}

SchoolApp& SignedInStore::openApp(int width, int height) {
    _app.reset();
    _app = std::make_unique<SchoolApp>(context());
    _app->resize(width, height);
    _app->show();
    return *_app;
}

void SignedInStore::tearDown() {
    _app.reset();
    if (QCoreApplication::instance()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        // Closing may only schedule a window's deletion. Delivering the deferred deletes here
        // destroys such windows while the store and providers they may refer to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    _store.reset();
    _fontScale.reset();
    _auth.reset();
    _sync.reset();
    _env.reset();
}

void SignedInStore::cutNetwork() {
    _env->connectivity().setOnline(false);
    _env->server().setHandler({});
    _env->server().setDefault(ScriptedResponse::dropped());
}
