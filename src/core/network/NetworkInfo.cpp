/*
 * Turns the list of active connection kinds reported by a replaceable source into one online or
 * offline answer, given on request or sent as a signal when the list changes.
 */
#include "core/network/NetworkInfo.h"

#ifdef Q_OS_LINUX
#include "core/network/LinuxConnectivitySource.h"
#endif

#include <algorithm>

NetworkInfo& NetworkInfo::instance() {
    static NetworkInfo* info = new NetworkInfo();
#ifdef Q_OS_LINUX
    if (!info->_sourceSet)
        info->setSource(std::make_unique<LinuxConnectivitySource>());
#endif
    return *info;
}

NetworkInfo::NetworkInfo() = default;

void NetworkInfo::setSource(std::unique_ptr<ConnectivitySource> source) {
    _sourceSet = true;
    _connectivity = std::move(source);
    // Forgetting the old source's list lets the new source's first report through, even when it
    // equals the last one seen.
    _lastKinds.clear();
    _haveLastKinds = false;
    if (_connectivity)
        connect(_connectivity.get(), &ConnectivitySource::kindsChanged, this, &NetworkInfo::_onKindsChanged);
}

ConnectivitySource* NetworkInfo::source() const {
    return _connectivity.get();
}

bool NetworkInfo::isConnected() {
    return _connectivity && hasConnection(_connectivity->currentKinds());
}

bool NetworkInfo::hasConnection(const QList<ConnectivitySource::Kind>& kinds) {
    using Kind = ConnectivitySource::Kind;
    return std::any_of(kinds.begin(), kinds.end(), [](Kind kind) {
        return kind == Kind::Wifi || kind == Kind::Ethernet || kind == Kind::Mobile;
    });
}

void NetworkInfo::_onKindsChanged(const QList<ConnectivitySource::Kind>& kinds) {
    // A notification repeating the previous list exactly is dropped.
    if (_haveLastKinds && kinds == _lastKinds)
        return;
    _lastKinds = kinds;
    // Tells "no report yet" apart from an empty list, so a first report with no connection still
    // emits false.
    _haveLastKinds = true;
    Q_EMIT connectivityChanged(hasConnection(kinds));
}
