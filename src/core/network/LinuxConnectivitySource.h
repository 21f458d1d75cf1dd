#pragma once

#include "core/network/ConnectivitySource.h"

#include <QString>
#include <QTimer>

// Reads the machine's network interfaces from sysfs ("/sys/class/net") and reports the kinds of
// those that are up. Changes are noticed by polling every `pollIntervalMs` milliseconds and
// reported only when the list differs from the one reported before. Needs no NetworkManager.
class LinuxConnectivitySource final : public ConnectivitySource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LinuxConnectivitySource)
public:
    // `sysfsRoot` is the folder holding one folder per interface; tests use a fake tree.
    explicit LinuxConnectivitySource(QString sysfsRoot = QStringLiteral("/sys/class/net"),
                                     int pollIntervalMs = 2000, QObject* parent = nullptr);

    // Distinct kinds of the active interfaces in a fixed order (Wi-Fi, Ethernet, mobile, VPN,
    // Bluetooth, other); {None} when no interface is active. Loopback is never reported.
    QList<Kind> currentKinds() override;

    // The kind of the interface folder `name` below the root; None for loopback and interfaces
    // that are down.
    Kind interfaceKind(const QString& name) const;

private:
    void _poll();
    QByteArray _readAttribute(const QString& name, const QString& attribute) const;
    bool _isActive(const QString& name) const;
    QList<Kind> _kindsFromQt() const;

    QString _root;
    QTimer _timer;
    QList<Kind> _reported;
};
