/*
 * Turns the network interface folders under a sysfs root into a short list of connection kinds and
 * signals when that list changes. A timer started in the constructor drives each poll, which
 * builds the list anew and compares it with the last one reported. Every interface is judged first
 * by whether it is active, then by its driver's hints, and last by its numeric link type. When the
 * root folder does not exist, Qt's own interface list is used instead, and both ways end in the
 * same normalizing step so their results can be compared.
 */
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

using ConnectionKind = ConnectivitySource::Kind;

int kindRank(ConnectionKind kind) {
    switch (kind) {
    case ConnectionKind::Wifi:
        return 0;
    case ConnectionKind::Ethernet:
        return 1;
    case ConnectionKind::Mobile:
        return 2;
    case ConnectionKind::Vpn:
        return 3;
    case ConnectionKind::Bluetooth:
        return 4;
    case ConnectionKind::Other:
        return 5;
    case ConnectionKind::None:
        return 6;
    }
    return 6;
}

// Gives equal sets of kinds the same list, so comparing two lists shows a real change and not
// another folder order. Sorting must come before std::unique, which drops only neighbouring
// duplicates. For example {Ethernet, None, Wifi, Ethernet} becomes {Wifi, Ethernet}, and {None,
// None} or an empty list becomes {None}.
QList<ConnectionKind> normalized(QList<ConnectionKind> kinds) {
    kinds.removeAll(ConnectionKind::None);
    std::sort(kinds.begin(), kinds.end(),
              [](ConnectionKind a, ConnectionKind b) { return kindRank(a) < kindRank(b); });
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    if (kinds.isEmpty())
        kinds.append(ConnectionKind::None);
    return kinds;
}

} // namespace

LinuxConnectivitySource::LinuxConnectivitySource(QString sysfsRoot, int pollIntervalMs, QObject* parent)
    : ConnectivitySource(parent)
    , _root(std::move(sysfsRoot)) {
    // The state at construction is the baseline and is not signalled; the first poll emits only if
    // something has changed since.
    _reported = currentKinds();
    _timer.setInterval(pollIntervalMs);
    connect(&_timer, &QTimer::timeout, this, &LinuxConnectivitySource::_poll);
    _timer.start();
}

QList<ConnectivitySource::Kind> LinuxConnectivitySource::currentKinds() {
    const QDir root(_root);
    if (!root.exists())
        return _kindsFromQt();
    QList<ConnectionKind> kinds;
    const QStringList names = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names)
        kinds.append(interfaceKind(name));
    return normalized(kinds);
}

void LinuxConnectivitySource::_poll() {
    const QList<ConnectionKind> kinds = currentKinds();
    if (kinds == _reported)
        return;
    // Stored before the signal, so a poll that runs while a slot is still busy compares with the
    // new list and does not report it twice.
    _reported = kinds;
    Q_EMIT kindsChanged(kinds);
}

// A missing or unreadable attribute gives an empty array, just as an empty one does. Trimming
// removes the line end sysfs adds, which the exact comparisons with "up" and "1" rely on.
QByteArray LinuxConnectivitySource::_readAttribute(const QString& name, const QString& attribute) const {
    QFile file(_root + QLatin1Char('/') + name + QLatin1Char('/') + attribute);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4096).trimmed();
}

bool LinuxConnectivitySource::_isActive(const QString& name) const {
    const QByteArray flags = _readAttribute(name, QStringLiteral("flags"));
    bool ok = false;
    // Base 0 accepts the "0x" prefix: "0x1003" has bit 0x1 set and goes on to the state check,
    // "0x1002" does not and counts as down. Flags that cannot be parsed decide nothing here.
    const unsigned value = flags.toUInt(&ok, 0);
    if (ok && !(value & kIffUp))
        return false;
    const QByteArray operstate = _readAttribute(name, QStringLiteral("operstate"));
    if (operstate == "up")
        return true;
    // Tunnels and some drivers report "unknown"; the carrier then tells.
    if (operstate == "unknown" || operstate.isEmpty())
        return _readAttribute(name, QStringLiteral("carrier")) == "1";
    return false;
}

ConnectivitySource::Kind LinuxConnectivitySource::interfaceKind(const QString& name) const {
    bool ok = false;
    const int type = _readAttribute(name, QStringLiteral("type")).toInt(&ok);
    const unsigned flags = _readAttribute(name, QStringLiteral("flags")).toUInt(nullptr, 0);
    // Without this test an active loopback, type 772, would fall to the default case below and be
    // listed as Other.
    if ((ok && type == kArpLoopback) || (flags & kIffLoopback))
        return ConnectionKind::None;
    if (!_isActive(name))
        return ConnectionKind::None;

    QByteArray devType;
    const QList<QByteArray> uevent = _readAttribute(name, QStringLiteral("uevent")).split('\n');
    for (const QByteArray& line : uevent)
        if (line.startsWith("DEVTYPE="))
            devType = line.mid(8).trimmed().toLower();

    // These hints come before the link type because tap and ordinary Wi-Fi interfaces also report
    // type 1 and would otherwise pass for Ethernet.
    const QString dir = _root + QLatin1Char('/') + name + QLatin1Char('/');
    if (QFileInfo::exists(dir + QStringLiteral("tun_flags")))
        return ConnectionKind::Vpn;
    if (devType == "wireguard" || devType == "vxlan" || devType == "geneve" || devType == "gretap" ||
        devType == "ip6gretap" || devType == "ipip" || devType == "sit")
        return ConnectionKind::Vpn;
    if (devType == "wlan" || QFileInfo::exists(dir + QStringLiteral("wireless")) ||
        QFileInfo::exists(dir + QStringLiteral("phy80211")))
        return ConnectionKind::Wifi;
    if (devType == "wwan")
        return ConnectionKind::Mobile;
    if (devType == "bluetooth")
        return ConnectionKind::Bluetooth;
    // With no readable type, toInt gave 0, which says nothing about the link.
    if (!ok)
        return ConnectionKind::Other;

    switch (type) {
    case kArpEther:
        return ConnectionKind::Ethernet;
    case kArpIeee80211:
    case kArpIeee80211Radiotap:
        return ConnectionKind::Wifi;
    case kArpPpp:
    case kArpRawIp:
        return ConnectionKind::Mobile;
    case kArpTunnel:
    case kArpTunnel6:
    case kArpSit:
    case kArpIpGre:
    case kArpIp6Gre:
    case kArpNone:
        return ConnectionKind::Vpn;
    default:
        return ConnectionKind::Other;
    }
}

// Used only where sysfs is missing.
QList<ConnectivitySource::Kind> LinuxConnectivitySource::_kindsFromQt() const {
    QList<ConnectionKind> kinds;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : interfaces) {
        const auto flags = interface.flags();
        // Up alone is not enough: running tells that the link is usable, much as operstate and
        // carrier do for sysfs.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        switch (interface.type()) {
        case QNetworkInterface::Ethernet:
            kinds.append(ConnectionKind::Ethernet);
            break;
        case QNetworkInterface::Wifi:
            kinds.append(ConnectionKind::Wifi);
            break;
        case QNetworkInterface::Ppp:
            kinds.append(ConnectionKind::Mobile);
            break;
        case QNetworkInterface::Virtual:
            kinds.append(ConnectionKind::Vpn);
            break;
        default:
            kinds.append(ConnectionKind::Other);
            break;
        }
    }
    return normalized(kinds);
}
