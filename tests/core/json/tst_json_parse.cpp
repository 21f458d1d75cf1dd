/*
 * Parses each text twice, once whole by the JSON library and once by parseJson, and holds the two
 * results against each other. The tables mix texts that can be split with ones that must go whole
 * and ones that are no JSON, and each row also says whether more than one piece is expected. A
 * tiny piece size makes short texts split, while one long generated text does so at the normal
 * size. Depth tests put nesting exactly at the limit and one level past it, both at the top and
 * inside a list that is split.
 */
#include "core/json/JsonParse.h"

#include <QTest>

#include <iterator>
#include <string>

namespace {

// Pieces this small split every list of a few entries.
constexpr std::size_t kTinyPieces = 2;

// With exceptions turned off by the last argument, a bad text gives a discarded value instead of
// throwing, so callers must ask is_discarded() before using the result.
Json wholeParse(const std::string& text) {
    return Json::parse(text, nullptr, false);
}

// `levels` lists (or objects) inside each other, a number at the bottom.
std::string nested(int levels, bool objects = false) {
    std::string text;
    // An object level takes six characters, five to open and one to close, and the number takes
    // one: nested(2, true) is 13 characters long. Lists need less.
    text.reserve(static_cast<std::size_t>(levels) * 6 + 1);
    for (int i = 0; i < levels; ++i)
        text += objects ? "{\"a\":" : "[";
    text += '1';
    text.append(static_cast<std::size_t>(levels), objects ? '}' : ']');
    return text;
}

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data. QFETCH finds
// columns by name, so names and types must agree in both.
class TestJsonParse final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Whatever the text, the pieces give what one parse of the whole text gives: the same value
    // with members in the same order, or no value.
    void sameAsOneParse_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isJson");
        // True when parseJson reports more than one piece. Texts that are no JSON expect false,
        // however many entries they have.
        QTest::addColumn<bool>("inPieces");
        // Commas and closing brackets inside strings are no place to cut, nor are commas inside an
        // inner list or object.
        QTest::newRow("list of records")
            << QByteArray("[{\"a\":1,\"z\":2},{\"b\":\"x,]}\"},{\"c\":[1,2,{\"d\":\"}\"}]}]") << true << true;
        // Whether a quote ends a string depends on the backslashes before it: after two, as in the
        // second entry, it does; after three, as in the third, it belongs to the text and the
        // bracket behind it is still inside the string.
        QTest::newRow("escaped quotes and backslashes")
            << QByteArray("[\"a\\\"b,\", \"c\\\\\", \"\\\\\\\"]\", \"\\\\\\\\\", \"q\"]") << true << true;
        QTest::newRow("plain values") << QByteArray("[1, -2.5e3 ,true,false,null,\"s\",0]") << true << true;
        QTest::newRow("nested lists") << QByteArray("[[1,2],[3,[4,[5]]],[],{}]") << true << true;
        QTest::newRow("spaces everywhere") << QByteArray(" \r\n[ 1 ,\t2 , 3 ,4 ,5 ] \n") << true << true;
        // Longer than a tiny piece, but with no entries there is nothing to share out.
        QTest::newRow("empty list") << QByteArray("[        ]") << true << false;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[1,2,3,4,5,6]") << true << true;
        QTest::newRow("data member among others")
            << QByteArray("{\"success\":true,\"data\":[{\"id\":1},{\"id\":2},{\"id\":3}],\"meta\":{\"n\":3}}")
            << true << true;
        QTest::newRow("data member first")
            << QByteArray("{\"data\":[1,2,3,4],\"z\":[5,6,7,8]}") << true << true;
        QTest::newRow("data member not a list")
            << QByteArray("{\"data\":{\"a\":[1,2,3,4,5,6]},\"b\":1}") << true << false;
        QTest::newRow("data member twice")
            << QByteArray("{\"data\":[1,2,3,4],\"data\":[5,6,7,8]}") << true << false;
        QTest::newRow("escaped key spelling data")
            << QByteArray("{\"data\":[1,2,3,4],\"d\\u0061ta\":[5,6,7,8]}") << true << false;
        QTest::newRow("no data member") << QByteArray("{\"items\":[1,2,3,4,5,6,7,8]}") << true << false;
        // Only a repeated data member keeps the text whole; another repeated member must still end
        // up with the value and place that one parse gives it.
        QTest::newRow("other member twice")
            << QByteArray("{\"a\":1,\"data\":[1,2,3,4],\"a\":2}") << true << true;
        QTest::newRow("text after the list") << QByteArray("[1,2,3,4,5] x") << false << false;
        QTest::newRow("second value after the list") << QByteArray("[1,2,3,4,5][6]") << false << false;
        QTest::newRow("comma at the end") << QByteArray("[1,2,3,4,5,]") << false << false;
        QTest::newRow("comma missing") << QByteArray("[1,2 3,4,5]") << false << false;
        QTest::newRow("two commas") << QByteArray("[1,2,,3,4,5]") << false << false;
        QTest::newRow("bad word") << QByteArray("[1,tru,3,4,5]") << false << false;
        // A JSON number may not begin with a zero followed by more digits, so 01 spoils the whole
        // text though the other records are sound.
        QTest::newRow("bad entry inside a record")
            << QByteArray("[{\"a\":1},{\"b\":01},{\"c\":3},{\"d\":4}]") << false << false;
        // The byte C3 opens a two-byte UTF-8 character, and 28 cannot be its second byte.
        QTest::newRow("bad encoding in an entry")
            << QByteArray("[\"ok\",\"\xC3\x28\",\"more\",\"text\"]") << false << false;
        QTest::newRow("string never ends") << QByteArray("[1,2,3,\"abc]") << false << false;
        QTest::newRow("list never ends") << QByteArray("[1,2,3,4,5,6") << false << false;
        QTest::newRow("brackets crossed") << QByteArray("[{\"a\":[1}],2,3,4]") << false << false;
        QTest::newRow("object never ends") << QByteArray("{\"data\":[1,2,3,4]") << false << false;
        QTest::newRow("comma at the end of the object")
            << QByteArray("{\"data\":[1,2,3,4],}") << false << false;
        QTest::newRow("bad member after the list")
            << QByteArray("{\"data\":[1,2,3,4],\"x\":nul}") << false << false;
    }
    void sameAsOneParse() {
        QFETCH(QByteArray, text);
        QFETCH(bool, isJson);
        QFETCH(bool, inPieces);
        const std::string utf8 = text.toStdString();
        const Json expected = wholeParse(utf8);
        // Checks the row itself against the library first, so a wrongly written text fails here
        // and not as a fault of parseJson.
        QCOMPARE(!expected.is_discarded(), isJson);
        std::size_t pieces = 0;
        const Json parsed = parseJson(utf8, kTinyPieces, &pieces);
        QCOMPARE(parsed.is_discarded(), expected.is_discarded());
        QCOMPARE(pieces > 1, inPieces);
        if (isJson) {
            QVERIFY(parsed == expected);
            // The library's equality takes 1 and 1.0 as the same; the dumped text also tells
            // number types apart.
            QCOMPARE(parsed.dump(), expected.dump());
        }
    }

    // A text nested deeper than the limit is no JSON to the client, whether parsed whole or in
    // pieces, however deep it goes; at the limit it is read as it is.
    void deepNestingIsRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("isJson");
        const auto row = [](const char* name, const std::string& text, bool isJson) {
            QTest::newRow(name) << QByteArray::fromStdString(text) << isJson;
        };
        row("lists at the limit", nested(kMaxJsonDepth), true);
        row("lists past the limit", nested(kMaxJsonDepth + 1), false);
        row("objects at the limit", nested(kMaxJsonDepth, true), true);
        row("objects past the limit", nested(kMaxJsonDepth + 1, true), false);
        row("a hundred thousand levels", nested(100000, true), false);
        row("unclosed deep text", std::string(100000, '['), false);
        // The outer list is a level too. If the limit were 10, an entry could hold 9 levels, so a
        // piece parsed by itself has to count what surrounds it.
        row("entry of a list at the limit", "[1,2," + nested(kMaxJsonDepth - 1) + ",4]", true);
        row("entry of a list past the limit", "[1,2," + nested(kMaxJsonDepth) + ",4]", false);
        // Here two levels surround the entry, the object and its data list, hence the limit less
        // two.
        row("entry of the data list at the limit",
            "{\"data\":[1,2," + nested(kMaxJsonDepth - 2) + ",4],\"n\":1}", true);
        row("entry of the data list past the limit",
            "{\"data\":[1,2," + nested(kMaxJsonDepth - 1) + ",4],\"n\":1}", false);
        // The object alone adds the one level too many, and the member lies outside the list that
        // is split.
        row("member beside the data list past the limit",
            "{\"data\":[1,2,3,4],\"n\":" + nested(kMaxJsonDepth) + "}", false);
    }
    void deepNestingIsRefused() {
        QFETCH(QByteArray, text);
        QFETCH(bool, isJson);
        const std::string utf8 = text.toStdString();
        QCOMPARE(!parseJsonText(utf8).is_discarded(), isJson);
        const Json parsed = parseJson(utf8, kTinyPieces);
        QCOMPARE(!parsed.is_discarded(), isJson);
        // wholeParse sets no depth limit, so it can be compared only where the text is within the
        // limit.
        if (isJson)
            QVERIFY(parsed == wholeParse(utf8));
    }

    // A list of many records at the normal piece size: every record in its place.
    void longListKeepsEveryRecordInOrder() {
        std::string text = "{\"success\":true,\"data\":[";
        constexpr int kRecords = 60000;
        for (int i = 0; i < kRecords; ++i) {
            if (i > 0)
                text += ',';
            // Every name holds escaped quotes, commas and brackets, so a cut made at the wrong
            // character would show anywhere in the list.
            text += "{\"id\":" + std::to_string(i) + ",\"name\":\"Student \\\"" + std::to_string(i) +
                    "\\\", a, [b]\",\"marks\":[" + std::to_string(i % 100) + ",1.5,null],\"ok\":true}";
        }
        text += "],\"total\":60000}";
        // Makes sure the text is long enough to split at the normal size; with fewer or shorter
        // records the test would prove nothing about pieces.
        QVERIFY(text.size() > 2 * kParallelParsePieceBytes);
        std::size_t pieces = 0;
        const Json parsed = parseJson(text, kParallelParsePieceBytes, &pieces);
        QVERIFY(pieces > 1);
        QVERIFY(parsed == wholeParse(text));
        QCOMPARE(parsed.at("data").size(), std::size_t(kRecords));
        // Ids equal positions, so a piece joined out of order puts another id here. The key checks
        // below show that the members before and after the list keep their places.
        QCOMPARE(parsed.at("data").at(12345).at("id").get<int>(), 12345);
        QCOMPARE(parsed.begin().key(), std::string("success"));
        QCOMPARE(std::prev(parsed.end()).key(), std::string("total"));
    }
};

QTEST_GUILESS_MAIN(TestJsonParse)
#include "tst_json_parse.moc"
