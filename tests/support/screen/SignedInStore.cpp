#include "support/screen/SignedInStore.h"

#include "core/network/ServerReach.h"
#include "core/storage/LocalStorage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

bool SignedInStore::setUp(const Json& user, const QString& token) {
    tearDown();
    // Requests of the test before, still failing against its stopped server, are not this one's.
    ServerReach::instance().startAfresh();
    _env = std::make_unique<TestEnvironment>();
    if (!_env->isReady())
        return false;
    if (!LocalStorage::setToken(token) || !LocalStorage::setUser(user))
        return false;
    _sync = std::make_unique<SyncService>(SyncService::StartMode::Manual);
    _auth = std::make_unique<AuthProvider>();
    _fontScale = std::make_unique<FontScaleProvider>();
    _store = std::make_unique<SchoolDataProvider>(*_sync);
    return true;
}

void SignedInStore::tearDown() {
    if (QCoreApplication::instance()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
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
