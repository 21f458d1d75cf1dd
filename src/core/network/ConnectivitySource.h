#pragma once

#include <QList>
#include <QObject>

// Reports the machine's active connection kinds and their changes.
class ConnectivitySource : public QObject {
    Q_OBJECT
public:
    enum class Kind { Wifi, Ethernet, Mobile, Vpn, Bluetooth, Other, None };

    using QObject::QObject;
    ~ConnectivitySource() override = default;

    virtual QList<Kind> currentKinds() = 0;

Q_SIGNALS:
    void kindsChanged(const QList<ConnectivitySource::Kind>& kinds);
};
