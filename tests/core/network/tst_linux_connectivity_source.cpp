/*
 * Checks LinuxConnectivitySource against throwaway folder trees laid out like /sys/class/net. The
 * helpers fill a FakeInterface, addInterface writes it below a temporary root, and the source is
 * built on that root instead of the system's own folder. The data-driven test puts one interface
 * at a time in the tree; the later tests mix several, checking merging, order and the change
 * signal. Trees are written before the source is built, and reportsChanges then rewrites one file
 * to provoke a signal.
 */
#include "core/network/LinuxConnectivitySource.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Kind = ConnectivitySource::Kind;
using Kinds = QList<Kind>;

namespace {

// One interface folder as the kernel shows it below /sys/class/net.
struct FakeInterface {
    QString name;
    int type = 1;
    QByteArray flags = "0x1003";
    QByteArray operstate = "up";
    // A null value means that no carrier file is written at all, which is a different case from a
    // file that says "0".
    QByteArray carrier = "1";
    // Left empty, the uevent file gets no DEVTYPE line.
    QByteArray devType;
    QStringList extraDirs;  // e.g. "wireless"
    QStringList extraFiles; // e.g. "tun_flags"
};

// WriteOnly truncates, so a second call on the same path replaces the old value; reportsChanges
// relies on this. The file is closed when the function returns, so the text is on disk before a
// source reads it.
bool writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content + '\n') >= 0;
}

bool addInterface(const QString& root, const FakeInterface& fake) {
    QDir dir(root);
    // Entering the new folder matters: the file names and extra folders below are resolved
    // relative to it.
    if (!dir.mkpath(fake.name) || !dir.cd(fake.name))
        return false;
    // For wlan0 with devType "wlan" the text becomes DEVTYPE=wlan, INTERFACE=wlan0, IFINDEX=3, one
    // per line. The index is the same for all fakes, so it cannot tell two of them apart.
    QByteArray uevent = "INTERFACE=" + fake.name.toUtf8() + "\nIFINDEX=3";
    if (!fake.devType.isEmpty())
        uevent = "DEVTYPE=" + fake.devType + '\n' + uevent;
    bool ok = writeFile(dir.filePath("type"), QByteArray::number(fake.type)) &&
              writeFile(dir.filePath("flags"), fake.flags) &&
              writeFile(dir.filePath("operstate"), fake.operstate) &&
              writeFile(dir.filePath("uevent"), uevent);
    // The test is isNull, not isEmpty, because a default-constructed QByteArray() is how a data
    // row asks for the file to be absent.
    if (!fake.carrier.isNull())
        ok = ok && writeFile(dir.filePath("carrier"), fake.carrier);
    for (const QString& extra : fake.extraDirs)
        ok = ok && dir.mkpath(extra);
    // Extra files share one fixed text, so a row can vary whether such a file exists but not what
    // it says.
    for (const QString& extra : fake.extraFiles)
        ok = ok && writeFile(dir.filePath(extra), "0x1002");
    return ok;
}

// Carrier stays at its default "1", and the device type and extras stay empty; callers change
// those afterwards on the returned copy.
FakeInterface makeInterface(const QString& name, int type, const QByteArray& flags,
                            const QByteArray& operstate) {
    FakeInterface fake;
    fake.name = name;
    fake.type = type;
    fake.flags = flags;
    fake.operstate = operstate;
    return fake;
}

FakeInterface ethernet(const QString& name) {
    return makeInterface(name, 1, "0x1003", "up");
}

// Its state is "unknown" with carrier "1", the same pair that makes eth1 count as connected below.
// The expected None therefore has to come from what marks it as loopback, not from its link state.
FakeInterface loopback() {
    return makeInterface(QStringLiteral("lo"), 772, "0x9", "unknown");
}

FakeInterface vpnTunnel() {
    FakeInterface tun = makeInterface(QStringLiteral("tun0"), 65534, "0x10d1", "unknown");
    tun.extraFiles = {QStringLiteral("tun_flags")};
    return tun;
}

} // namespace

// QTest::addColumn and QFETCH carry the struct in a QVariant, which needs this declaration. The
// macro has to stand at global scope, after the struct is complete.
Q_DECLARE_METATYPE(FakeInterface)

class TestLinuxConnectivitySource final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows share the variable f, and a change stays in force until f is assigned anew, so
    // moving a row can alter what it tests. Streaming f into a row stores a copy, so later edits
    // leave earlier rows alone.
    void classifiesInterfaces_data() {
        QTest::addColumn<FakeInterface>("interface");
        QTest::addColumn<Kind>("kind");

        FakeInterface f;
        QTest::newRow("container veth eth0") << ethernet("eth0") << Kind::Ethernet;
        f = ethernet("enp3s0");
        f.operstate = "down";
        f.carrier = "0";
        QTest::newRow("cable out") << f << Kind::None;
        f = ethernet("enp3s0");
        // Differs from the default 0x1003 in the lowest bit alone; state and carrier still say the
        // link is up, yet the result must be None.
        f.flags = "0x1002";
        QTest::newRow("administratively down") << f << Kind::None;
        f = ethernet("eth1");
        f.operstate = "unknown";
        QTest::newRow("unknown state with carrier") << f << Kind::Ethernet;
        // The state is still "unknown" from the row before, so carrier decides: "1" gave Ethernet,
        // "0" gives None, and a missing file also gives None.
        f.carrier = "0";
        QTest::newRow("unknown state without carrier") << f << Kind::None;
        f.carrier = QByteArray();
        QTest::newRow("unknown state, no carrier file") << f << Kind::None;
        QTest::newRow("loopback") << loopback() << Kind::None;
        f = ethernet("wlp2s0");
        f.extraDirs = {QStringLiteral("wireless")};
        QTest::newRow("wifi with wireless folder") << f << Kind::Wifi;
        f = ethernet("wlan0");
        f.devType = "wlan";
        QTest::newRow("wifi by device type") << f << Kind::Wifi;
        f.operstate = "dormant";
        QTest::newRow("wifi not associated") << f << Kind::None;
        f = ethernet("wwan0");
        f.type = 519;
        f.devType = "wwan";
        f.operstate = "unknown";
        QTest::newRow("mobile broadband") << f << Kind::Mobile;
        f = makeInterface(QStringLiteral("ppp0"), 512, "0x10d1", "unknown");
        QTest::newRow("ppp modem") << f << Kind::Mobile;
        QTest::newRow("tun VPN") << vpnTunnel() << Kind::Vpn;
        // Type, flags and state equal those of a plain Ethernet card; the tun_flags file is what
        // turns the result into Vpn.
        f = ethernet("tap0");
        f.extraFiles = {QStringLiteral("tun_flags")};
        QTest::newRow("tap VPN") << f << Kind::Vpn;
        f = makeInterface(QStringLiteral("wg0"), 65534, "0x91", "unknown");
        f.devType = "wireguard";
        QTest::newRow("wireguard") << f << Kind::Vpn;
        f = makeInterface(QStringLiteral("sit1"), 776, "0x91", "unknown");
        QTest::newRow("sit tunnel") << f << Kind::Vpn;
        f = makeInterface(QStringLiteral("gre1"), 778, "0x91", "unknown");
        QTest::newRow("gre tunnel") << f << Kind::Vpn;
        f = ethernet("vxlan0");
        f.devType = "vxlan";
        QTest::newRow("vxlan") << f << Kind::Vpn;
        f = ethernet("bnep0");
        f.devType = "bluetooth";
        QTest::newRow("bluetooth PAN") << f << Kind::Bluetooth;
        f = ethernet("br0");
        f.devType = "bridge";
        QTest::newRow("bridge") << f << Kind::Ethernet;
        // A working link of a type without a kind of its own is reported as Other, not dropped as
        // None.
        f = ethernet("ib0");
        f.type = 32;
        QTest::newRow("infiniband") << f << Kind::Other;
    }
    void classifiesInterfaces() {
        QFETCH(FakeInterface, interface);
        QFETCH(Kind, kind);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(addInterface(root.path(), interface));
        LinuxConnectivitySource source(root.path());
        QCOMPARE(source.interfaceKind(interface.name), kind);
        // Without a usable interface the list holds the single entry None; it is not empty.
        QCOMPARE(source.currentKinds(), kind == Kind::None ? Kinds{Kind::None} : Kinds{kind});
    }

    // Five interfaces give three kinds: lo drops out, and eth0 and eth1 merge into one Ethernet.
    // The expected order follows neither the order of creation nor the folder names.
    void listsDistinctKindsInFixedOrder() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        FakeInterface wifi = ethernet("wlan0");
        wifi.devType = "wlan";
        for (const FakeInterface& fake : {loopback(), vpnTunnel(), ethernet("eth0"), ethernet("eth1"), wifi})
            QVERIFY(addInterface(root.path(), fake));
        LinuxConnectivitySource source(root.path());
        QCOMPARE(source.currentKinds(), (Kinds{Kind::Wifi, Kind::Ethernet, Kind::Vpn}));
    }

    void emptyTreeIsNone() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(addInterface(root.path(), loopback()));
        LinuxConnectivitySource source(root.path());
        QCOMPARE(source.currentKinds(), Kinds{Kind::None});
    }

    // The tree starts as {Vpn}, since eth0 is down. Raising it gives {Ethernet, Vpn}, and lowering
    // it gives {Vpn} again, with one signal for each change.
    void reportsChanges() {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QVERIFY(addInterface(root.path(), loopback()));
        QVERIFY(addInterface(root.path(), vpnTunnel()));
        FakeInterface cable = ethernet("eth0");
        cable.operstate = "down";
        QVERIFY(addInterface(root.path(), cable));

        LinuxConnectivitySource source(root.path(), 20);
        QSignalSpy spy(&source, &ConnectivitySource::kindsChanged);

        QVERIFY(writeFile(root.filePath("eth0/operstate"), "up"));
        // The signal arrives through the event loop, which QTRY_COMPARE keeps running while it
        // waits. A plain QCOMPARE would look before the source had noticed the new file content.
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<Kinds>(), (Kinds{Kind::Ethernet, Kind::Vpn}));

        // The carrier file still says "1", so the state "down" must be enough to take Ethernet
        // out.
        QVERIFY(writeFile(root.filePath("eth0/operstate"), "down"));
        QTRY_COMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<Kinds>(), Kinds{Kind::Vpn});
    }
};

QTEST_GUILESS_MAIN(TestLinuxConnectivitySource)
#include "tst_linux_connectivity_source.moc"
