#include "core/network/NetworkInfo.h"

NetworkInfo& NetworkInfo::instance()
{
    static NetworkInfo* info = new NetworkInfo();
    return *info;
}

NetworkInfo::NetworkInfo() = default;

void NetworkInfo::setSource(std::unique_ptr<ConnectivitySource> source)
{
    _connectivity = std::move(source);
    _haveLastKinds = false;
    if (_connectivity)
        connect(_connectivity.get(), &ConnectivitySource::kindsChanged, this, &NetworkInfo::onKindsChanged);
}

ConnectivitySource* NetworkInfo::source() const { return _connectivity.get(); }

bool NetworkInfo::isConnected() { return _connectivity && hasConnection(_connectivity->currentKinds()); }

bool NetworkInfo::hasConnection(const QList<ConnectivitySource::Kind>& kinds)
{
    using K = ConnectivitySource::Kind;
    for (K k : kinds)
        if (k == K::Wifi || k == K::Ethernet || k == K::Mobile)
            return true;
    return false;
}

void NetworkInfo::onKindsChanged(const QList<ConnectivitySource::Kind>& kinds)
{
    if (_haveLastKinds && kinds == _lastKinds)
        return;
    _lastKinds = kinds;
    _haveLastKinds = true;
    Q_EMIT connectivityChanged(hasConnection(kinds));
}
