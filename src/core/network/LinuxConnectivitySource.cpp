#include "core/network/LinuxConnectivitySource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>

#include <algorithm>

namespace {

// Link types from <linux/if_arp.h>.
constexpr int kArpEther = 1;
constexpr int kArpPpp = 512;
constexpr int kArpRawIp = 519;
constexpr int kArpTunnel = 768;
constexpr int kArpTunnel6 = 769;
constexpr int kArpSit = 776;
constexpr int kArpIpGre = 778;
constexpr int kArpLoopback = 772;
constexpr int kArpIeee80211 = 801;
constexpr int kArpIeee80211Radiotap = 803;
constexpr int kArpIp6Gre = 823;
constexpr int kArpNone = 65534;

constexpr unsigned kIffUp = 0x1;
constexpr unsigned kIffLoopback = 0x8;

using Kind = ConnectivitySource::Kind;

int kindRank(Kind kind) {
    switch (kind) {
    case Kind::Wifi:
        return 0;
    case Kind::Ethernet:
        return 1;
    case Kind::Mobile:
        return 2;
    case Kind::Vpn:
        return 3;
    case Kind::Bluetooth:
        return 4;
    case Kind::Other:
        return 5;
    case Kind::None:
        return 6;
    }
    return 6;
}

QList<Kind> normalized(QList<Kind> kinds) {
    kinds.removeAll(Kind::None);
    std::sort(kinds.begin(), kinds.end(), [](Kind a, Kind b) { return kindRank(a) < kindRank(b); });
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    if (kinds.isEmpty())
        kinds.append(Kind::None);
    return kinds;
}

} // namespace

LinuxConnectivitySource::LinuxConnectivitySource(QString sysfsRoot, int pollIntervalMs, QObject* parent)
    : ConnectivitySource(parent)
    , _root(std::move(sysfsRoot)) {
    _reported = currentKinds();
    _timer.setInterval(pollIntervalMs);
    connect(&_timer, &QTimer::timeout, this, &LinuxConnectivitySource::poll);
    _timer.start();
}

QList<ConnectivitySource::Kind> LinuxConnectivitySource::currentKinds() {
    const QDir root(_root);
    if (!root.exists())
        return kindsFromQt();
    QList<Kind> kinds;
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names)
        kinds.append(interfaceKind(name));
    return normalized(kinds);
}

void LinuxConnectivitySource::poll() {
    const QList<Kind> kinds = currentKinds();
    if (kinds == _reported)
        return;
    _reported = kinds;
    Q_EMIT kindsChanged(kinds);
}

QByteArray LinuxConnectivitySource::readAttribute(const QString& name, const QString& attribute) const {
    QFile file(_root + QLatin1Char('/') + name + QLatin1Char('/') + attribute);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).trimmed();
}

bool LinuxConnectivitySource::isActive(const QString& name) const {
    const QByteArray flags = readAttribute(name, QStringLiteral("flags"));
    bool ok = false;
    const unsigned value = flags.toUInt(&ok, 0);
    if (ok && !(value & kIffUp))
        return false;
    const QByteArray operstate = readAttribute(name, QStringLiteral("operstate"));
    if (operstate == "up")
        return true;
    // Tunnels and some drivers report "unknown"; the carrier then tells.
    if (operstate == "unknown" || operstate.isEmpty())
        return readAttribute(name, QStringLiteral("carrier")) == "1";
    return false;
}

ConnectivitySource::Kind LinuxConnectivitySource::interfaceKind(const QString& name) const {
    bool ok = false;
    const int type = readAttribute(name, QStringLiteral("type")).toInt(&ok);
    const unsigned flags = readAttribute(name, QStringLiteral("flags")).toUInt(nullptr, 0);
    if ((ok && type == kArpLoopback) || (flags & kIffLoopback))
        return Kind::None;
    if (!isActive(name))
        return Kind::None;

    QByteArray devType;
    const QList<QByteArray> uevent = readAttribute(name, QStringLiteral("uevent")).split('\n');
    for (const QByteArray& line : uevent)
        if (line.startsWith("DEVTYPE="))
            devType = line.mid(8).trimmed().toLower();

    const QString dir = _root + QLatin1Char('/') + name + QLatin1Char('/');
    if (QFileInfo::exists(dir + QStringLiteral("tun_flags")))
        return Kind::Vpn;
    if (devType == "wireguard" || devType == "vxlan" || devType == "geneve" || devType == "gretap" ||
        devType == "ip6gretap" || devType == "ipip" || devType == "sit")
        return Kind::Vpn;
    if (devType == "wlan" || QFileInfo::exists(dir + QStringLiteral("wireless")) ||
        QFileInfo::exists(dir + QStringLiteral("phy80211")))
        return Kind::Wifi;
    if (devType == "wwan")
        return Kind::Mobile;
    if (devType == "bluetooth")
        return Kind::Bluetooth;
    if (!ok)
        return Kind::Other;

    switch (type) {
    case kArpEther:
        return Kind::Ethernet;
    case kArpIeee80211:
    case kArpIeee80211Radiotap:
        return Kind::Wifi;
    case kArpPpp:
    case kArpRawIp:
        return Kind::Mobile;
    case kArpTunnel:
    case kArpTunnel6:
    case kArpSit:
    case kArpIpGre:
    case kArpIp6Gre:
    case kArpNone:
        return Kind::Vpn;
    default:
        return Kind::Other;
    }
}

// Used only where sysfs is missing.
QList<ConnectivitySource::Kind> LinuxConnectivitySource::kindsFromQt() const {
    QList<Kind> kinds;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        switch (interface.type()) {
        case QNetworkInterface::Ethernet:
            kinds.append(Kind::Ethernet);
            break;
        case QNetworkInterface::Wifi:
            kinds.append(Kind::Wifi);
            break;
        case QNetworkInterface::Ppp:
            kinds.append(Kind::Mobile);
            break;
        case QNetworkInterface::Virtual:
            kinds.append(Kind::Vpn);
            break;
        default:
            kinds.append(Kind::Other);
            break;
        }
    }
    return normalized(kinds);
}
