/*
 * Runs FontScaleProvider against a real LocalStorage kept in a temporary directory, checking its
 * steps, limits, change signals and persistence, and the text scale worked out from width and
 * modifier. LocalStorage is static state shared by all the tests, so init() and cleanup() reopen
 * and close it around every test function and data row. It has to be closed before its directory
 * is changed or deleted.
 */
#include "core/storage/LocalStorage.h"
#include "providers/FontScaleProvider.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestFontScale final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Closing first ends any earlier session. The directory and preferences file must then be set
    // before LocalStorage::init() opens them.
    void init() {
        LocalStorage::close();
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        LocalStorage::setStorageDirectory(_dir->path());
        LocalStorage::setPreferencesFile(_dir->filePath(QStringLiteral("prefs.json")));
        QVERIFY(LocalStorage::init());
        // Start every case from the normal size even if the storage kept a value across close().
        if (LocalStorage::getFontScaleModifier() != 1.0)
            QVERIFY(LocalStorage::setFontScaleModifier(1.0));
    }
    void cleanup() {
        // Storage is closed before the reset, because destroying the QTemporaryDir deletes the
        // files under it.
        LocalStorage::close();
        _dir.reset();
    }

    void startsAtOneWhenNothingStored() {
        FontScaleProvider provider;
        QCOMPARE(provider.fontScaleModifier(), 1.0);
        QCOMPARE(provider.percentage(), 100);
    }

    void increaseSteps() {
        FontScaleProvider provider;
        QSignalSpy spy(&provider, &FontScaleProvider::changed);
        // Steps of 0.05 lead from 1.0 to the upper limit of 1.3, which takes six calls.
        const QList<int> expected{105, 110, 115, 120, 125, 130};
        for (int i = 0; i < expected.size(); ++i) {
            provider.increaseFont();
            QCOMPARE(provider.percentage(), expected[i]);
            QCOMPARE(spy.count(), i + 1);
            // The new value is already stored after each step; no separate save is needed.
            QCOMPARE(LocalStorage::getFontScaleModifier(), provider.fontScaleModifier());
        }
        // QCOMPARE compares doubles with a small relative tolerance, so the rounding error of
        // repeated additions does not matter here.
        QCOMPARE(provider.fontScaleModifier(), 1.3);
        // At the limit a further step changes nothing and sends no signal, so the count stays at
        // six.
        provider.increaseFont();
        QCOMPARE(provider.fontScaleModifier(), 1.3);
        QCOMPARE(spy.count(), expected.size());
    }

    void decreaseSteps() {
        FontScaleProvider provider;
        QSignalSpy spy(&provider, &FontScaleProvider::changed);
        const QList<int> expected{95, 90, 85, 80};
        for (int i = 0; i < expected.size(); ++i) {
            provider.decreaseFont();
            QCOMPARE(provider.percentage(), expected[i]);
        }
        QCOMPARE(provider.fontScaleModifier(), 0.8);
        QCOMPARE(spy.count(), 4);
        provider.decreaseFont();
        QCOMPARE(provider.fontScaleModifier(), 0.8);
        QCOMPARE(spy.count(), 4);
        QCOMPARE(LocalStorage::getFontScaleModifier(), 0.8);
    }

    void intermediateValuesCarryDoubleSteps() {
        FontScaleProvider provider;
        for (int i = 0; i < 3; ++i)
            provider.increaseFont();
        // In doubles the three additions give 1.1500000000000001, yet the percentage must still
        // read as a whole 115.
        QCOMPARE(provider.fontScaleModifier(), 1.0 + 0.05 + 0.05 + 0.05);
        QCOMPARE(provider.percentage(), 115);
    }

    void resetAlwaysNotifies() {
        FontScaleProvider provider;
        QSignalSpy spy(&provider, &FontScaleProvider::changed);
        // The size is already 1.0, and the signal is still sent. The later increase and second
        // reset bring the count to three.
        provider.resetFont();
        QCOMPARE(spy.count(), 1);
        provider.increaseFont();
        provider.resetFont();
        QCOMPARE(provider.fontScaleModifier(), 1.0);
        QCOMPARE(LocalStorage::getFontScaleModifier(), 1.0);
        QCOMPARE(spy.count(), 3);
    }

    void storedOutOfRangeValueIsUsed() {
        // The value is stored before the provider is created, so that the provider starts from it.
        QVERIFY(LocalStorage::setFontScaleModifier(2.0));
        FontScaleProvider provider;
        QSignalSpy spy(&provider, &FontScaleProvider::changed);
        QCOMPARE(provider.fontScaleModifier(), 2.0);
        QCOMPARE(provider.percentage(), 200);
        // Above the limit an increase neither pulls the value down nor signals.
        provider.increaseFont();
        QCOMPARE(provider.fontScaleModifier(), 2.0);
        QCOMPARE(spy.count(), 0);
        // One step down from 2.0 would be 1.95, which is still too large, so the value lands on
        // the limit of 1.3.
        provider.decreaseFont();
        QCOMPARE(provider.fontScaleModifier(), 1.3);
        QCOMPARE(spy.count(), 1);
    }

    void survivesRestart() {
        {
            // The inner scope destroys the first provider before storage is closed, so the second
            // can get 90 percent only from what was stored.
            FontScaleProvider provider;
            provider.decreaseFont();
            provider.decreaseFont();
        }
        LocalStorage::close();
        QVERIFY(LocalStorage::init());
        FontScaleProvider restarted;
        QCOMPARE(restarted.percentage(), 90);
    }

    void textScale_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("modifier");
        QTest::addColumn<double>("expected");
        // The result is held between 0.7 and 1.45, whatever the width and modifier give together.
        QTest::newRow("upper bound") << 1600.0 << 1.3 << 1.45;
        QTest::newRow("lower bound") << 340.0 << 0.8 << 0.7;
        QTest::newRow("width in a step") << 970.0 << 1.0 << 1.0;
        QTest::newRow("next step") << 1060.0 << 1.0 << 1.05;
        // The width contributes 1.15 here, and 1.15 * 1.2 = 1.38 stays below the upper bound, so
        // the plain product is returned.
        QTest::newRow("product") << 2000.0 << 1.2 << 1.15 * 1.2;
    }
    void textScale() {
        QFETCH(double, width);
        QFETCH(double, modifier);
        QFETCH(double, expected);
        QCOMPARE(FontScaleProvider::textScale(width, modifier), expected);
    }

private:
    // Owns the directory of the current test; init() replaces it and cleanup() deletes it.
    std::unique_ptr<QTemporaryDir> _dir;
};

QTEST_GUILESS_MAIN(TestFontScale)
#include "tst_font_scale.moc"
