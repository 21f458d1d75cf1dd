#include "core/storage/Box.h"
#include "core/storage/BoxCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <zlib.h>

namespace {

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

QByteArray le32(quint32 v) {
    return bytes({int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff), int(v >> 24)});
}

QByteArray withCrc(const QByteArray& body) {
    const auto crc = ::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
    return body + le32(quint32(crc));
}

QByteArray frame(const BoxKey& key, const Json* value) {
    std::string out;
    if (!BoxCodec::appendFrame(out, key, value, nullptr))
        return {};
    return QByteArray::fromStdString(out);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

JsonPtr ptr(Json value) {
    return std::make_shared<const Json>(std::move(value));
}

QStringList keysOf(const Box& box) {
    QStringList keys;
    for (const auto& [key, entry] : box.entries())
        keys << BoxCodec::keyText(key);
    return keys;
}

} // namespace

class TestBox final : public QObject {
    Q_OBJECT

private:
    QTemporaryDir _dir;
    QString path(const QString& name) const { return QDir(_dir.path()).filePath(name); }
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
        QTest::newRow("text key, text value") << frame(std::string("fees_types"), &ab)
                                              << bytes({27, 0, 0, 0, 1, 10}) + QByteArray("fees_types") +
                                                     bytes({4, 2, 0, 0, 0}) + QByteArray("ab");
        const Json null;
        QTest::newRow("integer key, null")
            << frame(quint32(5), &null) << bytes({14, 0, 0, 0, 0, 5, 0, 0, 0, 0});
        QTest::newRow("integer key, deletion")
            << frame(quint32(5), nullptr) << bytes({13, 0, 0, 0, 0, 5, 0, 0, 0});
    }
    void frameLayout() {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expectedBody);
        QCOMPARE(actual, withCrc(expectedBody));
        QCOMPARE(qsizetype(actual.at(0)), actual.size());
    }

    void integerIsTaggedDouble() {
        std::string out;
        QVERIFY(BoxCodec::appendValue(out, Json(42), nullptr));
        QCOMPARE(QByteArray::fromStdString(out), bytes({1, 0, 0, 0, 0, 0, 0, 0x45, 0x40}));
        QCOMPARE(BoxCodec::crc32("123456789", 9), 0xCBF43926u);
    }

    void decodeListTags_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bytes") << bytes({5, 2, 0, 0, 0, 7, 255}) << "[7,255]";
        QTest::newRow("integers") << bytes({6, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x45, 0xc0}) << "[-42]";
        QTest::newRow("doubles") << bytes({7, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf8, 0x3f}) << "[1.5]";
        QTest::newRow("booleans") << bytes({8, 3, 0, 0, 0, 1, 0, 9}) << "[true,false,true]";
        QTest::newRow("texts") << bytes({9, 2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0}) << "[\"a\",\"\"]";
        QTest::newRow("bool non-zero") << bytes({3, 2}) << "true";
        QTest::newRow("trailing bytes ignored") << bytes({0, 1, 2, 3}) << "null";
        QTest::newRow("integer truncated") << bytes({1, 0, 0, 0, 0, 0, 0, 0x04, 0x40}) << "2";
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
        QTest::newRow("whole double") << "3.0";
        QTest::newRow("empty text") << R"("")";
        QTest::newRow("false") << "false";
        QTest::newRow("negative") << "-123456789012";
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
            QCOMPARE(box->get(std::string("v"))->dump(), value.dump());
            box->close();
        }
        auto box = Box::open(folder, QStringLiteral("values"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(box->get(std::string("v")));
        QCOMPARE(box->get(std::string("v"))->dump(), value.dump());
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
        for (auto* box : {plain.get(), encoded.get()})
            QVERIFY(box->put(std::string("before"), ptr("old")));
        QVERIFY(plain->put(key, value));
        const QByteArray bytes = frame(key, value.get());
        QVERIFY2(encoded->putEncoded(key, value, bytes.toStdString(), &error), qPrintable(error));

        // Memory holds the given value itself, and the index points at the appended frame.
        QCOMPARE(encoded->get(key).get(), value.get());
        const Box::Entry& entry = encoded->entries().at(key);
        QCOMPARE(entry.length, quint32(bytes.size()));
        QCOMPARE(entry.offset + entry.length, encoded->endOfFile());
        QCOMPARE(encoded->endOfFile(), plain->endOfFile());
        plain->close();
        encoded->close();
        QCOMPARE(readFile(encoded->dataPath()), readFile(plain->dataPath()));
        QCOMPARE(readFile(encoded->dataPath()).right(bytes.size()), bytes);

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
        QVERIFY(!box->putEncoded(std::string("k"), withValue ? ptr(Json::array({1, 2})) : nullptr,
                                 bytes.toStdString(), &error));
        QVERIFY2(error.contains(QStringLiteral("cache_box")), qPrintable(error));
        QCOMPARE(box->get(std::string("k")).get(), previous.get());
        QCOMPARE(box->endOfFile(), end);
        QCOMPARE(QFileInfo(box->dataPath()).size(), qint64(end));
    }

    void filesAreOwnerOnly() {
        const QString folder = freshFolder() + QStringLiteral("/nested/docs/");
        QString error;
        auto box = Box::open(folder, QStringLiteral("auth_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QVERIFY(box->put(std::string("k"), ptr(1)));
        const QString data = QDir(folder).filePath(QStringLiteral("auth_box.box"));
        QCOMPARE(box->dataPath(), QDir::cleanPath(data));
        QCOMPARE(QFile::permissions(data),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("auth_box.lock"))));
        QCOMPARE(Box::open(folder, QStringLiteral("AUTH_BOX"), &error), box);
    }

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
        std::vector<std::pair<quint64, quint32>> frames;
        {
            QString error;
            auto box = Box::open(source, QStringLiteral("cache_box"), &error);
            QVERIFY(box->put(std::string("a"), ptr("first value")));
            QVERIFY(box->put(std::string("b"), ptr(Json{{"n", 2}})));
            QVERIFY(box->put(std::string("c"), ptr(Json::array({1, "two", 3.5}))));
            QVERIFY(box->put(std::string("d"), ptr(true)));
            for (const auto& [key, entry] : box->entries())
                frames.emplace_back(entry.offset, entry.length);
            box->close();
        }
        const QByteArray whole = readFile(QDir(source).filePath(QStringLiteral("cache_box.box")));
        const qsizetype third = qsizetype(frames[2].first);
        const qsizetype fourth = qsizetype(frames[3].first);
        QCOMPARE(whole.size(), fourth + qsizetype(frames[3].second));

        for (qsizetype cut = third; cut < whole.size(); ++cut) {
            const QString folder = freshFolder();
            const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
            QVERIFY(writeFile(data, whole.left(cut)));
            const QStringList expected = cut < fourth ? QStringList{"a", "b"} : QStringList{"a", "b", "c"};
            const qsizetype goodEnd = cut < fourth ? third : fourth;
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
            if (cut == third || cut == fourth) {
                QVERIFY(copies.isEmpty());
            } else {
                QCOMPARE(copies.size(), 1);
                QCOMPARE(readFile(QDir(folder).filePath(copies.first())), whole.left(cut));
            }
        }
    }

    void corruptedMiddleFrame_data() {
        QTest::addColumn<int>("offsetInFrame");
        QTest::newRow("length") << 0;
        QTest::newRow("key") << 5;
        QTest::newRow("value") << 9;
        QTest::newRow("checksum") << -1;
    }
    void corruptedMiddleFrame() {
        QFETCH(int, offsetInFrame);
        const QString folder = freshFolder();
        quint64 second = 0, secondLength = 0;
        {
            QString error;
            auto box = Box::open(folder, QStringLiteral("box"), &error);
            for (int i = 0; i < 4; ++i)
                QVERIFY(box->put(quint32(i), ptr("value " + std::to_string(i))));
            second = box->entries().at(quint32(1)).offset;
            secondLength = box->entries().at(quint32(1)).length;
            box->close();
        }
        const QString data = QDir(folder).filePath(QStringLiteral("box.box"));
        QByteArray content = readFile(data);
        const qsizetype at =
            qsizetype(second) + (offsetInFrame >= 0 ? offsetInFrame : qsizetype(secondLength) - 1);
        content[at] = char(content[at] ^ 0x5a);
        QVERIFY(writeFile(data, content));

        QString error;
        auto box = Box::open(folder, QStringLiteral("box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(keysOf(*box), QStringList{"0"});
        QCOMPARE(QFileInfo(data).size(), qint64(second));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("box.box.damaged-*")}, QDir::Files).size(), 1);
    }

    void undecodableFrameFailsOpening_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("unknown key kind") << bytes({7, 1, 2, 3, 4, 0});
        QTest::newRow("key past frame") << bytes({1, 9, 'a'});
        QTest::newRow("unknown value tag") << bytes({0, 1, 0, 0, 0, 12});
        QTest::newRow("text past frame") << bytes({0, 1, 0, 0, 0, 4, 9, 0, 0, 0, 'a'});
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
        QCOMPARE(readFile(data), good + bad);
        // The failed opening released the lock.
        const int fd = ::open(QFile::encodeName(QDir(folder).filePath("queue_box.lock")).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        ::close(fd);
    }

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
            liveBytes += entry.length;
        const QString data = QDir(folder).filePath(QStringLiteral("cache_box.box"));
        QCOMPARE(box->supersededCount(), compacts ? 0 : replacements);
        QCOMPARE(QFileInfo(data).size() == qint64(liveBytes), compacts);
        QCOMPARE(box->endOfFile(), quint64(QFileInfo(data).size()));
        QVERIFY(!QFile::exists(data + QLatin1Char('c')));

        // Writes after the compaction land at the new end, and everything reads back.
        QVERIFY(box->put(std::string("after"), ptr("x")));
        box->close();
        box = Box::open(folder, QStringLiteral("cache_box"), &error);
        QVERIFY2(box, qPrintable(error));
        QCOMPARE(box->count(), live + 1);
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
        QCOMPARE(box->add(ptr("d")), std::optional<quint32>(3));
        QCOMPARE(box->clear(), std::optional<int>(3));
        QCOMPARE(QFileInfo(box->dataPath()).size(), 0);
        QCOMPARE(box->add(ptr("e")), std::optional<quint32>(0));
        box->close();
        box = Box::open(folder, QStringLiteral("q"), &error);
        QCOMPARE(box->add(ptr("f")), std::optional<quint32>(1));
    }

    void removeFirstTakesSmallestKey() {
        QString error;
        auto box = Box::open(freshFolder(), QStringLiteral("q"), &error);
        for (quint32 key : {7u, 3u, 4u})
            QVERIFY(box->put(key, ptr(int(key))));
        QVERIFY(box->put(std::string("text"), ptr(0)));
        QVERIFY(box->removeFirst());
        QCOMPARE(keysOf(*box), (QStringList{"4", "7", "text"}));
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
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        bool refused = false;
        QVERIFY(!Box::open(folder, QStringLiteral("auth_box"), &error, &refused));
        QVERIFY(refused);
        QVERIFY2(error.contains(QStringLiteral("auth_box")) &&
                     error.contains(QStringLiteral("already running")),
                 qPrintable(error));
        ::close(fd);
        QVERIFY(Box::open(folder, QStringLiteral("auth_box"), &error));
    }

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
};

QTEST_GUILESS_MAIN(TestBox)
#include "tst_box.moc"
