/*
 * Checks the text helpers a search relies on: lower-casing, appending a record's field to a
 * string, and telling ASCII from other text. Lower-casing is measured against QString::toLower
 * itself, the rest against fixed answers.
 */
#include "core/utils/SearchText.h"

#include <QTest>

#include <string>

class SearchTextTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Lower-casing answers what QString::toLower answers, ASCII or not.
    void lowerAsToLower_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("lower") << QStringLiteral("asha rao 12");
        QTest::newRow("upper") << QStringLiteral("ASHA RAO");
        // The characters right before and after A-Z and a-z must stay as they are; only the
        // letters between them may change.
        QTest::newRow("edges") << QStringLiteral("@AZ[`az{");
        QTest::newRow("control") << QStringLiteral("A") + QChar(0x1f) + QStringLiteral("B");
        QTest::newRow("accented") << QStringLiteral("Ärger ÖL");
        // The first non-ASCII letter comes after nine ASCII characters, so looking at the start of
        // the text alone is not enough.
        QTest::newRow("late non-ASCII") << QStringLiteral("ABCDEFGH Ω");
        // Lower-cases to an i followed by a combining dot, so the result is longer than the input.
        QTest::newRow("dotted capital I") << QStringLiteral("İSTANBUL");
        // A non-ASCII character whose lower case is the ASCII letter k.
        QTest::newRow("Kelvin sign") << QStringLiteral("\u212A");
    }
    void lowerAsToLower() {
        QFETCH(QString, text);
        QCOMPARE(SearchText::lower(text), text.toLower());
    }

    // A shared text is left as it was.
    void lowerKeepsTheGivenText() {
        // `copy` shares its data with `text`, so lower-casing in place without detaching would
        // change both.
        const QString text = QStringLiteral("ASHA");
        const QString copy = text;
        QCOMPARE(SearchText::lower(copy), QStringLiteral("asha"));
        QCOMPARE(text, QStringLiteral("ASHA"));
        QCOMPARE(copy, QStringLiteral("ASHA"));
    }

    void appendField_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QByteArray>("appended");
        QTest::addColumn<bool>("found");
        QTest::newRow("text") << QByteArray(R"({"a":"x","b":"y"})") << QByteArray("x") << true;
        // A null counts as not set, so the next key is tried; an empty text counts as set and ends
        // the search.
        QTest::newRow("first set key") << QByteArray(R"({"a":null,"b":"y"})") << QByteArray("y") << true;
        QTest::newRow("empty text") << QByteArray(R"({"a":"","b":"y"})") << QByteArray() << true;
        QTest::newRow("number") << QByteArray(R"({"a":12.5})") << QByteArray("12.5") << true;
        QTest::newRow("record") << QByteArray(R"({"a":{"k":1}})") << QByteArray(R"({"k":1})") << true;
        QTest::newRow("none") << QByteArray(R"({"c":"z"})") << QByteArray() << false;
        QTest::newRow("not a record") << QByteArray(R"(["a"])") << QByteArray() << false;
    }
    void appendField() {
        QFETCH(QByteArray, record);
        QFETCH(QByteArray, appended);
        QFETCH(bool, found);
        // Starts non-empty to show that the field is added behind what is there, and that nothing
        // is added when no key is found.
        std::string out = "<";
        QCOMPARE(SearchText::appendField(out, Json::parse(record.toStdString()), {"a", "b"}), found);
        QCOMPARE(QByteArray::fromStdString(out), "<" + appended);
    }

    void isAscii() {
        QVERIFY(SearchText::isAscii(""));
        // 0x7f is the last ASCII code; the bytes in the next check are the UTF-8 form of Ä.
        QVERIFY(SearchText::isAscii("abc \x7f"));
        QVERIFY(!SearchText::isAscii("\xc3\x84"));
    }
};

QTEST_GUILESS_MAIN(SearchTextTest)
#include "tst_search_text.moc"
