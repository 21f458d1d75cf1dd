/*
 * Pins down how amounts become whole paise and how numbers become text, as money, fixed decimals
 * or plain values, and which typed amounts have too many decimals. The tables concentrate on the
 * places where doubles mislead: halves that binary cannot hold, negative zero, values beyond
 * 64-bit integers, and NaN or infinity. Several formatters treat the same input differently on
 * purpose of their output form, so a change shared between them has to satisfy every table. Slots
 * ending in _data supply the rows for the slot of the same name.
 */
#include "core/utils/MoneyInput.h"
#include "core/utils/NumberFormat.h"
#include "core/utils/Paise.h"

#include <QTest>

#include <limits>

using Grouping = NumberFormat::Grouping;

class TestNumberFormat final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paise_data() {
        QTest::addColumn<double>("rupees");
        QTest::addColumn<qint64>("paise");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5000.0 << qint64(500000) << "5000.00";
        // The sum carries a small binary error, which rounding to whole paise must absorb.
        QTest::newRow("binary error of a sum") << 999.99 + 10.10 - 5.55 << qint64(100454) << "1004.54";
        // The double nearest 1.005 lies slightly below it, and times 100 it comes to about
        // 100.49999999999999. Simply rounding that product would give 100, so the half has to be
        // judged on the decimal value.
        QTest::newRow("half a paisa rounds up") << 1.005 << qint64(101) << "1.01";
        QTest::newRow("below half a paisa") << 0.004 << qint64(0) << "0.00";
        // Halves move away from zero, so -267.5 paise becomes -268 and not -267.
        QTest::newRow("negative") << -2.675 << qint64(-268) << "-2.68";
        // Integer division of -5 by 100 gives 0 and loses the sign, so the text must get its minus
        // separately.
        QTest::newRow("a few paise below zero") << -0.05 << qint64(-5) << "-0.05";
        // Values that are not finite count as zero paise, whereas NumberFormat::money() shows a
        // dash for them.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << qint64(0) << "0.00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << qint64(0) << "0.00";
    }
    void paise() {
        QFETCH(double, rupees);
        QFETCH(qint64, paise);
        QFETCH(QString, text);
        QCOMPARE(Paise::of(rupees), paise);
        // Text and rupees are both made from the expected paise, so these two checks do not depend
        // on the result of Paise::of().
        QCOMPARE(Paise::text(paise), text);
        QCOMPARE(Paise::rupees(paise), text.toDouble());
    }

    // Typed money is whole paise: more than two decimals is refused, whatever the spelling.
    void typedMoneyDecimals_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tooMany");
        QTest::newRow("three decimals") << "0.105" << true;
        QTest::newRow("three decimals, fees") << "0.305" << true;
        // The value counts, not the spelling: 1e-3 is 0.001 and so has three decimals.
        QTest::newRow("exponent") << "1e-3" << true;
        QTest::newRow("negative") << "-2.505" << true;
        QTest::newRow("two decimals") << "0.10" << false;
        // The third decimal is a zero, so the amount is still whole paise.
        QTest::newRow("trailing zeros") << "150.500" << false;
        QTest::newRow("whole") << " 1500 " << false;
        QTest::newRow("large with paise") << "999999.99" << false;
        // False means only that there are not too many decimals; it does not say that the text is
        // a number.
        QTest::newRow("not a number") << "4S" << false;
        QTest::newRow("empty") << "" << false;
    }
    void typedMoneyDecimals() {
        QFETCH(QString, text);
        QFETCH(bool, tooMany);
        QCOMPARE(MoneyInput::tooManyDecimals(text), tooMany);
    }

    void money_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("indian");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << true << QStringLiteral("₹0.00");
        // Negative zero must not show a minus.
        QTest::newRow("negative zero") << -0.0 << false << QStringLiteral("₹0.00");
        // 0.125 is held exactly in binary, so this is a true tie and goes up to 0.13.
        QTest::newRow("half up") << 0.125 << false << QStringLiteral("₹0.13");
        QTest::newRow("decimal half 1.005") << 1.005 << false << QStringLiteral("₹1.01");
        QTest::newRow("decimal half 2.675") << 2.675 << false << QStringLiteral("₹2.68");
        QTest::newRow("below half") << 0.124 << false << QStringLiteral("₹0.12");
        QTest::newRow("lakh grouped") << 100000.0 << true << QStringLiteral("₹1,00,000.00");
        QTest::newRow("lakh plain") << 100000.0 << false << QStringLiteral("₹100000.00");
        // Indian grouping takes the last three digits first and then pairs, so 1234567 reads
        // 12,34,567.
        QTest::newRow("crore grouped") << 1234567.891 << true << QStringLiteral("₹12,34,567.89");
        QTest::newRow("thousand grouped") << 1000.0 << true << QStringLiteral("₹1,000.00");
        // Rounding comes before grouping: 999.995 becomes 1000.00, and only then does it have a
        // fourth digit that needs a comma.
        QTest::newRow("hundreds grouped") << 999.995 << true << QStringLiteral("₹1,000.00");
        QTest::newRow("ten crore") << 123456789.0 << true << QStringLiteral("₹12,34,56,789.00");
        QTest::newRow("negative grouped") << -1234567.891 << true << QStringLiteral("-₹12,34,567.89");
        QTest::newRow("negative half away") << -0.125 << false << QStringLiteral("-₹0.13");
        // The sign is decided after rounding, so an amount that rounds to zero loses its minus.
        QTest::newRow("negative to zero") << -0.004 << false << QStringLiteral("₹0.00");
        QTest::newRow("carry") << 9.999 << false << QStringLiteral("₹10.00");
        QTest::newRow("tiny") << 1e-9 << false << QStringLiteral("₹0.00");
        // 1e20 has 21 digits and does not fit a 64-bit integer, so an amount this large cannot go
        // through whole paise in a qint64.
        QTest::newRow("huge") << 1e20 << true << QStringLiteral("₹10,00,00,00,00,00,00,00,00,000.00");
        // NaN and infinity give a dash with no currency sign.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << QStringLiteral("—");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << true << QStringLiteral("—");
    }
    void money() {
        QFETCH(double, amount);
        QFETCH(bool, indian);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::money(amount, indian ? Grouping::Indian : Grouping::None), expected);
    }

    // Fixed decimals other than two keep the one form: the minus before the sign, halves away.
    void moneyDecimals_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole rupees grouped") << 264750.0 << 0 << QStringLiteral("₹2,64,750");
        QTest::newRow("whole negative") << -1500.0 << 0 << QStringLiteral("-₹1,500");
        // A tie at zero decimals also goes away from zero: -2.5 becomes -3, where rounding to even
        // would give -2.
        QTest::newRow("whole half away") << -2.5 << 0 << QStringLiteral("-₹3");
        // As with two decimals, the minus goes when the rounded amount is zero.
        QTest::newRow("whole rounds to zero") << -0.4 << 0 << QStringLiteral("₹0");
        QTest::newRow("whole 0.125") << 0.125 << 0 << QStringLiteral("₹0");
        QTest::newRow("whole nan") << std::numeric_limits<double>::quiet_NaN() << 0 << QStringLiteral("—");
    }
    void moneyDecimals() {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::money(amount, Grouping::Indian, decimals), expected);
    }

    // The shortest form for positives, a whole amount without a decimal point; a negative reads as
    // money() does.
    void moneyReal_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 5000.0 << QStringLiteral("₹5000");
        QTest::newRow("fraction") << 1234.5 << QStringLiteral("₹1234.5");
        QTest::newRow("zero") << 0.0 << QStringLiteral("₹0");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("₹0");
        // A positive amount is not rounded to paise, so all three decimals stay; the same amount
        // below zero is rounded to 0.13.
        QTest::newRow("0.125 as held") << 0.125 << QStringLiteral("₹0.125");
        QTest::newRow("negative") << -2500.0 << QStringLiteral("-₹2500.00");
        QTest::newRow("negative half away") << -0.125 << QStringLiteral("-₹0.13");
        // A negative takes the two-decimal form even when it rounds to zero, hence 0.00 here but a
        // bare 0 for a real zero.
        QTest::newRow("negative to zero") << -0.001 << QStringLiteral("₹0.00");
        QTest::newRow("large") << 123456789012.5 << QStringLiteral("₹123456789012.5");
        // The two-decimal form for negatives is not grouped, however large the amount.
        QTest::newRow("large negative") << -123456789012.5 << QStringLiteral("-₹123456789012.50");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("—");
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << QStringLiteral("—");
    }
    void moneyReal() {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::moneyReal(amount), expected);
    }

    // A text as sent; negatives in the one form; texts spelling no finite number refused.
    void moneyText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digits") << "1500" << QStringLiteral("₹1500");
        QTest::newRow("decimals as sent") << "1500.00" << QStringLiteral("₹1500.00");
        // The commas of the text are kept where they were; no grouping is applied.
        QTest::newRow("grouped as sent") << "4,500.00" << QStringLiteral("₹4,500.00");
        QTest::newRow("zero") << "0" << QStringLiteral("₹0");
        QTest::newRow("0.125 as sent") << "0.125" << QStringLiteral("₹0.125");
        // The digits must be copied from the text, because a double would turn these twenty nines
        // into 1e20.
        QTest::newRow("large as sent") << "99999999999999999999" << QStringLiteral("₹99999999999999999999");
        QTest::newRow("negative") << "-2500" << QStringLiteral("-₹2500.00");
        // Surrounding blanks are ignored, and the negative is written anew with two decimals.
        QTest::newRow("negative with blanks") << " -2500.5 " << QStringLiteral("-₹2500.50");
        QTest::newRow("negative half away") << "-0.125" << QStringLiteral("-₹0.13");
        // The leading minus selects the two-decimal form, and the zero then drops the sign.
        QTest::newRow("negative zero") << "-0" << QStringLiteral("₹0.00");
        // With its comma this text is not rewritten with two decimals as "-2500" is; only the
        // minus moves in front of the currency sign.
        QTest::newRow("negative grouped") << "-4,500" << QStringLiteral("-₹4,500");
        QTest::newRow("NaN") << "NaN" << QStringLiteral("—");
        QTest::newRow("signed nan") << "-nan" << QStringLiteral("—");
        QTest::newRow("infinity") << "Infinity" << QStringLiteral("—");
        QTest::newRow("plus inf") << "+inf" << QStringLiteral("—");
        // The largest double is about 1.8e308, so this spells no finite number although its syntax
        // is valid.
        QTest::newRow("out of range") << "1e309" << QStringLiteral("—");
        QTest::newRow("negative out of range") << "-1e309" << QStringLiteral("—");
        QTest::newRow("other text as sent") << "abc" << QStringLiteral("₹abc");
    }
    void moneyText() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::moneyText(text), expected);
    }

    void decimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two places") << 2.5 << 2 << QStringLiteral("2.50");
        // Ties go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
        QTest::newRow("no places half") << 2.5 << 0 << QStringLiteral("3");
        QTest::newRow("no places negative half") << -2.5 << 0 << QStringLiteral("-3");
        QTest::newRow("one place") << 0.05 << 1 << QStringLiteral("0.1");
        // The half is judged on the decimal digits, as in the money rows, so 1.0005 goes up at
        // three places.
        QTest::newRow("three places") << 1.0005 << 3 << QStringLiteral("1.001");
    }
    void decimal() {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::decimal(value, decimals), expected);
    }

    void real_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // A whole value keeps ".0", which sets this form apart from wholeOrReal().
        QTest::newRow("whole") << 5.0 << QStringLiteral("5.0");
        QTest::newRow("half") << 5.5 << QStringLiteral("5.5");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
        // Unlike the money forms, this one keeps the sign of negative zero.
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("-0.0");
        QTest::newRow("negative") << -12.25 << QStringLiteral("-12.25");
        // The text is the shortest one that reads back as the same double, so the error of the sum
        // stays visible.
        QTest::newRow("shortest") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
        QTest::newRow("step error") << 1.0 + 0.05 + 0.05 + 0.05 << QStringLiteral("1.1500000000000001");
        QTest::newRow("small") << 0.000001 << QStringLiteral("0.000001");
        // Small values change to an exponent between 0.000001 and 1.5e-7; large ones do so between
        // 1e20 and 1e21.
        QTest::newRow("smaller") << 1.5e-7 << QStringLiteral("1.5e-7");
        QTest::newRow("large whole") << 1e20 << QStringLiteral("100000000000000000000.0");
        QTest::newRow("exponent") << 1e21 << QStringLiteral("1e+21");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("NaN");
        QTest::newRow("minus infinity")
            << -std::numeric_limits<double>::infinity() << QStringLiteral("-Infinity");
    }
    void real() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::real(value), expected);
    }

    void number_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("int") << "5"
                             << "5";
        QTest::newRow("negative int") << "-7"
                                      << "-7";
        // This is the largest unsigned 64-bit value. Reading it as signed would overflow, and as a
        // double it would lose its last digits.
        QTest::newRow("big unsigned") << "18446744073709551615"
                                      << "18446744073709551615";
        // JSON text is used as input because 5 and 5.0 parse to different number types, yet both
        // must read "5".
        QTest::newRow("whole float") << "5.0"
                                     << "5";
        QTest::newRow("large whole float") << "85000.0"
                                           << "85000";
        QTest::newRow("float") << "5.25"
                               << "5.25";
        // A string gives empty text even if it holds digits; only JSON numbers are formatted.
        QTest::newRow("text") << "\"5\""
                              << "";
        QTest::newRow("null") << "null"
                              << "";
    }
    void number() {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        // Rows must be valid JSON, since parse() throws on malformed text.
        QCOMPARE(NumberFormat::number(Json::parse(json.toStdString())), expected);
    }

    void wholeOrReal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 12.0 << QStringLiteral("12");
        QTest::newRow("negative whole") << -3.0 << QStringLiteral("-3");
        // Negative zero counts as whole and loses its sign, where real() would give "-0.0".
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
        // The value is beyond the range of a 64-bit integer, so a whole number cannot simply be
        // cast to one before printing.
        QTest::newRow("large") << 1e20 << QStringLiteral("100000000000000000000");
        QTest::newRow("fraction") << 12.5 << QStringLiteral("12.5");
    }
    void wholeOrReal() {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(NumberFormat::wholeOrReal(value), expected);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_number_format.moc"
