/*
 * Points the process-wide storage, key, connectivity and API settings at one test's own folder,
 * fake source and fake server. The paths are handed over before LocalStorage::init() opens the
 * storage, and the destructor puts the API settings back. A folder or storage that fails to come
 * up does not stop the constructor, so callers ask isReady() before relying on it.
 */
#include "support/TestEnvironment.h"

#include "core/network/ApiClient.h"
#include "core/network/NetworkInfo.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"

#include <QDir>

TestEnvironment::TestEnvironment()
    : _previousBaseUrl(ApiClient::baseUrl())
    , _previousTimeoutMs(ApiClient::timeoutMs()) {
    if (_dir.isValid()) {
        QDir root(_dir.path());
        root.mkpath(QStringLiteral("documents"));
        root.mkpath(QStringLiteral("private"));
        root.mkpath(QStringLiteral("config"));
        LocalStorage::setStorageDirectory(storagePath());
        LocalStorage::setPreferencesFile(preferencesFile());
        SecretProtector::setKeyDirectory(keyPath());
        _storageOpen = LocalStorage::init();
        if (_storageOpen) {
            // A fresh folder is empty already; this also resets storage kept in memory.
            LocalStorage::clearAuth();
            LocalStorage::clearCache();
            // Stops at the first failed removal too, so an entry that can't be removed doesn't
            // loop forever.
            while (LocalStorage::syncQueueCount() > 0 && LocalStorage::removeSyncActionAt(0)) {
            }
        }
    }

    auto source = std::make_unique<FakeConnectivitySource>();
    // Taken before the move, which leaves `source` empty.
    _connectivity = source.get();
    NetworkInfo::instance().setSource(std::move(source));

    ApiClient::setBaseUrl(_server.url());
}

TestEnvironment::~TestEnvironment() {
    // Runs before the members are destroyed, so the storage closes while its temporary folder
    // still exists.
    if (_storageOpen)
        LocalStorage::close();
    ApiClient::setBaseUrl(_previousBaseUrl);
    ApiClient::setTimeoutMs(_previousTimeoutMs);
}

bool TestEnvironment::isReady() const {
    return _dir.isValid() && _storageOpen && _server.isListening();
}

QString TestEnvironment::storagePath() const {
    return _dir.filePath(QStringLiteral("documents"));
}

QString TestEnvironment::keyPath() const {
    return _dir.filePath(QStringLiteral("private"));
}

QString TestEnvironment::preferencesFile() const {
    return _dir.filePath(QStringLiteral("config/preferences.ini"));
}
