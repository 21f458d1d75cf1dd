/*
 * Checks the matcher against Record::sameId by running both on a grid of texts and Json values, so
 * no expected answer is written down and a change to one side alone fails here. A second test runs
 * findIn over a mixed list, where the order of entries decides which record comes back.
 */
#include "core/exams/IdMatcher.h"
#include "core/json/Record.h"

#include <QTest>

// The matcher answers as the record id comparison does, for every kind of value.
class TstIdMatcher final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesLikeSameId_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("whole number") << QStringLiteral("42");
        QTest::newRow("negative") << QStringLiteral("-7");
        QTest::newRow("leading zero") << QStringLiteral("042");
        QTest::newRow("plus sign") << QStringLiteral("+42");
        QTest::newRow("spaced") << QStringLiteral(" 42");
        QTest::newRow("local id") << QStringLiteral("loc_42");
        QTest::newRow("real") << QStringLiteral("42.5");
        // A null QString, which toStdString() turns into "", so this row also meets the Json("")
        // and Json() values below.
        QTest::newRow("empty") << QString();
        // The largest unsigned 64-bit number, too big for a signed one.
        QTest::newRow("beyond 64 bits") << QStringLiteral("18446744073709551615");
        QTest::newRow("non-latin") << QStringLiteral("परीक्षा-1");
    }
    void matchesLikeSameId() {
        QFETCH(QString, text);
        // Json keeps 42, 42u and 42.0 as three number types, and "42" as text, so each needs its
        // own entry.
        const std::vector<Json> values{Json(42),
                                       Json(-7),
                                       Json(42u),
                                       Json(42.0),
                                       Json(42.5),
                                       Json("42"),
                                       Json("042"),
                                       Json(" 42"),
                                       Json("loc_42"),
                                       Json(""),
                                       Json(),
                                       Json(true),
                                       Json::array({42}),
                                       Json(18446744073709551615ull),
                                       Json("परीक्षा-1")};
        const IdMatcher matcher(text);
        for (const Json& value : values)
            QVERIFY2(matcher.matches(value) == Record::sameId(value, Json(text.toStdString())),
                     qPrintable(QString::fromStdString(value.dump())));
    }

    // The first object whose "id" matches; other records and members named otherwise are passed over.
    void findsFirstRecord() {
        const Json list = Json::parse(R"([7, {"code": 5}, {"id": null}, {"id": "5", "n": 1},
                                          {"id": 5, "n": 2}, {"id": 5, "n": 3}])");
        // The matcher is a temporary that ends with this statement, so the result must not point
        // into it.
        const Json* found = IdMatcher(QStringLiteral("5")).findIn(list);
        QVERIFY(found);
        // Text "5" comes before the two numeric 5s, so n is 1, not 2 or 3.
        QCOMPARE((*found)["n"].get<int>(), 1);
        // The bare 7 in the list is an element, not an object with an id.
        QVERIFY(!IdMatcher(QStringLiteral("7")).findIn(list));
        // Empty text must match neither the null id nor the object without an id.
        QVERIFY(!IdMatcher(QString()).findIn(list));
        QVERIFY(!IdMatcher(QStringLiteral("5")).findIn(Json::object()));
    }
};

QTEST_GUILESS_MAIN(TstIdMatcher)
#include "tst_id_matcher.moc"
