/*
 * Keeps a list of connection kinds in memory and announces each replacement through a signal.
 */
#include "support/FakeConnectivitySource.h"

FakeConnectivitySource::FakeConnectivitySource(QList<Kind> kinds, QObject* parent)
    : ConnectivitySource(parent)
    , _kinds(std::move(kinds)) {}

QList<ConnectivitySource::Kind> FakeConnectivitySource::currentKinds() {
    return _kinds;
}

void FakeConnectivitySource::setKinds(const QList<Kind>& kinds) {
    _kinds = kinds;
    // Stored first, so a slot that calls currentKinds() reads the new list.
    Q_EMIT kindsChanged(_kinds);
}

void FakeConnectivitySource::setOnline(bool online) {
    setKinds({online ? Kind::Ethernet : Kind::None});
}
