#pragma once

#include "core/network/ConnectivitySource.h"

#include <QObject>

#include <memory>

// Whether the machine is online (an active Wi-Fi, Ethernet or mobile connection) and when that
// changes. One instance per process.
class NetworkInfo final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkInfo)
public:
    // The one instance; on first use it installs the operating system's source unless one was set.
    static NetworkInfo& instance();

    // Replaces the operating system's source (tests use a fake one).
    void setSource(std::unique_ptr<ConnectivitySource> source);
    ConnectivitySource* source() const;

    // Asks the source afresh.
    bool isConnected();
    static bool hasConnection(const QList<ConnectivitySource::Kind>& kinds);

Q_SIGNALS:
    // One value after every change of the reported list (repeats of the same list are dropped).
    void connectivityChanged(bool online);

private:
    NetworkInfo();
    void _onKindsChanged(const QList<ConnectivitySource::Kind>& kinds);

    std::unique_ptr<ConnectivitySource> _connectivity;
    QList<ConnectivitySource::Kind> _lastKinds;
    bool _haveLastKinds = false;
    bool _sourceSet = false;
};
