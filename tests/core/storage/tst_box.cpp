/*
 * Exercises a keyed store kept in one append-only file: a change appends a checksummed frame,
 * opening replays the frames, and compaction rewrites the file with the live ones. The usual path
 * is to open a box in a fresh folder, change it, close it and open it again, then compare values,
 * sizes or the raw bytes with frames built by the helpers. The codec is also tested alone, with
 * bytes written by hand. Tests that need a memory or file-size limit set it in a forked child,
 * which reports through its exit code, so the test process keeps its own limits.
 */
#include "core/storage/Box.h"
#include "core/storage/BoxCodec.h"
#include "core/storage/ListChanges.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <map>
#include <set>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Takes int values so that bytes above 127, such as 0xf8, can be written without a narrowing
// error; the cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Numbers in the file are little-endian, lowest byte first: 600 is 0x258 and becomes 58 02 00 00.
QByteArray le32(quint32 v) {
    return bytes({int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff), int(v >> 24)});
}

// The checksum is the last field of a frame and covers everything before it, the length included.
// It is taken from zlib and not from BoxCodec, so a mistake in the codec's own CRC cannot hide in
// the expected bytes.
QByteArray withCrc(const QByteArray& body) {
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return body + le32(quint32(crc));
}

// A null value pointer makes a deletion frame. The codec itself builds the bytes, so tests that
// compare files with this helper rely on frameLayout, which pins the layout against bytes written
// by hand. An empty result means that the codec refused the input.
QByteArray frame(const BoxKey& key, const Json* value) {
    std::string out;
    if (!BoxCodec::appendFrame(out, key, value, nullptr))
        return {};
    return QByteArray::fromStdString(out);
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers that
// must tell the two apart check for existence as well.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Values are shared as const: the box keeps the very object it is given, which several tests check
// by comparing pointers, and ListChanges ties a change to the two list objects.
JsonPtr ptr(Json value) {
    return std::make_shared<const Json>(std::move(value));
}

// A list of `count` records whose notes take `noteLength` characters.
Json records(int count, int noteLength = 20) {
    // The note length sets the size of the list. 3000 records take about 60,000 characters of
    // notes by default, and 1.2 million with 400 each, which is how tests reach the sizes at which
    // a list is read in slices.
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(Json{{"id", i},
                            {"name", "Student " + std::to_string(i)},
                            {"notes", std::string(std::size_t(noteLength), char('a' + i % 26))}});
    return list;
}

// `from` with the records at `positions` renamed, noted as such a change.
JsonPtr edited(const JsonPtr& from, const std::vector<std::size_t>& positions, int round) {
    // Works on a copy because the older list may still be held by the box or its writer. The note
    // must be made before the new list is put: it is what lets the box write a patch, and without
    // it the list is written whole. The round in the name, as in "Edited 2/5", makes repeated
    // edits of one record differ.
    Json copy = *from;
    for (const std::size_t position : positions)
        copy[position]["name"] = "Edited " + std::to_string(round) + "/" + std::to_string(position);
    JsonPtr next = ptr(std::move(copy));
    ListChanges::note(from, next, positions);
    return next;
}

// "5;9,11" -> {{5}, {9, 11}}: the records each change renames.
std::vector<std::vector<std::size_t>> changesOf(const QString& text) {
    std::vector<std::vector<std::size_t>> changes;
    for (const QString& change : text.split(u';', Qt::SkipEmptyParts)) {
        changes.emplace_back();
        for (const QString& position : change.split(u','))
            changes.back().push_back(position.toULongLong());
    }
    return changes;
}

// A patch frame of key "k" written by hand from the bytes after its key.
QByteArray rawPatchFrame(const QByteArray& afterKey) {
    const QByteArray body = bytes({1, 1, 'k'}) + afterKey;
    // The length field counts the whole frame: 4 bytes for itself, the body, and 4 for the
    // checksum, hence the 8. The checksum is correct even when the patch makes no sense, so such a
    // frame reaches the decoder and is not taken for damage.
    return withCrc(le32(quint32(body.size() + 8)) + body);
}

// The same from its parts: [tag][list size][count], then per element [position][value].
QByteArray patchFrame(quint32 listSize, const std::vector<std::pair<quint32, Json>>& elements) {
    // Nothing is checked here on purpose of the callers: positions may be out of order or past the
    // list, and the list size may be wrong, which is how misfitPatchFailsOpening gets its inputs.
    QByteArray afterKey = bytes({BoxCodec::TagListPatch}) + le32(listSize) + le32(quint32(elements.size()));
    for (const auto& [position, value] : elements) {
        std::string encoded;
        BoxCodec::appendValue(encoded, value, nullptr);
        afterKey += le32(position) + QByteArray::fromStdString(encoded);
    }
    return rawPatchFrame(afterKey);
}

// Gives the keys in the order of the box's own entries: integer keys ascending, then text keys.
// The order in which they were written does not show.
QStringList keysOf(const Box& box) {
    QStringList keys;
    for (const auto& [key, entry] : box.entries())
        keys << BoxCodec::keyText(key);
    return keys;
}

} // namespace

// The slots share only the temporary directory below. Each one that needs files takes a folder of
// its own, so they can run alone or in any order.
class TestBox final : public QObject {
    Q_OBJECT

private:
    // Holds the folders of all tests for the whole run and is removed with the test object.
    QTemporaryDir _dir;
    QString path(const QString& name) const { return QDir(_dir.path()).filePath(name); }
    // The counter gives case1, case2 and so on, a new folder for each call and so for each table
    // row. Without it, tests reusing a name such as cache_box would find each other's frames and
    // lock files.
    QString freshFolder() {
        static int n = 0;
        const QString folder = path(QStringLiteral("case%1").arg(++n));
        QDir().mkpath(folder);
        return folder;
    }

private Q_SLOTS:
    void frameLayout_data() {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expectedBody");

        const Json ab = "ab";
        // The first number is the length of the whole frame: 4 for the length, 1 for the key kind,
        // 1 for the key's length, 10 for the key, 1 for the value tag, 4 for the text length, 2
        // for the text and 4 for the checksum make 27.
        QTest::newRow("text key, text value") << frame(std::string("fees_types"), &ab)
                                              << bytes({27, 0, 0, 0, 1, 10}) + QByteArray("fees_types") +
                                                     bytes({4, 2, 0, 0, 0}) + QByteArray("ab");
        const Json null;
        // An integer key is kind 0 and four bytes: 4 + 1 + 4 + 1 + 4 = 14, where the single value
        // byte is the tag for null.
        QTest::newRow("integer key, null")
            << frame(quint32(5), &null) << bytes({14, 0, 0, 0, 0, 5, 0, 0, 0, 0});
        // One byte shorter than the null above: a deletion has no value at all. That single tag is
        // all that separates "holds null" from "was removed".
        QTest::newRow("integer key, deletion")
            << frame(quint32(5), nullptr) << bytes({13, 0, 0, 0, 0, 5, 0, 0, 0});
    }
    void frameLayout() {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expectedBody);
        QCOMPARE(actual, withCrc(expectedBody));
        // Comparing the first byte alone is enough because every frame in the table is shorter
        // than 128 bytes, so the higher length bytes are zero.
        QCOMPARE(qsizetype(actual.at(0)), actual.size());
    }

    // An integer is stored as tag 1 and the eight bytes of a double, lowest first: 42 is
    // 0x4045000000000000, so 0x45 and 0x40 come last. The second check uses the well-known CRC-32
    // test input "123456789".
    void integerIsTaggedDouble() {
        std::string out;
        QVERIFY(BoxCodec::appendValue(out, Json(42), nullptr));
        QCOMPARE(QByteArray::fromStdString(out), bytes({1, 0, 0, 0, 0, 0, 0, 0x45, 0x40}));
        QCOMPARE(BoxCodec::crc32("123456789", 9), 0xCBF43926u);
    }

    // The checksum is zlib's CRC-32 at every length and alignment, whole or continued.
    void crc32IsZlibs_data() {
        // The lengths lie just below, on and just above multiples of 16, where code that works in
        // blocks changes its path, and end with one a little over a megabyte.
        QTest::addColumn<int>("length");
        for (const int length :
             {0, 1, 15, 16, 17, 63, 64, 65, 79, 80, 127, 128, 129, 1000, 4103, (1 << 20) + 3})
            QTest::addRow("%d bytes", length) << length;
    }
    void crc32IsZlibs() {
        QFETCH(int, length);
        // Three spare bytes let the loop below start at offsets 0 to 3 and still read the full
        // length inside the buffer.
        std::string bytes(static_cast<std::size_t>(length) + 3, '\0');
        quint32 seed = 12345;
        for (char& c : bytes) {
            seed = seed * 1103515245u + 12345u;
            // The seed is fixed, so each run checks the same bytes. They are taken from the middle
            // of the state because the low bits of such a generator repeat after a short cycle.
            c = static_cast<char>(seed >> 16);
        }
        for (std::size_t offset = 0; offset < 4; ++offset) {
            const char* data = bytes.data() + offset;
            const auto size = static_cast<std::size_t>(length);
            const auto expected = static_cast<quint32>(
                ::crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
            QCOMPARE(BoxCodec::crc32(data, size), expected);
            // The continued checksum must equal the one made in a single pass. For length 16 the
            // parts are 5 and 11 bytes; for length 1 the first part is empty, so continuing from
            // nothing is covered too.
            const std::size_t first = size / 3;
            QCOMPARE(BoxCodec::crc32Continue(BoxCodec::crc32(data, first), data + first, size - first),
                     expected);
        }
    }

    void decodeListTags_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("expected");
        // After the tag comes the element count in four bytes, then the elements without tags of
        // their own. Such lists hold one kind of value throughout.
        QTest::newRow("bytes") << bytes({5, 2, 0, 0, 0, 7, 255}) << "[7,255]";
        QTest::newRow("integers") << bytes({6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0xc0}) << "[-42]";
        QTest::newRow("doubles") << bytes({7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf8, 0x3f}) << "[1.5]";
        // Any byte other than zero counts as true, hence 9 here and the 2 in the row "bool
        // non-zero".
        QTest::newRow("booleans") << bytes({8, 3, 0, 0, 0, 1, 0, 9}) << "[true,false,true]";
        QTest::newRow("texts") << bytes({9, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0}) << "[\"a\",\"\"]";
        QTest::newRow("bool non-zero") << bytes({3, 2}) << "true";
        QTest::newRow("trailing bytes ignored") << bytes({0, 1, 2, 3}) << "null";
        // The bytes are the double 2.5 under an integer tag; the fraction is dropped and 2 is
        // read.
        QTest::newRow("integer truncated") << bytes({1, 0, 0, 0, 0, 0, 0, 0x04, 0x40}) << "2";
        // The count of 3 includes the repeated key. The last value wins, but the key keeps the
        // place where it first appeared, so "a" comes before "b" with the value true.
        QTest::newRow("repeated map key, later wins")
            << bytes({11, 3, 0, 0, 0, 4, 1, 0, 0, 0, 'a', 0, 4, 1, 0, 0, 0, 'b', 0, 4, 1, 0, 0, 0, 'a', 3, 1})
            << R"({"a":true,"b":null})";
    }
    void decodeListTags() {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, expected);
        Json value;
        QString error;
        QVERIFY2(BoxCodec::decodeValue(encoded.constData(), std::size_t(encoded.size()), value, &error),
                 qPrintable(error));
        QCOMPARE(QString::fromStdString(value.dump()), expected);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("json");
        QTest::newRow("record keeps order") << R"({"z":1,"a":"x","m":null,"b":true,"f":2.5})";
        QTest::newRow("nested") << R"([{"a":[1,[2,[3,{}]],[]]},null,"é ✓",-7,9007199254740992])";
        // Checks that a whole number written as a real stays one: it must come back as 3.0 and not
        // as 3, although integers are stored as doubles as well.
        QTest::newRow("whole double") << "3.0";
        QTest::newRow("empty text") << R"("")";
        QTest::newRow("false") << "false";
        QTest::newRow("negative") << "-123456789012";
        // The keys are inserted from k99 down to k0, so a map that sorted its keys while storing
        // or reading would dump differently.
        QString wide = QStringLiteral("{");
        for (int i = 99; i >= 0; --i)
            wide += QStringLiteral("\"k%1\":%1%2").arg(i).arg(i ? QStringLiteral(",") : QStringLiteral("}"));
        QTest::newRow("map of 100 keys keeps order") << wide;
    }
    void roundTrip() {
        QFETCH(QString, json);
        const Json value = Json::parse(json.toStdString());
        const QString folder = freshFolder();
        QString error;
        {
            auto box = Box::open(folder, QStringLiteral("Values"), &error);
            QVERIFY2(box, qPrintable(error));
            QVERIFY(box->put(std::string("v"), ptr(value), &error));
            // The value is compared once from memory here and once more after the second opening,
            // where it can come only from the file.
            QCOMPARE(box->get(std::string("v"))->dump(), value.dump());
            box->close();
        }
        // The box was created as "Values" and is found as "values": names differing in letter case
        // mean the same box.
        auto box = Box::open(folder, QStringLiteral("values"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(box->get(std::string("v")));
        QCOMPARE(box->get(std::string("v"))->dump(), value.dump());
    }

    // A list decoded in slices side by side is the list decoded whole, whatever its elements hold:
    // records, nested lists and maps, the older typed lists, repeated keys, values between slices.
    void slicedDecodeEqualsWhole_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<int>("sliceBytes");
        // Slices apply to the encoded bytes, so the rows hold a value already encoded, together
        // with the slice size to decode it with.
        const auto encode = [](const Json& value) {
            std::string out;
            BoxCodec::appendValue(out, value, nullptr);
            return QByteArray::fromStdString(out);
        };
        QTest::newRow("records, a slice per few") << encode(records(500)) << 200;
        // With a slice size of one byte, each record is enough to fill a slice, which gives the
        // greatest number of joins between slices.
        QTest::newRow("records, a slice per record") << encode(records(300)) << 1;
        QTest::newRow("records, two slices") << encode(records(400)) << 8000;
        Json nested = Json::array();
        for (int i = 0; i < 300; ++i)
            nested.push_back(Json{{"marks", Json::array({i, Json::array({i + 1, "x"}), Json::object()})},
                                  {"guardian", Json{{"name", "G" + std::to_string(i)}, {"phones", {1, 2}}}},
                                  {"fee", i % 3 ? Json(i * 1.5) : Json(nullptr)},
                                  {"active", i % 2 == 0}});
        // The list ends with a deeply nested element and a plain text, so the last slices hold
        // other kinds of values than the maps before them.
        nested.push_back(Json::array({Json::array(), Json::array({Json::array({1})})}));
        nested.push_back("last");
        QTest::newRow("elements of nested lists and maps") << encode(nested) << 300;
        QTest::newRow("empty list") << encode(Json::array()) << 1;
        QTest::newRow("a map is decoded whole") << encode(Json{{"data", records(50)}}) << 1;
        // Elements in the tags only older files hold, and a record with a repeated key.
        QByteArray typed = bytes({10}) + le32(600);
        // Each round adds six elements, a list in each of the five older tags and a map, so 100
        // rounds match the count of 600 written before the loop. A change to one of the two needs
        // the other changed as well.
        for (int i = 0; i < 100; ++i)
            typed += bytes({5, 2, 0, 0, 0, 7, 255}) + bytes({6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0xc0}) +
                     bytes({7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf8, 0x3f}) + bytes({8, 3, 0, 0, 0, 1, 0, 9}) +
                     bytes({9, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0}) +
                     bytes({11, 3, 0, 0,   0, 4, 1, 0, 0, 0, 'a', 0, 4, 1,
                            0,  0, 0, 'b', 0, 4, 1, 0, 0, 0, 'a', 3, 1});
        QTest::newRow("older typed lists and repeated keys") << typed << 50;
        QTest::newRow("bytes after the list ignored") << encode(records(100)) + bytes({99, 1, 2}) << 100;
    }
    void slicedDecodeEqualsWhole() {
        QFETCH(QByteArray, encoded);
        QFETCH(int, sliceBytes);
        Json whole;
        QString error;
        // The whole decode is the reference. It has to succeed, or the comparison below would say
        // nothing.
        QVERIFY2(BoxCodec::decodeValue(encoded.constData(), std::size_t(encoded.size()), whole, &error),
                 qPrintable(error));
        Json sliced;
        QVERIFY2(BoxCodec::decodeValueInSlices(encoded.constData(), std::size_t(encoded.size()), sliced,
                                               &error, std::size_t(sliceBytes)),
                 qPrintable(error));
        QCOMPARE(QString::fromStdString(sliced.dump()), QString::fromStdString(whole.dump()));
    }

    // Damaged bytes anywhere in a list decoded in slices are refused for the reason decoding it
    // whole gives (the pass that finds the slices checks every element first): named damages, then
    // every byte of a list of nested records changed in turn.
    void slicedDecodeRefusesLikeWhole_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("reason");
        std::string list;
        BoxCodec::appendValue(list, records(200), nullptr);
        const QByteArray good = QByteArray::fromStdString(list);
        // A middle record's name: [4]["name" length]["name"][4][text length]["Student 120"].
        const int name = good.indexOf("Student 120");
        // The text is preceded by its tag and a four-byte length, so its tag sits 5 bytes before
        // it. Changing that byte leaves every length in the list as it was.
        QByteArray unknownTag = good;
        unknownTag[name - 5] = char(77);
        QTest::newRow("unknown tag in a middle element") << unknownTag << "unknown value tag 77";
        // Going back from the text: 5 bytes for its own tag and length, 4 for "name", 4 for that
        // key's length and 1 for the key's tag make 14. The key thus claims to be an integer.
        QByteArray keyNotText = good;
        keyNotText[name - 14] = char(BoxCodec::TagInt);
        QTest::newRow("map key not text") << keyNotText << "map key is not text";
        QTest::newRow("cut in the last element")
            << good.left(good.size() - 3) << "value runs past the end of its frame";
        // Bytes 1 to 4 are the count of the list, right after its tag. A count of 0x7fffffff
        // cannot fit into the bytes that follow and must be refused as such, not used to reserve
        // memory.
        QByteArray hugeCount = good;
        hugeCount.replace(1, 4, le32(0x7fffffff));
        QTest::newRow("list count beyond the frame") << hugeCount << "value runs past the end of its frame";
        // The list claims 300 elements: 299 nulls and then one element of 600 lists, each inside
        // the other. The deep one comes last, so a scan that stopped early would miss it.
        QByteArray deep = bytes({10}) + le32(300);
        for (int i = 0; i < 299; ++i)
            deep += bytes({0});
        for (int i = 0; i < 600; ++i)
            deep += bytes({10}) + le32(1);
        deep += bytes({0});
        QTest::newRow("element nested too deeply") << deep << "value nested too deeply";
    }
    void slicedDecodeRefusesLikeWhole() {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, reason);
        Json whole;
        QString wholeError;
        QVERIFY(!BoxCodec::decodeValue(encoded.constData(), std::size_t(encoded.size()), whole, &wholeError));
        QCOMPARE(wholeError, reason);
        Json sliced;
        QString slicedError;
        // The slice size of 64 bytes makes many slices, so the damage lies in one of them, away
        // from the start, and the error must still be the one the whole decode gives.
        QVERIFY(!BoxCodec::decodeValueInSlices(encoded.constData(), std::size_t(encoded.size()), sliced,
                                               &slicedError, 64));
        QCOMPARE(slicedError, reason);
    }
    void slicedDecodeAnswersLikeWholeForEveryChangedByte() {
        // The list is small because the test decodes it six times for nearly each of its bytes,
        // while slices of 40 bytes still cut it into many parts.
        Json list = Json::array();
        for (int i = 0; i < 40; ++i)
            list.push_back(Json{{"id", i}, {"tags", Json::array({"a", i})}, {"at", Json{{"x", 1.5}}}});
        std::string encoded;
        BoxCodec::appendValue(encoded, list, nullptr);
        for (std::size_t at = 0; at < encoded.size(); ++at) {
            // The three values strike differently depending on the byte they land on: 0 is the tag
            // for null or empties a length, 11 is the tag of a map, and 0xff is no known tag and
            // makes a length huge.
            for (const char changed : {'\x00', '\x0b', '\xff'}) {
                std::string damaged = encoded;
                // A byte that already has the value would leave the list undamaged, so nothing
                // would be tested.
                if (damaged[at] == changed)
                    continue;
                damaged[at] = changed;
                Json whole;
                Json sliced;
                QString wholeError;
                QString slicedError;
                // Not every change makes the bytes unreadable: altered digits of a number or
                // letters of a text still decode. The test therefore asks for the same answer from
                // both ways, not for a refusal.
                const bool wholeOk =
                    BoxCodec::decodeValue(damaged.data(), damaged.size(), whole, &wholeError);
                const bool slicedOk =
                    BoxCodec::decodeValueInSlices(damaged.data(), damaged.size(), sliced, &slicedError, 40);
                const QByteArray where = QByteArray::number(qulonglong(at));
                QVERIFY2(wholeOk == slicedOk, where.constData());
                // Changed text bytes need not be UTF-8 any more.
                const auto text = [](const Json& value) {
                    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
                };
                // When both succeed the values must match, and when both fail the messages must.
                // The position goes into the failure text, since the loop covers thousands of
                // cases.
                QVERIFY2(wholeOk ? text(sliced) == text(whole) : slicedError == wholeError,
                         where.constData());
            }
        }
    }

    void encodedSizeReaches_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("null") << QByteArray("null");
        QTest::newRow("number") << QByteArray("12.5");
        QTest::newRow("text") << QByteArray(R"("héllo")");
        QTest::newRow("empty list") << QByteArray("[]");
        QTest::newRow("records") << QByteArray(
            R"([{"id":1,"name":"A","ok":true},{"id":2,"tags":[null,"x"]}])");
        QTest::newRow("nested") << QByteArray(R"({"a":{"b":{"c":[1,[2,[3]]]}}})");
    }
    // The limit is inclusive: a value reaches its own encoded size and does not reach one byte
    // more. Null is encoded in a single byte, so for it the first two checks ask the same
    // question.
    void encodedSizeReaches() {
        QFETCH(QByteArray, json);
        const Json value = Json::parse(json.toStdString());
        std::string encoded;
        QVERIFY(BoxCodec::appendValue(encoded, value, nullptr));
        QVERIFY(BoxCodec::encodedSizeReaches(value, encoded.size()));
        QVERIFY(BoxCodec::encodedSizeReaches(value, 1));
        QVERIFY(!BoxCodec::encodedSizeReaches(value, encoded.size() + 1));
    }

    void putEncodedWritesThePutFrame_data() {
        QTest::addColumn<bool>("textKey");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("text key, list")
            << true << QByteArray(R"([{"id":1,"name":"Asha"},{"id":2,"name":"Ben"}])");
        QTest::newRow("integer key, object") << false << QByteArray(R"({"total":3,"rows":[]})");
        QTest::newRow("text key, null") << true << QByteArray("null");
    }
    void putEncodedWritesThePutFrame() {
        QFETCH(bool, textKey);
        QFETCH(QByteArray, json);
        const BoxKey key = textKey ? BoxKey(std::string("students_list")) : BoxKey(quint32(4));
        const JsonPtr value = ptr(Json::parse(json.toStdString()));
        const QString folder = freshFolder();
        QString error;
        auto plain = Box::open(folder, QStringLiteral("plain"), &error);
        auto encoded = Box::open(folder, QStringLiteral("encoded"), &error);
        QVERIFY2(plain && encoded, qPrintable(error));
        // Both boxes get an earlier frame, so the frame under test starts at an offset other than
        // zero and a wrong offset in the index would show.
        for (auto* box : {plain.get(), encoded.get()})
            QVERIFY(box->put(std::string("before"), ptr("old")));
        QVERIFY(plain->put(key, value));
        // The frame is encoded here, outside the box, the way a caller of putEncoded does it. It
        // must be byte for byte what put would have written, which the comparison with the box
        // "plain" proves.
        const QByteArray bytes = frame(key, value.get());
        QVERIFY2(encoded->putEncoded(key, value, bytes.toStdString(), &error), qPrintable(error));

        // Memory holds the given value itself, and the index points at the appended frame.
        QCOMPARE(encoded->get(key).get(), value.get());
        const auto entry = encoded->frameOf(key);
        QVERIFY(entry);
        QCOMPARE(entry->length, quint32(bytes.size()));
        QCOMPARE(entry->offset + entry->length, encoded->endOfFile());
        QCOMPARE(encoded->endOfFile(), plain->endOfFile());
        plain->close();
        encoded->close();
        QCOMPARE(readFile(encoded->dataPath()), readFile(plain->dataPath()));
        QCOMPARE(readFile(encoded->dataPath()).right(bytes.size()), bytes);

        // The box was closed first, for opening a name that is still open returns the same object
        // and would read nothing from the file. The closed "plain" still lists its entries, so it
        // serves as the reference.
        encoded = Box::open(folder, QStringLiteral("encoded"), &error);
        QVERIFY2(encoded, qPrintable(error));
        QCOMPARE(keysOf(*encoded), keysOf(*plain));
        QVERIFY(*encoded->get(key) == *value);
        QVERIFY(*encoded->get(std::string("before")) == Json("old"));
    }

    void putEncodedRefusesOtherFrames_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("withValue");
        const Json list = Json::array({1, 2});
        // A proper frame for key "k", from which the cut version and the row without a value are
        // made. The refused frames are thus wrong in one respect each.
        const QByteArray own = frame(std::string("k"), &list);
        QTest::newRow("another key") << frame(std::string("other"), &list) << true;
        QTest::newRow("integer key") << frame(quint32(1), &list) << true;
        QTest::newRow("deletion frame") << frame(std::string("k"), nullptr) << true;
        QTest::newRow("cut short") << own.left(own.size() - 1) << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("no value") << own << false;
    }
    void putEncodedRefusesOtherFrames() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, withValue);
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
        const JsonPtr previous = ptr("previous");
        QVERIFY(box->put(std::string("k"), previous));
        const quint64 end = box->endOfFile();
        // A refusal has to leave no trace: the error names the box, the key still holds the same
        // object as before, and neither the known end nor the file's size moves. Otherwise the
        // next append would land after bytes that the index does not know.
        QVERIFY(!box->putEncoded(std::string("k"), withValue ? ptr(Json::array({1, 2})) : nullptr,
                                 bytes.toStdString(), &error));
        QVERIFY2(error.contains(QStringLiteral("cache_box")), qPrintable(error));
        QCOMPARE(box->get(std::string("k")).get(), previous.get());
        QCOMPARE(box->endOfFile(), end);
        QCOMPARE(QFileInfo(box->dataPath()).size(), qint64(end));
    }

    void filesAreOwnerOnly() {
        // Neither folder exists yet, so opening has to create the path. The trailing slash must
        // not show up in dataPath.
        const QString folder = freshFolder() + QStringLiteral("/nested/docs/");
        QString error;
        auto box = Box::open(folder, QStringLiteral("auth_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(box->put(std::string("k"), ptr(1)));
        const QString data = QDir(folder).filePath(QStringLiteral("auth_box.box"));
        QCOMPARE(box->dataPath(), QDir::cleanPath(data));
        // Qt reports the rights of the current user beside those of the owner, and the test is the
        // owner, so both pairs are expected. Any bit for group or others would fail the
        // comparison.
        QCOMPARE(QFile::permissions(data),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("auth_box.lock"))));
        // Asking again for a box that is open, in any letter case, hands back the same object. A
        // second one would have its own idea of where the file ends.
        QCOMPARE(Box::open(folder, QStringLiteral("AUTH_BOX"), &error), box);
    }

    // A text key's length takes a single byte in the frame, so 255 bytes is the longest key that
    // can be written. A longer one is refused, and the count shows that it is not kept in memory
    // either.
    void refusesLongTextKey() {
        QString error;
        auto box = Box::open(freshFolder(), QStringLiteral("keys"), &error);
        QVERIFY(box->put(std::string(255, 'k'), ptr(1), &error));
        QVERIFY(!box->put(std::string(256, 'k'), ptr(1), &error));
        QVERIFY(error.contains(QStringLiteral("255")));
        QCOMPARE(box->count(), 1);
    }

    // Cutting the file anywhere inside its last two frames keeps exactly the frames before the cut.
    void truncationSweep() {
        const QString source = freshFolder();
        // Offset and length of each frame, in the order a, b, c, d. Entries are sorted by key,
        // which here is also the order of writing, so frames[2] is "c" and frames[3] is "d".
        std::vector<std::pair<quint64, quint32>> frames;
        {
            QString error;
            auto box = Box::open(source, QStringLiteral("cache_box"), &error);
            QVERIFY(box->put(std::string("a"), ptr("first value")));
            QVERIFY(box->put(std::string("b"), ptr(Json{{"n", 2}})));
            QVERIFY(box->put(std::string("c"), ptr(Json::array({1, "two", 3.5}))));
            QVERIFY(box->put(std::string("d"), ptr(true)));
            for (const auto& [key, entry] : box->entries())
                frames.emplace_back(box->frameOf(key)->offset, box->frameOf(key)->length);
            box->close();
        }
        const QByteArray whole = readFile(QDir(source).filePath(QStringLiteral("cache_box.box")));
        const qsizetype third = qsizetype(frames[2].first);
        const qsizetype fourth = qsizetype(frames[3].first);
        // The last frame ends exactly where the file does: nothing follows the frames, so the end
        // of the last good one is a valid file size.
        QCOMPARE(whole.size(), fourth + qsizetype(frames[3].second));

        // The sweep starts with the cut right after "b", goes through every byte of "c" and "d"
        // and stops one byte short of the whole file.
        for (qsizetype cut = third; cut < whole.size(); ++cut) {
            const QString folder = freshFolder();
            const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
            QVERIFY(writeFile(data, whole.left(cut)));
            // A cut exactly at the start of "d" leaves "c" whole, so it belongs to the second
            // case. What is kept ends at the last frame that is complete.
            const QStringList expected = cut < fourth ? QStringList{"a", "b"} : QStringList{"a", "b", "c"};
            const qsizetype goodEnd = cut < fourth ? third : fourth;
            // The first opening cuts the torn bytes off. The second must find a clean file of the
            // same size and may not set anything aside again, which the count of copies below
            // confirms.
            for (int round = 0; round < 2; ++round) {
                QString error;
                auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
                QVERIFY2(box, qPrintable(error));
                QCOMPARE(keysOf(*box), expected);
                QCOMPARE(qsizetype(box->endOfFile()), goodEnd);
                box->close();
                QCOMPARE(QFileInfo(data).size(), goodEnd);
            }
            const QStringList copies =
                QDir(folder).entryList({QStringLiteral("cache_box.box.damaged-*")}, QDir::Files);
            // On a frame border nothing is torn, so there is nothing to keep and no copy may
            // appear.
            if (cut == third || cut == fourth) {
                QVERIFY(copies.isEmpty());
            } else {
                // Only the bytes that were cut are kept aside.
                QCOMPARE(copies.size(), 1);
                QCOMPARE(readFile(QDir(folder).filePath(copies.first())), whole.mid(goodEnd, cut - goodEnd));
            }
        }
    }

    // Integers at the edges of what a double and the 64-bit types hold: every one reads back, those
    // beyond 2^53 as the nearest double (the format stores integers as doubles).
    void integerExtremes_data() {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("readBack");
        QTest::newRow("zero") << QByteArray("0") << QByteArray("0");
        QTest::newRow("minus one") << QByteArray("-1") << QByteArray("-1");
        QTest::newRow("2^53") << QByteArray("9007199254740992") << QByteArray("9007199254740992");
        // 2^53 + 1 lies midway between two doubles and goes to the even one, 2^53.
        QTest::newRow("2^53 + 1") << QByteArray("9007199254740993") << QByteArray("9007199254740992");
        QTest::newRow("-2^53 - 1") << QByteArray("-9007199254740993") << QByteArray("-9007199254740992");
        // The nearest double to 2^63 - 1 is 2^63, one more than a signed 64-bit integer holds. It
        // must come back as an unsigned integer and not wrap to a negative number.
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << QByteArray("9223372036854775808");
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808")
                                   << QByteArray("-9223372036854775808");
        QTest::newRow("2^63") << QByteArray("9223372036854775808") << QByteArray("9223372036854775808");
        QTest::newRow("largest double below 2^64")
            << QByteArray("18446744073709549568") << QByteArray("18446744073709549568");
        // 2^64 - 1024 is midway between the largest double below 2^64 and 2^64 itself and rounds
        // up to the latter. No 64-bit integer holds that, so the value comes back as a real
        // number.
        QTest::newRow("2^64 - 1024") << QByteArray("18446744073709550592")
                                     << QByteArray("1.8446744073709552e+19");
        QTest::newRow("uint64 max") << QByteArray("18446744073709551615")
                                    << QByteArray("1.8446744073709552e+19");
        QTest::newRow("in a record")
            << QByteArray(R"({"id":18446744073709551615,"n":[-1,18446744073709551615]})")
            << QByteArray(R"({"id":1.8446744073709552e+19,"n":[-1,1.8446744073709552e+19]})");
    }
    void integerExtremes() {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, readBack);
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY2(box->put(std::string("v"), ptr(Json::parse(written.toStdString())), &error),
                 qPrintable(error));
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(QByteArray::fromStdString(box->get(std::string("v"))->dump()), readBack);
    }

    // Integer tags holding numbers no 64-bit integer holds (as another writer may leave them).
    void integerTagBeyondRangeOpens_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("readBack");
        // The bytes are the double 0x43f0000000000000, which is 2^64, under the integer tag.
        // Converting it to an integer would overflow, so it has to stay a real.
        QTest::newRow("2^64") << bytes({1, 0, 0, 0, 0, 0, 0, 0xf0, 0x43})
                              << QByteArray("1.8446744073709552e+19");
        QTest::newRow("-2^64") << bytes({1, 0, 0, 0, 0, 0, 0, 0xf0, 0xc3})
                               << QByteArray("-1.8446744073709552e+19");
        QTest::newRow("1e300 in an integer list")
            << bytes({6, 1, 0, 0, 0, 0x9c, 0x75, 0x00, 0x88, 0x3c, 0xe4, 0x37, 0x7e})
            << QByteArray("[1e+300]");
    }
    void integerTagBeyondRangeOpens() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, readBack);
        const QString folder = freshFolder();
        const QByteArray body = bytes({1, 1, 'v'}) + value;
        // The file is made by hand around the row's value. For a single number the body is 3 bytes
        // of key and 9 of value, which gives a length field of 12 + 8 = 20.
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("cache_box.box")),
                          withCrc(le32(quint32(body.size() + 8)) + body)));
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(QByteArray::fromStdString(box->get(std::string("v"))->dump()), readBack);
    }

    // Deeply nested maps whose counts claim the rest of the frame: decoding refuses them within
    // memory in proportion to the frame (the child runs under an address-space limit), also as an
    // element of a list decoded in slices.
    void nestedCountsStayWithinMemory_data() {
        QTest::addColumn<bool>("inSlices");
        QTest::newRow("whole") << false;
        QTest::newRow("in slices") << true;
    }
    void nestedCountsStayWithinMemory() {
        QFETCH(bool, inSlices);
        QByteArray encoded;
        constexpr int levels = 400;
        constexpr int frameSize = 1 << 20;
        for (int level = 0; level < levels; ++level) {
            // The smallest map entry takes 6 bytes, an empty text key of 5 and a null of 1, so the
            // claimed count just fits into what is left. The first level claims 1048576 / 6 - 1 =
            // 174761 entries. Reserving that many at each of the 400 levels would mean some 70
            // million entries for a frame of one megabyte.
            const quint32 claimed = quint32((frameSize - encoded.size()) / 6 - 1);
            encoded += bytes({11}) + le32(claimed) + bytes({4, 0, 0, 0, 0});
        }
        encoded += QByteArray(frameSize - encoded.size(), '\x04'); // runs past the end
        // The nested maps become the third element of a list, after two nulls, so that decoding in
        // slices has a list to divide.
        if (inSlices)
            encoded = bytes({10}) + le32(3) + bytes({0, 0}) + encoded;
        const pid_t child = ::fork();
        // The limit must hold for the child alone. It leaves through _exit on every path, because
        // a normal return would run the rest of the test program a second time.
        if (child == 0) {
            struct rlimit limit {};
            ::getrlimit(RLIMIT_AS, &limit);
            // The address space already in use is read from the process status, where it is given
            // in KiB. A fixed limit would depend on how much the test program and its libraries
            // map.
            long virtualKiB = 0;
            QFile status(QStringLiteral("/proc/self/status"));
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("VmSize:"))
                        virtualKiB = line.mid(7).trimmed().split(' ').first().toLong();
            // Leaves 64 MiB above the present use: plenty for a frame of one megabyte and far too
            // little for the claimed counts.
            limit.rlim_cur = rlim_t(virtualKiB) * 1024 + (64u << 20);
            ::setrlimit(RLIMIT_AS, &limit);
            // A failed allocation arrives as an exception and gives 3, a decode that wrongly
            // succeeds gives 2, and the expected refusal gives 0. The parent reads the difference
            // from the exit status.
            try {
                Json value;
                const auto size = std::size_t(encoded.size());
                const bool decoded =
                    inSlices ? BoxCodec::decodeValueInSlices(encoded.constData(), size, value, nullptr, 4096)
                             : BoxCodec::decodeValue(encoded.constData(), size, value, nullptr);
                ::_exit(decoded ? 2 : 0);
            } catch (...) {
                ::_exit(3);
            }
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Asked before the exit code, since a child ended by a signal has none.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // However often a tail is damaged, only the newest few copies of cut bytes stay.
    void damagedCopiesAreBounded() {
        const QString folder = freshFolder();
        const QString data = QDir(folder).filePath(QStringLiteral("sync_queue_box.box"));
        // Each round opens the box, adds one change and then leaves torn bytes behind it. Three
        // rounds more than the limit make sure that older copies have to go.
        for (int round = 0; round < Box::kMaxDamagedCopies + 3; ++round) {
            QString error;
            auto box = Box::open(folder, QStringLiteral("sync_queue_box"), &error);
            QVERIFY2(box, qPrintable(error));
            // The changes of all earlier rounds are still there: cutting the tail never takes a
            // good frame. The first opening finds a clean file and has no notice, each later one
            // has exactly one.
            QCOMPARE(box->count(), round);
            QCOMPARE(box->notices().size(), round == 0 ? 0 : 1);
            QVERIFY(box->add(ptr(round)));
            box->close();
            QFile file(data);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray("torn") + QByteArray::number(round));
        }
        const QStringList copies =
            QDir(folder).entryList({QStringLiteral("sync_queue_box.box.damaged-*")}, QDir::Files, QDir::Name);
        // The tail of the last round is never opened, so the newest copy is from the round before,
        // number kMaxDamagedCopies + 1. Taking the last name works because the names of the copies
        // sort by age.
        QCOMPARE(copies.size(), Box::kMaxDamagedCopies);
        QCOMPARE(readFile(QDir(folder).filePath(copies.last())),
                 QByteArray("torn") + QByteArray::number(Box::kMaxDamagedCopies + 1));
    }

    // A damaged tail is cut and the box opens also when its bytes cannot be kept (here: no file may
    // grow past 64 bytes); the notice says so.
    void damagedTailOpensWithoutCopy() {
        const QString folder = freshFolder();
        const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
        const Json big = std::string(1000, 'x');
        const Json one = 1;
        const QByteArray good = frame(std::string("ok"), &one);
        // The good frame takes 21 bytes; the big one is cut to 900 of its more than 1000 bytes and
        // forms the damaged tail.
        QVERIFY(writeFile(data, good + frame(std::string("big"), &big).left(900)));
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // The good frame fits within the 64 bytes but a copy of the tail does not, so only
            // keeping the bytes fails. With the signal ignored, the write returns an error instead
            // of ending the child.
            struct rlimit limit {
                64, 64
            };
            ::setrlimit(RLIMIT_FSIZE, &limit);
            QString error;
            auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
            // Told means exactly one notice, which says that the bytes could not be kept. The exit
            // code then separates the failures: 2 for no box, 3 for a wrong notice and 4 for a
            // wrong count.
            const bool told = box && box->notices().size() == 1 &&
                              box->notices().first().contains(QStringLiteral("could not be kept"));
            ::_exit(!box ? 2 : !told ? 3 : box->count() != 1 ? 4 : 0);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readFile(data), good);
        // Besides the file being cut to its good frame, no partly written copy may stay behind
        // under the name of a kept one.
        QVERIFY(QDir(folder).entryList({QStringLiteral("cache_box.box.damaged-*")}, QDir::Files).isEmpty());
    }

    // Dead bytes count as well as dead entries: a box with big live values is not copied for a few
    // tiny dead entries, and is once its dead bytes reach half of the file and the floor.
    void compactionByBytes_data() {
        QTest::addColumn<int>("bigRewrites");
        QTest::addColumn<int>("tinyRewrites");
        QTest::addColumn<bool>("compacts");
        // As many as 61 dead entries are enough for the small box in compactionThresholds, but
        // here they are a tiny part of the bytes, and copying the big value for them would not
        // pay.
        QTest::newRow("61 tiny rewrites beside a big value") << 0 << 61 << false;
        QTest::newRow("500 tiny rewrites beside a big value") << 0 << 500 << false;
        // The dead frame of the big value is one character shorter than the live one, and the live
        // side has the tiny frame too, so the dead bytes stay just below half.
        QTest::newRow("one rewrite of the big value: dead bytes just under half") << 1 << 0 << false;
        QTest::newRow("two rewrites of the big value") << 2 << 0 << true;
        // Same rewrite of the big value, but five dead tiny frames of 23 bytes come first. Dead
        // bytes now lead by 5 * 23 - (23 + 1) = 91, which passes the half.
        QTest::newRow("a few tiny rewrites, then one of the big value") << 1 << 5 << true;
    }
    void compactionByBytes() {
        QFETCH(int, bigRewrites);
        QFETCH(int, tinyRewrites);
        QFETCH(bool, compacts);
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
        // One frame of this value alone exceeds the floor for dead bytes, so the rows decide on
        // the share and not on the floor.
        const std::string filler(Box::kCompactionMinDeadBytes, 'x');
        QVERIFY(box->put(std::string("big"), ptr(filler)));
        QVERIFY(box->put(std::string("tiny"), ptr(0)));
        // The tiny rewrites come first so that the last change in the rows with a big rewrite is
        // the big one, the moment at which the dead bytes jump.
        for (int i = 0; i < tinyRewrites; ++i)
            QVERIFY(box->put(std::string("tiny"), ptr(i + 1)));
        for (int i = 0; i < bigRewrites; ++i)
            QVERIFY(box->put(std::string("big"), ptr(filler + std::to_string(i))));
        // The end of the file equals the live bytes only when nothing dead is left, so the
        // comparison tells whether the box has just been compacted.
        QCOMPARE(box->endOfFile() == box->liveBytes(), compacts);
        QCOMPARE(QFileInfo(box->dataPath()).size(), qint64(box->endOfFile()));
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(box->get(std::string("tiny"))->get<int>(), tinyRewrites);
        // A rewritten big value carries its round number, "0" or "1", which makes it one character
        // longer than the filler.
        QCOMPARE(box->get(std::string("big"))->get_ref<const std::string&>().size(),
                 filler.size() + (bigRewrites ? 1 : 0));
    }

    // A box left with many dead bytes by an earlier run is compacted when it is opened.
    void compactsAtOpening() {
        const QString folder = freshFolder();
        const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
        const Json first = std::string(Box::kCompactionMinDeadBytes, 'a');
        const Json second = "b";
        // Written by hand because a box would have compacted itself while making the second
        // change. The first frame is dead as soon as the second is read, and it takes nearly the
        // whole file.
        QVERIFY(writeFile(data, frame(std::string("k"), &first) + frame(std::string("k"), &second)));
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(box->supersededCount(), 0);
        QCOMPARE(readFile(data), frame(std::string("k"), &second));
        QVERIFY(*box->get(std::string("k")) == second);
    }

    // A damaged frame cuts the file there; a box that skips damaged frames drops that frame alone,
    // keeps it aside and rewrites the file without it.
    // Values of 5 MB make a box whose frames are checksummed side by side at opening, in pieces.
    void corruptedMiddleFrame_data() {
        QTest::addColumn<int>("offsetInFrame");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("valueBytes");
        for (const bool skip : {false, true}) {
            const char* mode = skip ? "skipped: " : "cut: ";
            // Offsets within a frame with an integer key: 0 is in the length, 4 is the key kind, 5
            // to 8 are the key and 9 is the value's tag. -1 stands for the last byte, which
            // belongs to the checksum.
            QTest::addRow("%slength", mode) << 0 << skip << 0;
            QTest::addRow("%skey", mode) << 5 << skip << 0;
            QTest::addRow("%svalue", mode) << 9 << skip << 0;
            QTest::addRow("%schecksum", mode) << -1 << skip << 0;
            QTest::addRow("%svalue, big frames", mode) << 9 << skip << (5 << 20);
            QTest::addRow("%schecksum, big frames", mode) << -1 << skip << (5 << 20);
        }
    }
    void corruptedMiddleFrame() {
        QFETCH(int, offsetInFrame);
        QFETCH(bool, skip);
        QFETCH(int, valueBytes);
        const QString folder = freshFolder();
        quint64 second = 0, secondLength = 0;
        // Each value names its own number before the padding, so a value read from the wrong frame
        // cannot pass for the right one.
        const auto value = [&](int i) {
            return "value " + std::to_string(i) + std::string(static_cast<std::size_t>(valueBytes), 'v');
        };
        {
            QString error;
            auto box = Box::open(folder, QStringLiteral("box"), &error);
            for (int i = 0; i < 4; ++i)
                QVERIFY(box->put(quint32(i), ptr(value(i))));
            second = box->frameOf(quint32(1))->offset;
            secondLength = box->frameOf(quint32(1))->length;
            box->close();
        }
        const QString data = QDir(folder).filePath(QStringLiteral("box.box"));
        QByteArray content = readFile(data);
        const qsizetype at =
            qsizetype(second) + (offsetInFrame >= 0 ? offsetInFrame : qsizetype(secondLength) - 1);
        // Flipping bits with a value other than zero changes the byte whatever it holds, so each
        // row does damage its frame.
        content[at] = char(content[at] ^ 0x5a);
        QVERIFY(writeFile(data, content));

        QString error;
        if (skip) {
            auto box = Box::open(folder, QStringLiteral("box"), &error, nullptr, Box::Writes::Durable,
                                 Box::Damage::SkipFrame);
            QVERIFY2(box, qPrintable(error));
            // The frames after the damaged one survive, also in the row where the length itself is
            // wrong and does not tell where the next frame starts.
            QCOMPARE(keysOf(*box), QStringList({"0", "2", "3"}));
            QCOMPARE(box->damagedFrames().size(), std::size_t(1));
            QCOMPARE(QByteArray::fromStdString(box->damagedFrames().front().bytes),
                     content.mid(qsizetype(second), qsizetype(secondLength)));
            // The file becomes shorter by exactly the damaged frame, and the bytes of that frame
            // can be found both in damagedFrames and in the copy on disk.
            QCOMPARE(box->endOfFile(), quint64(content.size()) - secondLength);
            box->close();
            const QStringList copies =
                QDir(folder).entryList({QStringLiteral("box.box.damaged-*")}, QDir::Files);
            QCOMPARE(copies.size(), 1);
            QCOMPARE(readFile(QDir(folder).filePath(copies.first())),
                     content.mid(qsizetype(second), qsizetype(secondLength)));
            // The first opening already rewrote the file, so the second finds no damage and the
            // same keys.
            box = Box::open(folder, QStringLiteral("box"), &error, nullptr, Box::Writes::Durable,
                            Box::Damage::SkipFrame);
            QVERIFY(box->damagedFrames().empty());
            QCOMPARE(keysOf(*box), QStringList({"0", "2", "3"}));
            QVERIFY(*box->get(quint32(3)) == Json(value(3)));
            return;
        }
        auto box = Box::open(folder, QStringLiteral("box"), &error);
        QVERIFY2(box, qPrintable(error));
        // In the default mode everything from the damaged frame on goes, so keys 2 and 3 are lost
        // from the box although their own bytes were good. They remain in the copy that is set
        // aside.
        QCOMPARE(keysOf(*box), QStringList{"0"});
        QVERIFY(*box->get(quint32(0)) == Json(value(0)));
        QCOMPARE(QFileInfo(data).size(), qint64(second));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("box.box.damaged-*")}, QDir::Files).size(), 1);
    }

    // Each body is nonsense behind a correct checksum. That is not a torn write but something the
    // decoder does not understand, so the box must not cut or drop it.
    void undecodableFrameFailsOpening_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unknown key kind") << bytes({7, 1, 2, 3, 4, 0});
        // The key claims 9 bytes and the frame holds 1.
        QTest::newRow("key past frame") << bytes({1, 9, 'a'});
        QTest::newRow("unknown value tag") << bytes({0, 1, 0, 0, 0, 12});
        QTest::newRow("text past frame") << bytes({0, 1, 0, 0, 0, 4, 9, 0, 0, 0, 'a'});
        // A map with one entry whose key has the tag of null.
        QTest::newRow("map key not text") << bytes({0, 1, 0, 0, 0, 11, 1, 0, 0, 0, 0, 0});
    }
    void undecodableFrameFailsOpening() {
        QFETCH(QByteArray, body);
        const QString folder = freshFolder();
        const Json one = 1;
        const QByteArray good = frame(std::string("ok"), &one);
        const QByteArray bad = withCrc(le32(quint32(body.size() + 8)) + body);
        const QString data = QDir(folder).filePath(QStringLiteral("queue_box.box"));
        QVERIFY(writeFile(data, good + bad));

        QString error;
        QVERIFY(!Box::open(folder, QStringLiteral("queue_box"), &error));
        QVERIFY2(error.contains(QStringLiteral("queue_box")), qPrintable(error));
        // Byte for byte as before, the good frame and the bad one: a failed opening changes
        // nothing, so a program that does understand the frame can still read it.
        QCOMPARE(readFile(data), good + bad);
        // The failed opening released the lock.
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath("queue_box.lock")).constData(), O_RDWR);
        // A separate descriptor can take the exclusive lock without waiting only if the failed
        // opening has let go of its own.
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
    }

    // The rows mark the limits by entries. 61 dead ones suffice beside 400 live keys and beside 5,
    // while 60 do not in either case; beside 500 live keys even 61 are too small a part.
    // Ready-made frames count like any others.
    void compactionThresholds_data() {
        QTest::addColumn<int>("live");
        QTest::addColumn<int>("replacements");
        QTest::addColumn<bool>("compacts");
        QTest::addColumn<bool>("encoded"); // replacements written as ready-made frames
        QTest::newRow("61 of 400") << 400 << 61 << true << false;
        QTest::newRow("61 of 500") << 500 << 61 << false << false;
        QTest::newRow("60 of 400") << 400 << 60 << false << false;
        QTest::newRow("60 of 5") << 5 << 60 << false << false;
        QTest::newRow("61 of 5") << 5 << 61 << true << false;
        QTest::newRow("61 of 5, encoded") << 5 << 61 << true << true;
        QTest::newRow("60 of 5, encoded") << 5 << 60 << false << true;
    }
    void compactionThresholds() {
        QFETCH(int, live);
        QFETCH(int, replacements);
        QFETCH(bool, compacts);
        QFETCH(bool, encoded);
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error);
        for (int i = 0; i < live; ++i)
            QVERIFY(box->put(quint32(i), ptr(i)));
        for (int i = 0; i < replacements; ++i) {
            // With 5 live keys the replacements go round them, so one key is replaced a dozen
            // times; with 400 or 500 each one hits another key.
            const BoxKey key = quint32(i % live);
            const JsonPtr value = ptr(Json{{"round", i}});
            if (encoded)
                QVERIFY2(box->putEncoded(key, value, frame(key, value.get()).toStdString(), &error),
                         qPrintable(error));
            else
                QVERIFY(box->put(key, value));
        }

        quint64 liveBytes = 0;
        for (const auto& [key, entry] : box->entries())
            liveBytes += box->frameOf(key)->length;
        const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
        // All replacements are still counted when nothing was compacted. In the other rows the
        // count is back at 0, which means that the very last change set off the compaction.
        QCOMPARE(box->supersededCount(), compacts ? 0 : replacements);
        QCOMPARE(QFileInfo(data).size() == qint64(liveBytes), compacts);
        QCOMPARE(box->endOfFile(), quint64(QFileInfo(data).size()));
        // The compaction writes its copy under the data file's name with a "c" added. The copy
        // must have taken the data file's place and not be left beside it.
        QVERIFY(!QFile::exists(data + QLatin1Char('c')));

        // Writes after the compaction land at the new end, and everything reads back.
        QVERIFY(box->put(std::string("after"), ptr("x")));
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(box->count(), live + 1);
        // The last key replaced must hold the last round. For 61 replacements of 5 keys that is
        // key 60 % 5 = 0 with round 60.
        QVERIFY(*box->get(quint32((replacements - 1) % live)) == Json({{"round", replacements - 1}}));
        QVERIFY(*box->get(std::string("after")) == Json("x"));
    }

    void interruptedCompaction_data() {
        QTest::addColumn<bool>("dataFileLeft");
        QTest::newRow("temporary file only") << false;
        QTest::newRow("both files") << true;
    }
    void interruptedCompaction() {
        QFETCH(bool, dataFileLeft);
        const QString folder = freshFolder();
        QString error;
        {
            auto box = Box::open(folder, QStringLiteral("sync_queue_box"), &error);
            QVERIFY(box->add(ptr("one")));
            QVERIFY(box->add(ptr("two")));
            box->close();
        }
        const QString data = QDir(folder).filePath(QStringLiteral("sync_queue_box.box"));
        const QString temporary = data + QLatin1Char('c');
        // Two ways a compaction can be interrupted. If the data file is still there it is the
        // valid one, and the copy, which may be partial, is dropped. If only the copy is there it
        // was complete, and it takes the data file's name.
        if (dataFileLeft)
            QVERIFY(writeFile(temporary, QByteArray("partial copy")));
        else
            QVERIFY(QFile::rename(data, temporary));

        auto box = Box::open(folder, QStringLiteral("sync_queue_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(keysOf(*box), (QStringList{"0", "1"}));
        QVERIFY(*box->get(quint32(1)) == Json("two"));
        QVERIFY(QFile::exists(data));
        QVERIFY(!QFile::exists(temporary));
    }

    // add gives out the number after the highest used so far, and -1 means that none was used.
    // Keys 0, 1 and 2 are taken here and 2 is removed again before the box is closed.
    void autoIncrement() {
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("q"), &error);
        QCOMPARE(box->autoIncrement(), -1);
        QCOMPARE(box->add(ptr("a")), std::optional<quint32>(0));
        QCOMPARE(box->add(ptr("b")), std::optional<quint32>(1));
        QCOMPARE(box->add(ptr("c")), std::optional<quint32>(2));
        QVERIFY(box->remove(quint32(2)));
        box->close();

        box = Box::open(folder, QStringLiteral("q"), &error);
        QCOMPARE(box->count(), 2);
        // Number 2 is not given out a second time although its entry is gone: the frames of key 2
        // are still in the file and count when it is read. Reusing the number would mix up two
        // different changes.
        QCOMPARE(box->add(ptr("d")), std::optional<quint32>(3));
        // Clearing returns how many entries it removed, here the keys 0, 1 and 3. It empties the
        // file and starts the numbers at 0 again.
        QCOMPARE(box->clear(), std::optional<int>(3));
        QCOMPARE(QFileInfo(box->dataPath()).size(), 0);
        QCOMPARE(box->add(ptr("e")), std::optional<quint32>(0));
        box->close();
        box = Box::open(folder, QStringLiteral("q"), &error);
        QCOMPARE(box->add(ptr("f")), std::optional<quint32>(1));
    }

    // The first entry is the one with the smallest integer key, whatever the order of writing: 7,
    // 3 and 4 are put and 3 goes. Text keys come after all integers.
    void removeFirstTakesSmallestKey() {
        QString error;
        auto box = Box::open(freshFolder(), QStringLiteral("q"), &error);
        for (quint32 key : {7u, 3u, 4u})
            QVERIFY(box->put(key, ptr(int(key))));
        QVERIFY(box->put(std::string("text"), ptr(0)));
        QVERIFY(box->removeFirst());
        QCOMPARE(keysOf(*box), (QStringList{"4", "7", "text"}));
        // Removing a key that is not there succeeds but writes nothing, so the count stays at the
        // one entry that removeFirst made dead.
        QVERIFY(box->remove(quint32(99)));
        QCOMPARE(box->supersededCount(), 1);
    }

    void lockRefusesSecondInstance() {
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("auth_box"), &error);
        QVERIFY(box);
        box->close();

        // Another process holding the lock file looks the same as this separate descriptor.
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath("auth_box.lock")).constData(), O_RDWR);
        // Locks of flock belong to the opened file, not to the process, so a second descriptor in
        // this same process conflicts with the box as another program would.
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        bool refused = false;
        // The last argument tells a refusal by the lock from any other failure to open, so that a
        // caller can say that the program is already running.
        QVERIFY(!Box::open(folder, QStringLiteral("auth_box"), &error, &refused));
        QVERIFY(refused);
        QVERIFY2(error.contains(QStringLiteral("auth_box")) &&
                     error.contains(QStringLiteral("already running")),
                 qPrintable(error));
        ::close(fd);
        // With the foreign lock released the same box opens again, although the lock file itself
        // stays in the folder.
        QVERIFY(Box::open(folder, QStringLiteral("auth_box"), &error));
    }

    // A lazy box answers before the write; the frames still land in the order of the changes, a
    // value that later changes does not alter what was queued, and closing writes everything.
    void lazyWritesLandInOrder() {
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Lazy);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(box->writes(), Box::Writes::Lazy);
        Json big = Json::array();
        for (int i = 0; i < 20000; ++i)
            big.push_back(Json{{"id", i}, {"name", "Student " + std::to_string(i)}});
        // Makes sure that the list is large enough to count as big for the box, while the integers
        // put beside it are far below that. The order of the frames is thus tested across both
        // kinds.
        QVERIFY(BoxCodec::encodedSizeReaches(big, Box::kInlineEncodeBytes));
        for (int round = 0; round < 5; ++round) {
            big[0]["round"] = round;
            // ptr takes a copy, so the change of "round" in the next pass does not reach the value
            // already queued.
            QVERIFY(box->put(std::string("students_list"), ptr(big)));
            QVERIFY(box->put(quint32(round), ptr(round)));
            // The new value is visible at once, long before its frame has to be on disk.
            QCOMPARE(box->get(std::string("students_list"))->at(0).value("round", -1), round);
        }
        QVERIFY(box->remove(quint32(0)));
        QVERIFY(box->add(ptr("last")));
        // Closing waits for the writer, and after it the box refuses changes. Without that wait
        // the comparison with the file below would depend on timing.
        box->close();
        QVERIFY(!box->isOpen());
        QVERIFY(!box->put(std::string("after"), ptr(1), &error));

        // The file holds every frame, in the order the changes were made.
        const QByteArray content = readFile(QDir(folder).filePath(QStringLiteral("cache_box.box")));
        QByteArray expected;
        Json value = big;
        for (int round = 0; round < 5; ++round) {
            value[0]["round"] = round;
            const Json number = round;
            expected += frame(std::string("students_list"), &value) + frame(quint32(round), &number);
        }
        const Json last = "last";
        // add follows the highest number used, 4, and therefore takes 5. The deletion of key 0 is
        // a frame of its own and comes before it.
        expected += frame(quint32(0), nullptr) + frame(quint32(5), &last);
        QCOMPARE(content.size(), expected.size());
        QVERIFY(content == expected);
    }

    // A box of the newest values writes a big value only when no later change of its key overtook
    // it on the way: a burst of changes made while the writer is busy lands as its last value, and
    // the overtaken values are let go before the writer reaches them. Small values all land.
    void newestWritesSkipOvertakenBigValues() {
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        // Large enough to keep the writer occupied while the ten changes of the burst are made. If
        // the writer were idle, it could write one of the early lists before a later one overtakes
        // it.
        Json busy = Json::array();
        for (int i = 0; i < 200000; ++i)
            busy.push_back(Json{{"id", i}, {"name", "Busy " + std::to_string(i)}});
        Json big = Json::array();
        for (int i = 0; i < 20000; ++i)
            big.push_back(Json{{"id", i}, {"name", "Student " + std::to_string(i)}});
        std::vector<JsonPtr> burst;
        for (int round = 0; round < 5; ++round) {
            big[0]["round"] = round;
            burst.push_back(ptr(big));
        }
        // Weak pointers watch the lists without keeping them alive. The loop below moves the
        // strong ones into the box, so from then on the box alone decides how long they live.
        std::vector<std::weak_ptr<const Json>> values(burst.begin(), burst.end());
        // The writer encodes this one while the burst below is made.
        QVERIFY(box->put(std::string("busy"), ptr(std::move(busy))));
        for (int round = 0; round < 5; ++round) {
            QVERIFY(box->put(std::string("students_list"), std::move(burst[std::size_t(round)])));
            QVERIFY(box->put(quint32(round), ptr(round)));
        }
        // After a successful flush everything still wanted is on disk. The first four lists must
        // have been let go by then, since nothing reads an overtaken value again.
        QVERIFY(box->flush(&error));
        for (int round = 0; round < 4; ++round)
            QVERIFY(values[std::size_t(round)].expired());
        QCOMPARE(box->get(std::string("students_list"))->at(0).value("round", -1), 4);
        box->close();

        const QByteArray content = readFile(QDir(folder).filePath(QStringLiteral("cache_box.box")));
        Json busyAgain = Json::array();
        for (int i = 0; i < 200000; ++i)
            busyAgain.push_back(Json{{"id", i}, {"name", "Busy " + std::to_string(i)}});
        QByteArray expected = frame(std::string("busy"), &busyAgain);
        for (int round = 0; round < 5; ++round) {
            const Json number = round;
            // Only the last list is in the file, at the place of its own change, between the
            // integers 3 and 4. The small values are there for all five rounds.
            if (round == 4) {
                Json value = big;
                value[0]["round"] = round;
                expected += frame(std::string("students_list"), &value);
            }
            expected += frame(quint32(round), &number);
        }
        QCOMPARE(content.size(), expected.size());
        QVERIFY(content == expected);
    }

    // A lazy write that fails after its change answered puts the key back to what the file holds
    // (or drops a key the file never held), tells the failure handler, and fails the next flush.
    void lazyWriteFailureRestoresFileValue() {
        const QString folder = freshFolder();
        const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
        const Json kept = "on disk";
        QVERIFY(writeFile(data, frame(std::string("k"), &kept)));
        // In a child, where no file may grow past its present size: every append fails.
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            // The limit equals the file's present size, so reading works and any byte appended
            // fails. The signal is ignored so that the writer gets an error instead of the child
            // being ended.
            limit.rlim_cur = limit.rlim_max = rlim_t(readFile(data).size());
            ::setrlimit(RLIMIT_FSIZE, &limit);
            QString error;
            // Opened after the fork, as a child has only the thread that called fork: a writer
            // thread started earlier would not exist in it.
            auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Lazy);
            if (!box)
                ::_exit(1);
            QStringList told;
            box->setFailureHandler([&told](const QString& reason) { told << reason; });
            // All three changes are accepted and the latest one is visible, although none can be
            // written. The failure is known only later, through the handler and the flush.
            const bool answered = box->put(std::string("k"), ptr("new")) &&
                                  box->put(std::string("fresh"), ptr(1)) &&
                                  box->put(std::string("k"), ptr("newer"));
            const bool visible = *box->get(std::string("k")) == Json("newer");
            QString reason;
            const bool flushed = box->flush(&reason);
            // "k" returns to the value in the file and not to "new", the value before the last
            // change, since that one never reached the file either. "fresh" disappears.
            const bool restored = box->get(std::string("k")) && *box->get(std::string("k")) == kept &&
                                  !box->get(std::string("fresh"));
            ::_exit(!answered                                       ? 2
                    : !visible                                      ? 3
                    : flushed                                       ? 4
                    : !restored                                     ? 5
                    : told.size() != 3                              ? 6
                    : !reason.contains(QStringLiteral("cache_box")) ? 7
                                                                    : 0);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(readFile(data), frame(std::string("k"), &kept));
    }

    // A writer process killed at random moments, over and over on the same folder: each time the
    // boxes open to a good prefix, with every change it acknowledged still queued (or, when it
    // acknowledged the removal too, gone) and the cached list whole.
    void killedWriterLeavesGoodPrefix() {
        const QString root = freshFolder();
        const QString documents = QDir(root).filePath(QStringLiteral("documents"));
        // The seed is fixed, so the delays before the kills repeat from run to run; where exactly
        // each kill strikes still depends on the machine.
        QRandomGenerator random(16);
        // These sets grow over all rounds, since every opening must still honour what was
        // acknowledged in earlier ones. unnoted holds the keys found missing without a noted
        // removal.
        std::set<quint32> acknowledged, removed, unnoted;
        int compactions = 0;
        int patched = 0;
        for (int round = 0; round < 30; ++round) {
            QProcess writer;
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QStringLiteral(BOX_KILL_WRITER), {root});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            QByteArray output;
            // Waits until the writer says that its boxes are open. A kill before that would test
            // nothing, and a writer that ended by itself stops the loop.
            while (!output.contains("open\n") && writer.state() == QProcess::Running)
                if (writer.waitForReadyRead(5000))
                    output += writer.readAllStandardOutput();
            QVERIFY2(output.contains("open\n"), output.constData());
            // Between 5 and 399 milliseconds, as the upper bound is left out.
            QThread::msleep(random.bounded(5, 400));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished(10000));
            output += writer.readAllStandardOutput();
            QVERIFY2(!output.contains("error"), output.constData());
            // The writer notes its changes in a file beside the documents folder, with lines such
            // as "queued 12" and "removed 12". A change counts as acknowledged from its note on,
            // whatever became of the writer.
            const QByteArray notes = readFile(QDir(root).filePath(QStringLiteral("acks.txt")));
            for (const QByteArray& line : notes.split('\n')) {
                const QList<QByteArray> words = line.split(' ');
                if (words.size() == 2 && words[0] == "queued")
                    acknowledged.insert(words[1].toUInt());
                if (words.size() == 2 && words[0] == "removed")
                    removed.insert(words[1].toUInt());
            }
            // Looked up before the boxes are opened, because opening clears away or takes over the
            // copy that an interrupted compaction leaves.
            if (QFile::exists(QDir(documents).filePath(QStringLiteral("cache_box.boxc"))))
                ++compactions;

            QString error;
            auto queue = Box::open(documents, QStringLiteral("sync_queue_box"), &error);
            QVERIFY2(queue, qPrintable(error));
            std::vector<quint32> keys;
            for (const auto& [key, entry] : queue->entries()) {
                // Only integer keys are expected in the queue; std::get throws on a text key. Each
                // payload must have its full 1500 characters, so a half-written change would show.
                keys.push_back(std::get<quint32>(key));
                QVERIFY(entry.value->is_object());
                QCOMPARE(entry.value->at("payload").at("padding").get_ref<const std::string&>().size(),
                         1500u);
            }
            // The queue is taken from the front and extended at the back, so its keys have no
            // gaps. A gap would mean that a change was lost in the middle.
            for (std::size_t i = 1; i < keys.size(); ++i)
                QCOMPARE(keys[i], keys[i - 1] + 1);
            // A removal noted is on disk; a change noted stays queued, unless the writer was
            // killed between removing it (the oldest) and noting that: at most one per kill.
            int unnotedNow = 0;
            for (quint32 key : acknowledged) {
                const QString where = QStringLiteral("round %1, key %2").arg(round).arg(key);
                if (removed.contains(key)) {
                    QVERIFY2(!queue->contains(key), qPrintable(where));
                } else if (!queue->contains(key)) {
                    // A change that is gone without a note must be older than the oldest one left,
                    // because only the front of the queue is removed. An empty queue has no such
                    // oldest key, and the check then fails.
                    QVERIFY2(!keys.empty() && key < keys.front(), qPrintable(where));
                    // insert reports true only the first time, so a key missed in an earlier round
                    // does not count against this one.
                    if (unnoted.insert(key).second)
                        ++unnotedNow;
                }
            }
            QVERIFY2(unnotedNow <= 1, qPrintable(QStringLiteral("round %1").arg(round)));
            // Closing releases the lock. The writer of the next round is another process and could
            // not open the box otherwise.
            queue->close();

            auto cache = Box::open(documents, QStringLiteral("cache_box"), &error);
            QVERIFY2(cache, qPrintable(error));
            // A kill in the first rounds may come before the list was ever written, so its absence
            // is accepted. Once there, it must be whole: 2000 records, all of the same round.
            if (const JsonPtr list = cache->get(std::string("students_list"))) {
                QCOMPARE(list->size(), 2000u);
                const Json& first = list->front().at("round");
                int edited = 0;
                for (const Json& record : *list) {
                    QVERIFY(record.at("round") == first);
                    // Only the record changed after this list was written, in the same round.
                    if (record.contains("edited")) {
                        QVERIFY(record.at("edited") == first);
                        ++edited;
                    }
                }
                QVERIFY(edited <= 1);
                // Counts the patches found at opening. The checks after the loop need them, and
                // the number of acknowledged changes, to show that the kills did strike a writer
                // at work.
                patched += cache->patchCount(std::string("students_list"));
            }
            cache->close();
        }
        QVERIFY(acknowledged.size() > 30);
        // The lists the kills left were read with their patches at least once.
        QVERIFY(patched > 0);
        qInfo("%zu changes acknowledged, %zu removals; %d kills left a compaction's copy behind",
              acknowledged.size(), removed.size(), compactions);
    }

    // A change added without waiting is in memory at once; its caller is told from the event loop
    // once it is on disk, or that it failed (and the change is gone again).
    void addThenTellsLater_data() {
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("written") << false;
        QTest::newRow("refused by a full disk") << true;
    }
    void addThenTellsLater() {
        QFETCH(bool, diskFull);
        const QString folder = freshFolder();
        // /dev/full accepts being opened but fails each write for lack of space. A link to it
        // under the box's file name lets the opening succeed and the first change fail.
        if (diskFull)
            QVERIFY(
                QFile::link(QStringLiteral("/dev/full"), QDir(folder).filePath(QStringLiteral("q_box.box"))));
        QString error;
        auto box = Box::open(folder, QStringLiteral("q_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QStringList told;
        const auto key = box->addThen(ptr("change"), [&told](const QString& failure) { told << failure; });
        QCOMPARE(key, std::optional<quint32>(0));
        // Nothing is told yet even if the write is already done, since the callback comes from the
        // event loop, which has not run here. QTRY_COMPARE below runs it until the answer arrives.
        QVERIFY(told.isEmpty());
        QVERIFY(*box->get(quint32(0)) == Json("change"));
        QTRY_COMPARE(told.size(), 1);
        if (diskFull) {
            QVERIFY(told[0].contains(QStringLiteral("q_box")));
            QVERIFY(!box->get(quint32(0)));
            // The failed change gives its number back: the box is again as if none had been used.
            QCOMPARE(box->autoIncrement(), -1);
            return;
        }
        // An empty text means success; a failure is told by its message.
        QCOMPARE(told[0], QString());
        box->close();
        box = Box::open(folder, QStringLiteral("q_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(*box->get(quint32(0)) == Json("change"));
    }

    // With the default writes a change is on disk before put answers, so the failure shows at once
    // as false. The value must not appear in memory, or the program would show data that is gone
    // after the next start. put, putEncoded and add are each checked, and the end of the file
    // stays at 0.
    void failedWriteLeavesMemory() {
        const QString folder = freshFolder();
        const QString data = QDir(folder).filePath(QStringLiteral("full_box.box"));
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), data));
        QString error;
        auto box = Box::open(folder, QStringLiteral("full_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(!box->put(std::string("k"), ptr(1), &error));
        QVERIFY(error.contains(QStringLiteral("full_box")));
        QVERIFY(!box->get(std::string("k")));
        const Json one = 1;
        QVERIFY(!box->putEncoded(std::string("k"), ptr(one), frame(std::string("k"), &one).toStdString(),
                                 &error));
        QVERIFY(!box->get(std::string("k")));
        QVERIFY(!box->add(ptr(1)));
        QCOMPARE(box->autoIncrement(), -1);
        QCOMPARE(box->endOfFile(), 0u);
    }
    // A big list changed in a few records, as ListChanges knows, is written as a patch of those
    // records after the whole list; it reads back whole, also after compaction. A change the file
    // cannot be patched to (too many records, an unnoted list) writes the whole list again.
    void patchedListsReadBack_data() {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<bool>("unnotedFirst");
        QTest::addColumn<int>("patches");
        QTest::newRow("one record") << "5" << false << 1;
        // Five changes give five patches, although record 5 occurs twice. Positions 0 and 2999 are
        // the two ends of the list of 3000.
        QTest::newRow("changes one after another") << "5;9,11;5;0;2999" << false << 5;
        QStringList many;
        // The loop includes its upper bound, so the change names one record more than a patch may
        // hold.
        for (std::size_t i = 0; i <= Box::kMaxPatchRecords; ++i)
            many << QString::number(i);
        QTest::newRow("too many records at once") << many.join(u',') << false << 0;
        QTest::newRow("after a list the file did not come from") << "7;8" << true << 2;
    }
    void patchedListsReadBack() {
        QFETCH(QString, changes);
        QFETCH(bool, unnotedFirst);
        QFETCH(int, patches);
        const QString folder = freshFolder();
        const std::string key = "students_list";
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        JsonPtr list = ptr(records(3000));
        QVERIFY(box->put(key, list));
        QVERIFY(box->flush(&error));
        const quint64 whole = box->endOfFile();
        // A copy with equal records is still another object, and no note links it to the list in
        // the file. The box therefore writes it whole, and the changes that follow are patches of
        // this copy.
        if (unnotedFirst) {
            // The same records, but a list no change names.
            list = ptr(Json(*list));
            QVERIFY(box->put(key, list));
            QVERIFY(box->flush(&error));
        }
        // Taken after the whole lists are written, so the growth measured below is that of the
        // patches alone.
        const quint64 start = box->endOfFile();
        int round = 0;
        for (const auto& positions : changesOf(changes)) {
            list = edited(list, positions, ++round);
            QVERIFY(box->put(key, list));
            // Flushing after each change gives it a frame of its own. Without it later changes
            // would overtake earlier ones and share one patch, as overtakenChangesLandAsOnePatch
            // shows.
            QVERIFY(box->flush(&error));
        }
        QCOMPARE(box->patchCount(key), patches);
        if (patches > 0)
            QVERIFY2(box->endOfFile() - start < whole / 10,
                     qPrintable(QString::number(box->endOfFile() - start)));
        const Json expected = *list;
        box->close();
        // The first pass reads the file as it was written and then compacts it; the second reads
        // the compacted file. The number of patches is the same in both, so compaction keeps the
        // patch frames and does not fold them into the list.
        for (const bool compacted : {false, true}) {
            box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
            QVERIFY2(box, qPrintable(error));
            QVERIFY(*box->get(key) == expected);
            QCOMPARE(box->patchCount(key), patches);
            if (!compacted)
                QVERIFY(box->compact(&error));
            box->close();
        }
    }

    // A box opened with lazy reads holds the same values as one opened eagerly (a patched list too),
    // decodes none of them until asked or read in the background, and keeps what it found at opening
    // readable across a compaction and a replacement of another key; a key set before it was ever
    // read answers its new value, and its mark tells it was replaced.
    void lazyReadsKeepEveryValue_data() {
        QTest::addColumn<bool>("background");
        QTest::addColumn<int>("noteLength");
        QTest::newRow("asked for") << false << 20;
        QTest::newRow("read in the background") << true << 20;
        // Over a megabyte: decoded in slices side by side.
        QTest::newRow("long list asked for") << false << 400;
        QTest::newRow("long list read in the background") << true << 400;
    }
    void lazyReadsKeepEveryValue() {
        QFETCH(bool, background);
        QFETCH(int, noteLength);
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        JsonPtr list = ptr(records(3000, noteLength));
        QVERIFY(box->put(std::string("students_list"), list));
        QVERIFY(box->flush(&error));
        // This change becomes a patch, so the lazy reading below has to combine the list with it.
        list = edited(list, {7, 2000}, 1);
        QVERIFY(box->put(std::string("students_list"), list));
        QVERIFY(box->put(std::string("fees_types"), ptr(Json{{"a", 1}, {"b", "two"}})));
        QVERIFY(box->put(std::string("replaced"), ptr("old")));
        QVERIFY(box->put(std::string("dropped"), ptr(Json::array({1, 2}))));
        QVERIFY(box->put(std::string("gone"), ptr(3)));
        QVERIFY(box->remove(std::string("gone")));
        QVERIFY(box->flush(&error));
        QCOMPARE(box->patchCount(std::string("students_list")), 1);
        // Copies of the values, taken while the box still holds them in memory. They are what the
        // lazily opened box is measured against.
        std::map<BoxKey, Json> expected;
        for (const auto& [key, entry] : box->entries())
            expected[key] = *entry.value;
        box->close();
        box.reset();

        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest,
                        Box::Damage::CutRest, Box::Reads::Lazy);
        QVERIFY2(box, qPrintable(error));
        // The list, fees_types, replaced and dropped are left; "gone" was removed. Keys are known
        // from the opening on, while none of the values is decoded yet.
        QCOMPARE(box->count(), 4);
        for (const auto& [key, value] : expected)
            QVERIFY(!box->isReady(key));
        QVERIFY(!box->contains(std::string("gone")));
        QVERIFY(!box->get(std::string("gone")));

        // A mark stands for the value a key holds at the moment. Held weakly, it expires when the
        // value is replaced, even though that value was never decoded.
        const std::weak_ptr<const void> mark = box->mark(std::string("replaced"));
        QVERIFY(!mark.expired());
        QVERIFY(box->put(std::string("replaced"), ptr("new")));
        QVERIFY(mark.expired());
        expected[std::string("replaced")] = "new";
        QVERIFY(box->isReady(std::string("replaced")));
        QVERIFY(box->remove(std::string("dropped")));
        expected.erase(std::string("dropped"));
        // The file the values were found in is replaced; they are still read from it.
        QVERIFY(box->compact(&error));

        if (background) {
            box->readRestInBackground();
            // Waits with the event loop running until both values are ready, so the loop below
            // finds them decoded and not merely decodable.
            QTRY_VERIFY(box->isReady(std::string("students_list")) &&
                        box->isReady(std::string("fees_types")));
        }
        const std::shared_ptr<const void> studentsMark = box->mark(std::string("students_list"));
        for (const auto& [key, value] : expected) {
            const JsonPtr read = box->get(key);
            QVERIFY2(read && *read == value, qPrintable(BoxCodec::keyText(key)));
            QVERIFY(box->isReady(key));
            // A second get returns the same object, which means that the value is decoded once and
            // then kept.
            QCOMPARE(box->get(key), read);
        }
        // Reading a value does not replace it.
        QCOMPARE(box->mark(std::string("students_list")), studentsMark);
        box->close();
        box.reset();

        // The last opening reads eagerly, so every value has to come from the compacted file and
        // the changes made before it, including those that were never decoded during the lazy
        // phase.
        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(box->count(), int(expected.size()));
        for (const auto& [key, value] : expected)
            QVERIFY(*box->get(key) == value);
    }

    // A value whose bytes in the file changed after the box opened, or were cut off, is not read
    // (a long list read through a mapping and a short value copied alike); the others still are.
    void lazyReadRefusesFileChangedSinceOpening_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refused");
        QTest::newRow("long list changed") << "change"
                                           << "students_list";
        QTest::newRow("short value changed") << "change"
                                             << "fees_types";
        QTest::newRow("file cut short") << "cut"
                                        << "students_list";
    }
    void lazyReadRefusesFileChangedSinceOpening() {
        QFETCH(QString, change);
        QFETCH(QString, refused);
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(box->put(std::string("fees_types"), ptr(Json{{"a", 1}, {"b", "two"}})));
        QVERIFY(box->put(std::string("students_list"), ptr(records(3000, 400))));
        QVERIFY(box->flush(&error));
        // Noted while the box is open, as the place in the file is needed later to damage exactly
        // this frame.
        const Box::Frame changed = *box->frameOf(refused.toStdString());
        box->close();
        box.reset();

        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest,
                        Box::Damage::CutRest, Box::Reads::Lazy);
        QVERIFY2(box, qPrintable(error));
        QFile file(box->dataPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (change == QStringLiteral("cut")) {
            // The list was put last, so cutting in the middle of its frame leaves fees_types,
            // which lies before it, untouched.
            QVERIFY(file.resize(qint64(changed.offset + changed.length / 2)));
        } else {
            // Overwrites two bytes in the middle of the frame without changing the size. The
            // opening has already checked this frame, so the change can be noticed only if it is
            // checked again when the value is read.
            QVERIFY(file.seek(qint64(changed.offset + changed.length / 2)));
            QVERIFY(file.write("##") == 2);
        }
        file.close();
        QVERIFY(!box->get(refused.toStdString()));
        const std::string other = refused == QStringLiteral("fees_types") ? "students_list" : "fees_types";
        QVERIFY(box->get(other));
    }

    // The values still being read in the background when the box is cleared are let go; the box
    // is empty then and afterwards.
    void clearWhileReadingInBackground() {
        const QString folder = freshFolder();
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        // Six lists of more than a megabyte each give the background enough to do that clearing
        // comes while it is still reading.
        for (int i = 0; i < 6; ++i)
            QVERIFY(box->put("list" + std::to_string(i), ptr(records(3000, 400))));
        QVERIFY(box->flush(&error));
        box->close();
        box.reset();

        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest,
                        Box::Damage::CutRest, Box::Reads::Lazy);
        QVERIFY2(box, qPrintable(error));
        box->readRestInBackground();
        // Clearing answers with the number of keys, read or not. A list finished afterwards must
        // not come back into the box, which the checks below and the next opening confirm.
        QCOMPARE(box->clear(&error), std::optional<int>(6));
        QCOMPARE(box->count(), 0);
        QVERIFY(!box->get(std::string("list0")));
        QVERIFY(box->put(std::string("after"), ptr(Json::array({1}))));
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(keysOf(*box), QStringList{QStringLiteral("after")});
    }

    // A list a lazy box found at opening is patched like one it wrote itself once it is decoded
    // (asked for, or made ready on the tree thread), also after the patches it had: the change
    // writes only its records, and the list reads back whole.
    void lazyOpenedListTakesPatches_data() {
        QTest::addColumn<bool>("patchedBefore");
        QTest::addColumn<bool>("madeReady");
        QTest::newRow("asked for") << false << false;
        QTest::newRow("made ready") << false << true;
        QTest::newRow("patched before, asked for") << true << false;
        QTest::newRow("patched before, made ready") << true << true;
    }
    void lazyOpenedListTakesPatches() {
        QFETCH(bool, patchedBefore);
        QFETCH(bool, madeReady);
        const QString folder = freshFolder();
        const std::string key = "students_list";
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        JsonPtr list = ptr(records(3000));
        QVERIFY(box->put(key, list));
        QVERIFY(box->put(std::string("other"), ptr(Json::array({1, 2}))));
        QVERIFY(box->flush(&error));
        // The length of the list's own frame is the measure for the patch below, which must stay
        // under a tenth of it.
        const quint64 whole = box->frameOf(key)->length;
        if (patchedBefore) {
            QVERIFY(box->put(key, edited(list, {3}, 1)));
            QVERIFY(box->flush(&error));
        }
        const int patches = box->patchCount(key);
        QCOMPARE(patches, patchedBefore ? 1 : 0);
        box->close();
        box.reset();

        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest,
                        Box::Damage::CutRest, Box::Reads::Lazy);
        QVERIFY2(box, qPrintable(error));
        if (madeReady) {
            std::atomic<bool> told{false};
            // False means that the value is not ready yet and that the callback will follow. The
            // flag is atomic, so the wait holds whichever thread sets it.
            QVERIFY(!box->whenReady(key, [&told] { told = true; }));
            QTRY_VERIFY(told.load());
            QVERIFY(box->isReady(key));
        }
        JsonPtr loaded = box->get(key);
        // Another key's change first: the list is not written again for it.
        QVERIFY(box->put(std::string("other"), ptr(Json::array({3}))));
        QVERIFY(box->flush(&error));
        const quint64 start = box->endOfFile();
        loaded = edited(loaded, {42, 2999}, 2);
        QVERIFY(box->put(key, loaded));
        QVERIFY(box->flush(&error));
        // One patch more than before: the patches found at opening are kept and the new one is
        // added after them, in place of writing the list again.
        QCOMPARE(box->patchCount(key), patches + 1);
        QVERIFY2(box->endOfFile() - start < whole / 10,
                 qPrintable(QString::number(box->endOfFile() - start)));
        const Json expected = *loaded;
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(*box->get(key) == expected);
        QVERIFY(*box->get(std::string("other")) == Json::array({3}));
    }

    // A list replaced before it was ever decoded is written whole: nothing tells which of its
    // records the new list changed.
    void lazyListReplacedUndecodedIsWrittenWhole() {
        const QString folder = freshFolder();
        const std::string key = "students_list";
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(box->put(key, ptr(records(3000))));
        box->close();
        box.reset();
        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest,
                        Box::Damage::CutRest, Box::Reads::Lazy);
        QVERIFY2(box, qPrintable(error));
        // The note links the new list to a second copy of the records, which the box has never
        // seen. It looks like a known change but does not start from what the file holds.
        const JsonPtr next = edited(ptr(records(3000)), {5}, 1);
        QVERIFY(box->put(key, next));
        QVERIFY(box->flush(&error));
        QCOMPARE(box->patchCount(key), 0);
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(*box->get(key) == *next);
    }

    // A change noted between lists of different sizes is never written as a patch, which the file
    // could not take at the next opening: the list is written whole.
    void listOfAnotherSizeIsWrittenWhole() {
        const QString folder = freshFolder();
        const std::string key = "students_list";
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        const JsonPtr list = ptr(records(3000));
        QVERIFY(box->put(key, list));
        QVERIFY(box->flush(&error));
        Json longer = *list;
        longer.push_back(Json{{"id", 3000}});
        const JsonPtr next = ptr(std::move(longer));
        // The note claims that only record 5 changed although the list also grew by one. A patch
        // states the size of its list and must find one of that size, so the box has to compare
        // the sizes itself.
        ListChanges::note(list, next, {5});
        QVERIFY(box->put(key, next));
        QVERIFY(box->flush(&error));
        QCOMPARE(box->patchCount(key), 0);
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(*box->get(key) == *next);
    }

    // Changes made while the writer is busy are overtaken on the way: one patch then carries the
    // records of all of them. After the opening the stored list can take patches again.
    void overtakenChangesLandAsOnePatch() {
        const QString folder = freshFolder();
        const std::string key = "students_list";
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        JsonPtr list = ptr(records(3000));
        QVERIFY(box->put(key, list));
        QVERIFY(box->flush(&error));
        // The writer encodes this one while the changes below are made.
        QVERIFY(box->put(std::string("busy"), ptr(records(200000))));
        // The three changes rename the records 10, 20 and 30, each starting from the list before
        // it. The single patch has to name all three, as it follows on the list that was last
        // written.
        for (int round = 1; round <= 3; ++round) {
            list = edited(list, {std::size_t(round * 10)}, round);
            QVERIFY(box->put(key, list));
        }
        QVERIFY(box->flush(&error));
        QCOMPARE(box->patchCount(key), 1);
        box->close();

        box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        JsonPtr loaded = box->get(key);
        QVERIFY(*loaded == *list);
        // The list returned by get is the object that the box links to the file, so a change noted
        // from it can be written as a patch, the second one for this key.
        QVERIFY(box->put(key, edited(loaded, {42}, 4)));
        QVERIFY(box->flush(&error));
        QCOMPARE(box->patchCount(key), 2);
    }

    // Patches stop once they would take more than their share of the whole list: the list is
    // written whole again and patches start anew after it.
    void patchesBoundedByShare() {
        const QString folder = freshFolder();
        const std::string key = "k";
        QString error;
        auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Newest);
        QVERIFY2(box, qPrintable(error));
        // 30 records with 10,000 characters each make a list of about 300 KB, of which one changed
        // record is a thirtieth. The permitted share is therefore used up after a few patches.
        JsonPtr list = ptr(records(30, 10000));
        QVERIFY(box->put(key, list));
        QVERIFY(box->flush(&error));
        const double whole = box->endOfFile();
        int previous = 0;
        bool restarted = false;
        for (int round = 1; round <= 12; ++round) {
            list = edited(list, {std::size_t(round)}, round);
            QVERIFY(box->put(key, list));
            QVERIFY(box->flush(&error));
            const int patches = box->patchCount(key);
            // Every patch carries a record of more than 10,000 bytes, so the share of the whole
            // divided by 10,000 is the most patches that can fit.
            QVERIFY(patches <= int(Box::kMaxPatchShare * whole / 10000));
            // The count can drop only when the list was written whole and counting began again.
            // The test needs this to happen at least once within its 12 rounds.
            restarted = restarted || patches < previous;
            previous = patches;
        }
        QVERIFY(restarted);
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(*box->get(key) == *list);
    }

    // A lazy write that fails puts back the list as the whole frame and its patches make it.
    void failedWriteRestoresPatchedList() {
        const QString folder = freshFolder();
        const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
        const Json base = records(4);
        Json patched = base;
        patched[2] = "changed";
        // The file holds the list of 4 records and a patch that replaces the one at position 2.
        // The value to restore is therefore in neither frame alone.
        QVERIFY(writeFile(data, frame(std::string("k"), &base) + patchFrame(4, {{2, Json("changed")}})));
        const pid_t child = ::fork();
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = rlim_t(readFile(data).size());
            ::setrlimit(RLIMIT_FSIZE, &limit);
            QString error;
            auto box = Box::open(folder, QStringLiteral("cache_box"), &error, nullptr, Box::Writes::Lazy);
            if (!box)
                ::_exit(1);
            // Checked before the failing change, so that exit code 2 means a wrong reading of the
            // patch and 4 a wrong restoring of it.
            if (*box->get(std::string("k")) != patched)
                ::_exit(2);
            // The change is accepted and the flush has to fail, since the limit equals the present
            // size of the file.
            if (!box->put(std::string("k"), ptr("new")) || box->flush())
                ::_exit(3);
            ::_exit(box->get(std::string("k")) && *box->get(std::string("k")) == patched ? 0 : 4);
        }
        QVERIFY(child > 0);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // A patch that does not fit what the file holds for its key fails the opening, as any frame
    // that cannot be decoded does, and the file is left as it is.
    void misfitPatchFailsOpening_data() {
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QByteArray>("patch");
        // The patch would fit a list of three, but the file has no value for the key.
        QTest::newRow("no list before it") << false << patchFrame(3, {{1, Json(1)}});
        QTest::newRow("list of another size") << true << patchFrame(4, {{1, Json(1)}});
        QTest::newRow("position past the list") << true << patchFrame(3, {{3, Json(1)}});
        // Positions must rise from one element to the next; both are inside the list here, so only
        // their order is wrong.
        QTest::newRow("positions out of order") << true << patchFrame(3, {{2, Json(1)}, {1, Json(1)}});
        // The text claims 9 bytes and has 2. Frame length and checksum are right, so the fault is
        // found only when the element itself is read.
        const QByteArray cut = rawPatchFrame(bytes({BoxCodec::TagListPatch}) + le32(3) + le32(1) + le32(1) +
                                             bytes({BoxCodec::TagString, 9, 0, 0, 0, 'a', 'b'}));
        QTest::newRow("value cut short") << true << cut;
    }
    void misfitPatchFailsOpening() {
        QFETCH(bool, withList);
        QFETCH(QByteArray, patch);
        const QString folder = freshFolder();
        const Json list = Json::array({"a", "b", "c"});
        const QByteArray content = (withList ? frame(std::string("k"), &list) : QByteArray()) + patch;
        const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
        QVERIFY(writeFile(data, content));
        QString error;
        QVERIFY(!Box::open(folder, QStringLiteral("cache_box"), &error));
        QVERIFY2(error.contains(QStringLiteral("cache_box")), qPrintable(error));
        // The file keeps both frames as they were. Cutting the patch off would silently bring back
        // the older list.
        QCOMPARE(readFile(data), content);
    }

    // The codec refuses to write a patch it could not read back, and leaves the list alone when
    // the bytes do not apply.
    void patchCodecRefuses() {
        // The buffer starts with some text to show that a refused patch adds nothing to it, not
        // even the start of a frame.
        std::string out = "keep";
        const Json list = Json::array({1, 2, 3});
        // The three refusals are a position past a list of three, a position given twice, and a
        // value that is not a list.
        QVERIFY(!BoxCodec::appendPatchFrame(out, std::string("k"), list, {3}, nullptr));
        QVERIFY(!BoxCodec::appendPatchFrame(out, std::string("k"), list, {1, 1}, nullptr));
        QVERIFY(!BoxCodec::appendPatchFrame(out, std::string("k"), Json::object(), {0}, nullptr));
        QCOMPARE(out, std::string("keep"));
        QVERIFY(BoxCodec::appendPatchFrame(out, std::string("k"), list, {0, 2}, nullptr));
        // Drops the four characters of "keep", which leaves the frame alone.
        const QByteArray written = QByteArray::fromStdString(out.substr(4));
        QCOMPARE(written, patchFrame(3, {{0, Json(1)}, {2, Json(3)}}));

        const QByteArray patch = patchFrame(3, {{0, Json("x")}, {2, Json("y")}});
        // Cuts the patch value out of its frame: 4 bytes of length and 3 of key go at the front
        // and 4 of checksum at the end, together 11.
        const QByteArray value = patch.mid(7, patch.size() - 11);
        Json target = Json::array({1, 2, 3});
        QString error;
        QVERIFY2(BoxCodec::applyPatch(value.constData(), std::size_t(value.size()), target, &error),
                 qPrintable(error));
        QCOMPARE(QString::fromStdString(target.dump()), QStringLiteral(R"(["x",2,"y"])"));
        Json shorter = Json::array({1, 2});
        QVERIFY(!BoxCodec::applyPatch(value.constData(), std::size_t(value.size()), shorter, &error));
        QCOMPARE(QString::fromStdString(shorter.dump()), QStringLiteral("[1,2]"));
        Json cutTarget = Json::array({1, 2, 3});
        // With one byte missing, the first element would still be readable. The list stays
        // [1,2,3], so nothing is replaced until the whole patch has been found good.
        QVERIFY(!BoxCodec::applyPatch(value.constData(), std::size_t(value.size() - 1), cutTarget, &error));
        QCOMPARE(QString::fromStdString(cutTarget.dump()), QStringLiteral("[1,2,3]"));
    }
};

QTEST_GUILESS_MAIN(TestBox)
#include "tst_box.moc"
