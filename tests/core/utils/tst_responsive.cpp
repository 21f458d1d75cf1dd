/*
 * Pins the width limits and size formulas of the Responsive helpers through Qt Test's data-driven
 * slots: a `_data` slot fills a table, and the slot of the same name runs once per row and fetches
 * the columns by name. The rows hold no state in common, since the width goes in as an argument.
 * Most rows sit right at a limit or right below it, so moving a limit or turning `<` into `<=`
 * fails in the row named after that width.
 */
#include "core/utils/Responsive.h"

#include <QTest>

class TestResponsive final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Mobile, tablet and desktop split the widths without gap or overlap: exactly one of them is
    // true in each row. Narrow is a part of mobile and large a part of desktop, so 300 would be
    // both narrow and mobile.
    void widthClasses_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("large");
        QTest::newRow("0") << 0.0 << true << true << false << false << false;
        QTest::newRow("379") << 379.0 << true << true << false << false << false;
        // A fractional width just under the limit is still narrow, so the limit is "below 380" and
        // not "up to 379".
        QTest::newRow("379.5") << 379.5 << true << true << false << false << false;
        QTest::newRow("380") << 380.0 << false << true << false << false << false;
        QTest::newRow("649") << 649.0 << false << true << false << false << false;
        QTest::newRow("650") << 650.0 << false << false << true << false << false;
        QTest::newRow("1023") << 1023.0 << false << false << true << false << false;
        QTest::newRow("1024") << 1024.0 << false << false << false << true << false;
        QTest::newRow("1439") << 1439.0 << false << false << false << true << false;
        QTest::newRow("1440") << 1440.0 << false << false << false << true << true;
    }
    void widthClasses() {
        QFETCH(double, width);
        QFETCH(bool, narrow);
        QCOMPARE(Responsive::isNarrowMobile(width), narrow);
        QFETCH(bool, mobile);
        QFETCH(bool, tablet);
        QFETCH(bool, desktop);
        QFETCH(bool, large);
        QCOMPARE(Responsive::isMobile(width), mobile);
        QCOMPARE(Responsive::isTablet(width), tablet);
        QCOMPARE(Responsive::isDesktop(width), desktop);
        QCOMPARE(Responsive::isLargeDesktop(width), large);
    }

    // The factor rises in a straight line from 0.86 at 340 to 1.15 at 1600 and is held at those
    // ends outside. 970 is halfway: 0.86 + 0.29 * 630 / 1260 = 1.005.
    void scaleFactor_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("expected");
        QTest::newRow("300") << 300.0 << 0.86;
        QTest::newRow("340") << 340.0 << 0.86;
        QTest::newRow("970") << 970.0 << 1.005;
        QTest::newRow("1600") << 1600.0 << 1.15;
        QTest::newRow("2000") << 2000.0 << 1.15;
        QTest::newRow("just above 340") << 341.0 << 0.86 + 0.29 / 1260;
    }
    void scaleFactor() {
        QFETCH(double, width);
        QFETCH(double, expected);
        // Doubles are compared with a small relative tolerance, so rounding in the formula passes
        // while a step of one pixel (about 0.00023) does not.
        QCOMPARE(Responsive::scaleFactor(width), expected);
    }

    // The size is multiplied by the scale factor of the width: 20 * 0.86 = 17.2, 20 * 1.005 = 20.1
    // and 20 * 1.15 = 23.
    void iconSize_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("expected");
        QTest::newRow("narrow") << 300.0 << 20.0 << 17.2;
        QTest::newRow("middle") << 970.0 << 20.0 << 20.1;
        QTest::newRow("wide") << 2000.0 << 20.0 << 23.0;
        QTest::newRow("zero size") << 970.0 << 0.0 << 0.0;
    }
    void iconSize() {
        QFETCH(double, width);
        QFETCH(double, size);
        QFETCH(double, expected);
        QCOMPARE(Responsive::iconSize(width, size), expected);
    }

    // The rule changes at 480, 768 and 1200: 94 % of the width, then 88 %, then the base width of
    // 540 as given, then 540 * 1.15 = 621. That last factor is flat, as 1200 and 1280 answer the
    // same, and does not follow scaleFactor.
    void dialogWidth_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("expected");
        QTest::newRow("400") << 400.0 << 376.0;
        QTest::newRow("479") << 479.0 << 0.94 * 479;
        QTest::newRow("480") << 480.0 << 422.4;
        QTest::newRow("767") << 767.0 << 0.88 * 767;
        QTest::newRow("768") << 768.0 << 540.0;
        QTest::newRow("1000") << 1000.0 << 540.0;
        QTest::newRow("1199") << 1199.0 << 540.0;
        QTest::newRow("1200") << 1200.0 << 621.0;
        QTest::newRow("1280") << 1280.0 << 621.0;
    }
    void dialogWidth() {
        QFETCH(double, width);
        QFETCH(double, expected);
        QCOMPARE(Responsive::dialogWidth(width, 540), expected);
    }

    // Page padding has one step more than the dialog insets: at 1440 the page goes from 22 to 28
    // while the insets stay at 48 and 32.
    void padding_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("page");
        QTest::addColumn<double>("insetH");
        QTest::addColumn<double>("insetV");
        QTest::newRow("379") << 379.0 << 10.0 << 10.0 << 12.0;
        QTest::newRow("380") << 380.0 << 14.0 << 14.0 << 16.0;
        QTest::newRow("649") << 649.0 << 14.0 << 14.0 << 16.0;
        QTest::newRow("650") << 650.0 << 18.0 << 32.0 << 24.0;
        QTest::newRow("1023") << 1023.0 << 18.0 << 32.0 << 24.0;
        QTest::newRow("1024") << 1024.0 << 22.0 << 48.0 << 32.0;
        QTest::newRow("1439") << 1439.0 << 22.0 << 48.0 << 32.0;
        QTest::newRow("1440") << 1440.0 << 28.0 << 48.0 << 32.0;
    }
    void padding() {
        QFETCH(double, width);
        QFETCH(double, page);
        QFETCH(double, insetH);
        QFETCH(double, insetV);
        QCOMPARE(Responsive::pagePadding(width), page);
        const auto insets = Responsive::dialogInsetPadding(width);
        QCOMPARE(insets.horizontal, insetH);
        QCOMPARE(insets.vertical, insetV);
    }
};

QTEST_GUILESS_MAIN(TestResponsive)
#include "tst_responsive.moc"
