/*
 * Drives the process-wide NetworkInfo with a fake source whose kinds and online answer are set by
 * hand. The default source is inspected once, before any fake is installed; after that init puts a
 * new fake in place for each test run, because the singleton would otherwise carry state from one
 * test to the next. The tests cover the rule for being online, the relayed signal and the exchange
 * of sources.
 */
#include "core/network/LinuxConnectivitySource.h"
#include "core/network/NetworkInfo.h"
#include "support/FakeConnectivitySource.h"

#include <QSignalSpy>
#include <QTest>

using Kind = ConnectivitySource::Kind;
using Kinds = QList<Kind>;

class TestNetworkInfo final : public QObject {
    Q_OBJECT

    FakeConnectivitySource* fake = nullptr;

private Q_SLOTS:
    // Nothing has set a source yet in this process.
    void initTestCase() {
        // Qt Test runs initTestCase before the first init, so the source found here is the one
        // NetworkInfo chose for itself.
        ConnectivitySource* source = NetworkInfo::instance().source();
        QVERIFY(source);
#ifdef Q_OS_LINUX
        QVERIFY(qobject_cast<LinuxConnectivitySource*>(source));
#endif
        QCOMPARE(&NetworkInfo::instance(), &NetworkInfo::instance());
    }

    void init() {
        // Qt Test calls init before each test function and each data row. The raw pointer is taken
        // before the move, because the unique_ptr is empty afterwards and NetworkInfo owns the
        // fake.
        auto source = std::make_unique<FakeConnectivitySource>();
        fake = source.get();
        NetworkInfo::instance().setSource(std::move(source));
    }

    // One of Wifi, Ethernet or Mobile in the list is enough to be online. Vpn, Bluetooth and Other
    // do not count, alone or together, since they say nothing about the link underneath.
    void hasConnection_data() {
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<bool>("online");
        QTest::newRow("empty") << Kinds{} << false;
        QTest::newRow("none") << Kinds{Kind::None} << false;
        QTest::newRow("wifi") << Kinds{Kind::Wifi} << true;
        QTest::newRow("ethernet") << Kinds{Kind::Ethernet} << true;
        QTest::newRow("mobile") << Kinds{Kind::Mobile} << true;
        QTest::newRow("vpn only") << Kinds{Kind::Vpn} << false;
        QTest::newRow("bluetooth only") << Kinds{Kind::Bluetooth} << false;
        QTest::newRow("other only") << Kinds{Kind::Other} << false;
        QTest::newRow("vpn over wifi") << Kinds{Kind::Vpn, Kind::Wifi} << true;
        QTest::newRow("vpn and bluetooth") << Kinds{Kind::Vpn, Kind::Bluetooth, Kind::Other} << false;
    }
    void hasConnection() {
        QFETCH(Kinds, kinds);
        QFETCH(bool, online);
        // The rule is checked twice: as a pure function of the list, then through the instance and
        // its current source.
        QCOMPARE(NetworkInfo::hasConnection(kinds), online);
        fake->setKinds(kinds);
        QCOMPARE(NetworkInfo::instance().isConnected(), online);
    }

    void relaysChangesAndDropsRepeats() {
        // Eight calls give six signals, as the second Wifi and the second Vpn are dropped. Repeats
        // are judged by the list and not by the online value: true is sent three times in a row.
        QSignalSpy spy(&NetworkInfo::instance(), &NetworkInfo::connectivityChanged);
        fake->setKinds({Kind::Wifi});
        fake->setKinds({Kind::Wifi});                 // the same list again: dropped
        fake->setKinds({Kind::Wifi, Kind::Ethernet}); // still online, but a new list: sent again
        fake->setKinds({Kind::Ethernet, Kind::Wifi}); // another order is another list
        fake->setKinds({Kind::Vpn});
        fake->setKinds({Kind::Vpn});
        fake->setKinds({Kind::None});
        fake->setKinds({Kind::Mobile});

        QList<bool> values;
        for (const QList<QVariant>& arguments : spy)
            values.append(arguments.at(0).toBool());
        QCOMPARE(values, (QList<bool>{true, true, true, false, false, true}));
    }

    void newSourceStartsAfresh() {
        fake->setKinds({Kind::Wifi});
        auto replacement = std::make_unique<FakeConnectivitySource>(Kinds{Kind::Wifi});
        FakeConnectivitySource* second = replacement.get();
        NetworkInfo::instance().setSource(std::move(replacement));
        QCOMPARE(NetworkInfo::instance().source(), second);

        // The spy starts after the exchange, so signals sent during setSource are not counted. The
        // new source then reports the same {Wifi} as the old one did, and it must still be
        // relayed: the last list seen does not outlive its source.
        QSignalSpy spy(&NetworkInfo::instance(), &NetworkInfo::connectivityChanged);
        second->setKinds({Kind::Wifi});
        QCOMPARE(spy.count(), 1);
    }

    void asksTheSourceAfresh() {
        fake->setKinds({Kind::Vpn});
        QVERIFY(!NetworkInfo::instance().isConnected());
        // The online answer changes here without a new list from setKinds, so isConnected must ask
        // the source at each call and not keep an earlier result.
        fake->setOnline(true);
        QVERIFY(NetworkInfo::instance().isConnected());
        fake->setOnline(false);
        QVERIFY(!NetworkInfo::instance().isConnected());
    }
};

QTEST_GUILESS_MAIN(TestNetworkInfo)
#include "tst_network_info.moc"
