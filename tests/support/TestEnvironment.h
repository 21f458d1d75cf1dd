#pragma once

#include "support/FakeConnectivitySource.h"
#include "support/FakeSchoolServer.h"

#include <QString>
#include <QTemporaryDir>

// Everything one test needs, set up in the constructor and undone in the destructor:
//  - a fresh temporary folder holding the boxes ("documents/"), the key file ("private/") and the
//    preferences file ("config/preferences.ini"), handed to LocalStorage and SecretProtector;
//  - LocalStorage::init() on it (auth, cache and change queue start empty);
//  - a FakeConnectivitySource installed in NetworkInfo, online (Ethernet);
//  - a FakeSchoolServer on loopback, with ApiClient::setBaseUrl pointing at it.
// The destructor closes LocalStorage and restores ApiClient's base address and time-out. The fake
// source stays installed in NetworkInfo until the next one replaces it.
//
// Typical use, one per test function:
//     std::unique_ptr<TestEnvironment> env;
//     void init() { env = std::make_unique<TestEnvironment>(); QVERIFY(env->isReady()); }
//     void cleanup() { env.reset(); }
class TestEnvironment final {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    // True when the folder, the storage and the server all came up.
    bool isReady() const;

    FakeSchoolServer& server() { return _server; }
    // Owned by NetworkInfo; valid while this environment lives.
    FakeConnectivitySource& connectivity() { return *_connectivity; }

    QString rootPath() const { return _dir.path(); }
    QString storagePath() const;
    QString keyPath() const;
    QString preferencesFile() const;

private:
    QTemporaryDir _dir;
    FakeSchoolServer _server;
    FakeConnectivitySource* _connectivity = nullptr;
    QString _previousBaseUrl;
    int _previousTimeoutMs = 0;
    bool _storageOpen = false;
};
