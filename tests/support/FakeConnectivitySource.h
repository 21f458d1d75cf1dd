#pragma once

#include "core/network/ConnectivitySource.h"

// A connectivity source that tests switch by hand. Starts online (Ethernet).
class FakeConnectivitySource final : public ConnectivitySource {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeConnectivitySource)
public:
    explicit FakeConnectivitySource(QList<Kind> kinds = {Kind::Ethernet}, QObject* parent = nullptr);

    QList<Kind> currentKinds() override;

    // Stores the list and emits kindsChanged with it (also when it did not change).
    void setKinds(const QList<Kind>& kinds);
    // Ethernet when online, None when offline.
    void setOnline(bool online);

private:
    QList<Kind> _kinds;
};
