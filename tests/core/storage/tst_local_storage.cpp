/*
 * Runs LocalStorage against real files in a temporary folder: preferences, the sign-in records,
 * the cache and the queue of unsent changes. LocalStorage and SecretProtector keep static state,
 * so the fixture points them at fresh paths before opening the storage and closes it before the
 * folder goes. Most tests write through the public calls, then close and open again to prove that
 * the answer comes from the file and not from memory. Others damage, lock or replace the files
 * while the storage is closed and check what the next opening keeps, reports or refuses.
 */
#include "core/network/ApiClient.h"
#include "core/storage/Box.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"
#include "core/utils/Clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFuture>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class TestLocalStorage final : public QObject {
    Q_OBJECT

private:
    // Made anew for each test and data row. Resetting it deletes the folder with its content, so
    // the storage has to be closed first.
    std::unique_ptr<QTemporaryDir> _dir;

    QString documents() const { return _dir->filePath(QStringLiteral("documents")); }
    QString preferences() const { return _dir->filePath(QStringLiteral("config/preferences.ini")); }
    QString privateFolder() const { return _dir->filePath(QStringLiteral("private")); }

    // Drops what is held in memory and reads the files again. The paths and the key directory stay
    // as they were set.
    bool reopen() {
        LocalStorage::close();
        return LocalStorage::init();
    }

    // A file that cannot be opened reads as empty, so a search for text in it then fails instead
    // of passing unnoticed.
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Reduces the queue to its descriptions in queue order, so one comparison checks both the
    // content and the order.
    static QStringList descriptions() {
        QStringList out;
        for (const Json& entry : LocalStorage::getSyncQueue())
            out << QString::fromStdString(entry.value("description", ""));
        return out;
    }

private Q_SLOTS:
    // Sends QStandardPaths to its test locations, so that a path not set by the fixture stays out
    // of the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls this before each test function and each data row. The three paths must be set
    // before LocalStorage::init(), which opens the files there.
    void init() {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
        LocalStorage::setStorageDirectory(documents());
        LocalStorage::setPreferencesFile(preferences());
        SecretProtector::setKeyDirectory(privateFolder());
        QVERIFY2(LocalStorage::init(), qPrintable(LocalStorage::lastError()));
    }

    // Also runs after a failed check, and after tests that leave the storage unopened, so close()
    // has to cope with a storage that is not open.
    void cleanup() {
        LocalStorage::close();
        _dir.reset();
    }

    void createsBoxFiles() {
        for (const char* name : {"auth_box", "cache_box", "sync_queue_box"}) {
            const QString path = QDir(documents()).filePath(Box::dataFileName(QString::fromLatin1(name)));
            QVERIFY2(QFile::exists(path), qPrintable(path));
            // Masks out the bits that must be clear; the result is empty only if neither the group
            // nor others can read the file and others cannot write it.
            QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                     QFile::Permissions());
        }
        QVERIFY(LocalStorage::isOpen());
        // Calling init() on a storage that is already open succeeds.
        QVERIFY(LocalStorage::init());
    }

    void baseUrlPreference_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        // Taken from ApiClient instead of being written out, so the table holds when the built-in
        // address changes.
        const QString builtIn = ApiClient::baseUrl();
        // An invalid QVariant stands for a preference that is not in the file at all.
        QTest::newRow("absent") << QVariant() << builtIn;
        QTest::newRow("localhost") << QVariant(QStringLiteral("http://localhost:8000/api/v1")) << builtIn;
        // The loopback address counts wherever it occurs in the text: here it is in the path and
        // the host is another one, yet the stored value is still replaced.
        QTest::newRow("loopback inside")
            << QVariant(QStringLiteral("http://x.y/127.0.0.1/api/v1")) << builtIn;
        QTest::newRow("other server stays") << QVariant(QStringLiteral("https://other.example/api/v1"))
                                            << QStringLiteral("https://other.example/api/v1");
    }
    void baseUrlPreference() {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        LocalStorage::close();
        {
            // The inner scope matters: the QSettings destructor writes the file, and this must
            // have happened before LocalStorage::init() reads it.
            QSettings prefs(preferences(), QSettings::IniFormat);
            // The fixture's own init() has already stored an address, which would otherwise spoil
            // the "absent" row.
            prefs.clear();
            if (stored.isValid())
                prefs.setValue(QStringLiteral("api_base_url"), stored);
        }
        QVERIFY(LocalStorage::init());
        QCOMPARE(LocalStorage::getPreference(QStringLiteral("api_base_url")),
                 std::optional<QString>(expected));
        // Reads the file through a separate QSettings, since the corrected address must be written
        // back and not only answered.
        QSettings written(preferences(), QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("api_base_url")).toString(), expected);
    }

    void fontScale() {
        // With no scale stored the modifier is 1.0, which leaves sizes as they are.
        QCOMPARE(LocalStorage::getFontScaleModifier(), 1.0);
        QVERIFY(LocalStorage::setFontScaleModifier(1.2));
        QVERIFY(reopen());
        QCOMPARE(LocalStorage::getFontScaleModifier(), 1.2);
    }

    void authRecordsPersist() {
        const Json user = {{"id", 7}, {"name", "Asha"}, {"role", "ADMIN"}};
        QVERIFY(LocalStorage::setToken(QStringLiteral("tok-123")));
        QVERIFY(LocalStorage::setUser(user));
        QVERIFY(LocalStorage::setSchool({{"id", "s1"}, {"name", "Green Valley"}}));
        QVERIFY(reopen());
        QCOMPARE(LocalStorage::getToken(), std::optional<QString>(QStringLiteral("tok-123")));
        QVERIFY(LocalStorage::getUser() == std::optional<Json>(user));
        // The name is taken out of the stored school record; it is not saved by a call of its own.
        QCOMPARE(LocalStorage::getSchoolName(), std::optional<QString>(QStringLiteral("Green Valley")));
    }

    // A stored empty token is different from no token: the first answers an optional holding an
    // empty string, the second answers nullopt.
    void emptyTokenCounts() {
        QCOMPARE(LocalStorage::getToken(), std::nullopt);
        QVERIFY(LocalStorage::setToken(QString()));
        QCOMPARE(LocalStorage::getToken(), std::optional<QString>(QString()));
    }

    // Reads each file in the storage folder and looks for the token's bytes and for their base64
    // form. This runs without a flush because a sign-in record is in its file when the setter
    // returns.
    void tokenNeverStoredInClear() {
        const QString token = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.secret-token-value");
        QVERIFY(LocalStorage::setToken(token));
        QDirIterator files(documents(), QDir::Files);
        int checked = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray content = file.readAll();
            QVERIFY2(!content.contains(token.toUtf8()), qPrintable(file.fileName()));
            QVERIFY(!content.contains(token.toUtf8().toBase64()));
            ++checked;
        }
        // Guards the loop itself: with an empty or wrong folder it would check nothing and pass.
        // There are at least the three box files to see.
        QVERIFY(checked >= 3);
        const QString keyFile = QDir(privateFolder()).filePath(SecretProtector::keyFileName());
        // Only the owner may read and write the key. Qt reports the rights of the current user as
        // well as those of the owner, so both pairs of flags are expected.
        QCOMPARE(QFile::permissions(keyFile),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFileInfo(keyFile).size(), 32);
    }

    // A token is bound to the key it was protected with. Under another key it reads as absent, not
    // as garbage and not as an error that stops the program.
    void tokenUnderAnotherKeyIsAbsent() {
        QVERIFY(LocalStorage::setToken(QStringLiteral("tok")));
        SecretProtector::setKeyDirectory(_dir->filePath(QStringLiteral("other-user")));
        QCOMPARE(LocalStorage::getToken(), std::nullopt);
        // The other user gets a key of their own and a token that reads back under it.
        QVERIFY(LocalStorage::setToken(QStringLiteral("mine")));
        QCOMPARE(LocalStorage::getToken(), std::optional<QString>(QStringLiteral("mine")));
        SecretProtector::setKeyDirectory(privateFolder());
        // The second setToken() replaced the first token, so what is stored now belongs to the
        // other key, and going back to the first key finds nothing readable.
        QCOMPARE(LocalStorage::getToken(), std::nullopt);
    }

    // Protecting the same text twice must give different results that still read back, so equal
    // secrets cannot be told from their stored form. The non-ASCII letter checks that the text
    // survives its conversion to bytes.
    void protectedTextsDiffer() {
        const QString a = SecretProtector::protect(QStringLiteral("pässword"));
        const QString b = SecretProtector::protect(QStringLiteral("pässword"));
        QVERIFY(!a.isEmpty());
        QVERIFY(a != b);
        QCOMPARE(SecretProtector::unprotect(a), std::optional<QString>(QStringLiteral("pässword")));
        QCOMPARE(SecretProtector::unprotect(QStringLiteral("not base64 !")), std::nullopt);
        // Decodes as base64 but gives only three bytes, too few to be a protected text, so the
        // length has to be checked before the content is used.
        QCOMPARE(SecretProtector::unprotect(QStringLiteral("AAAA")), std::nullopt);
        QString tampered = a;
        // Swaps in B where an A stands and A otherwise, so the character is sure to change. One
        // altered character must make the whole text unreadable instead of giving a slightly wrong
        // one.
        tampered[10] = tampered[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QCOMPARE(SecretProtector::unprotect(tampered), std::nullopt);
    }

    void schoolName_data() {
        QTest::addColumn<QString>("school");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("present");
        QTest::newRow("text") << R"({"name":"Green Valley"})"
                              << "Green Valley" << true;
        // A name that is a number is answered as its text, 42 as "42".
        QTest::newRow("number") << R"({"name":42})"
                                << "42" << true;
        // A null name counts as no name, although the school record itself is there.
        QTest::newRow("null name") << R"({"name":null})"
                                   << "" << false;
        QTest::newRow("no name") << R"({"id":1})"
                                 << "" << false;
        // Storing a bare string succeeds, but it is not a school record: both the record and its
        // name then read as absent.
        QTest::newRow("not an object") << R"("Green Valley")"
                                       << "" << false;
    }
    void schoolName() {
        QFETCH(QString, school);
        QFETCH(QString, expected);
        QFETCH(bool, present);
        QCOMPARE(LocalStorage::getSchoolName(), std::nullopt);
        QVERIFY(LocalStorage::setSchool(Json::parse(school.toStdString())));
        QCOMPARE(LocalStorage::getSchoolName(), present ? std::optional<QString>(expected) : std::nullopt);
        // In this table the texts that begin with a brace are the objects, so the same data also
        // tells when getSchool() must have a value.
        QCOMPARE(LocalStorage::getSchool().has_value(), school.startsWith(QLatin1Char('{')));
    }

    // Signing out removes the token, the user and the school together. Cached lists and unsent
    // changes must outlive it, and the reopen shows that both the removal and the rest are in the
    // files.
    void clearAuthKeepsCacheAndQueue() {
        QVERIFY(LocalStorage::setToken(QStringLiteral("t")));
        QVERIFY(LocalStorage::setUser({{"id", 1}}));
        QVERIFY(LocalStorage::setSchool({{"name", "S"}}));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), Json::array({{{"id", 1}}})));
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Add"), QStringLiteral("/students"),
                                                QStringLiteral("POST"), {{"name", "A"}}));
        QVERIFY(LocalStorage::clearAuth());
        QVERIFY(reopen());
        QCOMPARE(LocalStorage::getToken(), std::nullopt);
        QCOMPARE(LocalStorage::getUser(), std::nullopt);
        QCOMPARE(LocalStorage::getSchool(), std::nullopt);
        QVERIFY(LocalStorage::getCachedData(QStringLiteral("students_list")));
        QCOMPARE(LocalStorage::syncQueueCount(), 1);
    }

    void cacheSharesValues() {
        auto list = std::make_shared<const Json>(Json::array({{{"id", 1}, {"name", "A"}}}));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), list));
        // Compares addresses, not content: the cache hands out the very object it was given,
        // without copying a large list. The value is const because several holders share it.
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("students_list")).get(), list.get());
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("active_working_session_id"), Json(3)));
        // A key that was never stored gives a null pointer, so callers have to test before they
        // dereference.
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("missing")), nullptr);
        QVERIFY(reopen());
        // After a reopen the value is decoded anew into another object, so only the content can be
        // compared.
        QVERIFY(*LocalStorage::getCachedData(QStringLiteral("students_list")) == *list);
        QVERIFY(*LocalStorage::getCachedData(QStringLiteral("active_working_session_id")) == Json(3));
    }

    // Splits a cache write in two: the costly encoding, which can run on any thread, and the
    // storing, which takes the finished frame together with the value it was made from.
    void encodedCacheWrite() {
        const QString key = QStringLiteral("students_list");
        QVERIFY(LocalStorage::setCachedData(key, Json::array({"old"})));
        auto list = std::make_shared<const Json>(Json::array({{{"id", 1}, {"name", "A"}}, {{"id", 2}}}));
        // The frame is made on another thread, as a sync does for large lists.
        QFuture<std::optional<std::string>> work =
            QtConcurrent::run([key, list] { return LocalStorage::encodeCachedData(key, *list); });
        std::optional<std::string> frame = work.result();
        QVERIFY(frame);
        QVERIFY(LocalStorage::setCachedDataEncoded(key, list, std::move(*frame)));
        QCOMPARE(LocalStorage::getCachedData(key).get(), list.get());
        QVERIFY(reopen());
        QVERIFY(*LocalStorage::getCachedData(key) == *list);
        // One key remains, so the encoded write replaced the old value and did not add a second
        // entry.
        QCOMPARE(LocalStorage::cachedKeys(), QStringList{key});
    }

    // A frame carries the key it was encoded for. Storing it under another key would leave memory
    // and file disagreeing after the next opening, so it is refused and the earlier value stays,
    // as the same object.
    void encodedCacheWriteRefusesAnotherKeysFrame() {
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("exams_list"), Json::array({"old"})));
        const JsonPtr before = LocalStorage::getCachedData(QStringLiteral("exams_list"));
        std::optional<std::string> frame =
            LocalStorage::encodeCachedData(QStringLiteral("students_list"), Json(1));
        QVERIFY(frame);
        QVERIFY(!LocalStorage::setCachedDataEncoded(QStringLiteral("exams_list"),
                                                    std::make_shared<const Json>(1), std::move(*frame)));
        QVERIFY(LocalStorage::lastError().contains(QStringLiteral("cache_box")));
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("exams_list")).get(), before.get());
        // A key of 300 characters is too long to be encoded, and the caller gets nullopt instead
        // of a frame.
        QVERIFY(!LocalStorage::encodeCachedData(QString(300, u'k'), Json(1)));
    }

    // The numbers are the cases of the switch in the test below, with 4 handled by its default
    // branch. The generation changes when the cache is dropped as a whole, not when single values
    // come and go.
    void cacheGenerationFollowsDroppedCache_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("changes");
        QTest::newRow("cache cleared") << 0 << true;
        QTest::newRow("storage reopened") << 1 << true;
        QTest::newRow("value written") << 2 << false;
        QTest::newRow("value removed") << 3 << false;
        QTest::newRow("sign-in record cleared") << 4 << false;
    }
    void cacheGenerationFollowsDroppedCache() {
        QFETCH(int, action);
        QFETCH(bool, changes);
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), Json::array()));
        // Read after the first write, so the comparison at the end sees the effect of the chosen
        // action alone.
        const quint64 before = LocalStorage::cacheGeneration();
        switch (action) {
        case 0:
            QVERIFY(LocalStorage::clearCache());
            break;
        case 1:
            QVERIFY(reopen());
            break;
        case 2:
            QVERIFY(LocalStorage::setCachedData(QStringLiteral("exams_list"), Json::array()));
            break;
        case 3:
            QVERIFY(LocalStorage::removeCachedData(QStringLiteral("students_list")));
            break;
        default:
            QVERIFY(LocalStorage::clearAuth());
        }
        QCOMPARE(LocalStorage::cacheGeneration() != before, changes);
    }

    void removeCachedDataWhere() {
        for (const char* key : {"exam_marks_1_2", "exam_marks_3", "exams_list", "students_list"})
            QVERIFY(LocalStorage::setCachedData(QString::fromLatin1(key), Json::array()));
        // The predicate sees each key. The trailing underscore matters: exams_list starts with
        // "exam" too but has to stay.
        QVERIFY(LocalStorage::removeCachedDataWhere(
            [](const QString& key) { return key.startsWith(QStringLiteral("exam_marks_")); }));
        QCOMPARE(LocalStorage::cachedKeys(), (QStringList{"exams_list", "students_list"}));
        QVERIFY(LocalStorage::removeCachedData(QStringLiteral("exams_list")));
        // The second removal finds nothing and still succeeds: the call promises that the key is
        // gone, not that it was there.
        QVERIFY(LocalStorage::removeCachedData(QStringLiteral("exams_list")));
        QVERIFY(reopen());
        QCOMPARE(LocalStorage::cachedKeys(), QStringList{"students_list"});
        QVERIFY(LocalStorage::clearCache());
        QVERIFY(LocalStorage::cachedKeys().isEmpty());
    }

    // Fixes the form of a queue entry: which members it has, their order, and the format of its id
    // and time. The owner's members come last, after those made by the call itself.
    void queueEntryShape() {
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Update fee (Offline)"),
                                                QStringLiteral("/fees/1"), QStringLiteral("PUT"),
                                                {{"amount", 10}}, {{"user_id", "u1"}, {"school_id", "s1"}}));
        const auto queue = LocalStorage::getSyncQueue();
        QCOMPARE(queue.size(), 1u);
        const Json& entry = queue.front();
        QStringList keys;
        for (const auto& [key, value] : entry.items())
            keys << QString::fromStdString(key);
        // Checked before the members are read below, because operator[] on a const value needs the
        // member to exist.
        QCOMPARE(keys, (QStringList{"id", "endpoint", "method", "payload", "description", "created_at",
                                    "user_id", "school_id"}));
        // Thirteen digits are the milliseconds since the epoch, as text.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{13}$"))
                    .match(QString::fromStdString(entry["id"]))
                    .hasMatch());
        QVERIFY(entry["payload"] == Json({{"amount", 10}}));
        const QString createdAt = QString::fromStdString(entry["created_at"]);
        const auto match =
            QRegularExpression(
                QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?$"))
                .match(createdAt);
        QVERIFY2(match.hasMatch(), qPrintable(createdAt));
        // Microseconds are written only if they are not zero: .123 and .123456 are right, .123000
        // is not. With three digits the group captures nothing, which also passes.
        QVERIFY(match.captured(1) != QStringLiteral("000"));
        // The first 23 characters end with the milliseconds, which is the precision
        // Qt::ISODateWithMs is given here. The pattern above leaves no room for a zone suffix.
        QVERIFY(QDateTime::fromString(createdAt.left(23), Qt::ISODateWithMs).isValid());
    }

    // Changes queued in the same millisecond share their "id" and keep their order.
    void sameMillisecondKeepsOrder() {
        // The milliseconds times 1000, plus 456 microseconds. Dividing by 1000 gives the id again,
        // and created_at ends in .123456.
        const qint64 micros =
            QDateTime(QDate(2024, 5, 1), QTime(9, 30, 15, 123)).toMSecsSinceEpoch() * 1000 + 456;
        Clock::setFixedMicros(micros);
        for (const char* d : {"first", "second", "third"})
            QVERIFY(LocalStorage::enqueueSyncAction(QString::fromLatin1(d), QStringLiteral("/x"),
                                                    QStringLiteral("POST"), Json::object()));
        // The real clock comes back before the reopen; the order below must come from the file and
        // not from differing times.
        Clock::reset();
        QVERIFY(reopen());
        QCOMPARE(descriptions(), (QStringList{"first", "second", "third"}));
        const auto queue = LocalStorage::getSyncQueue();
        QVERIFY(queue[0]["id"] == Json(std::to_string(micros / 1000)));
        QVERIFY(queue[2]["id"] == queue[0]["id"]);
        QVERIFY(queue[1]["created_at"] == Json("2024-05-01T09:30:15.123456"));
    }

    // Tells the two ways to name a change apart: by its box key, which stays with it, and by its
    // position, which shifts as others leave. Removing at a position that does not exist succeeds
    // and does nothing, on an empty queue as well.
    void queueByKey() {
        QVERIFY(LocalStorage::removeSyncActionAt(0));
        for (const char* d : {"a", "b", "c"})
            QVERIFY(LocalStorage::enqueueSyncAction(QString::fromLatin1(d), QStringLiteral("/x"),
                                                    QStringLiteral("POST"), Json::object()));
        auto entries = LocalStorage::getSyncQueueEntries();
        QCOMPARE(entries.size(), 3u);
        QCOMPARE(entries[2].boxKey, 2);
        Json changed = entries[1].entry;
        changed["description"] = "B";
        // Replacing keeps the key and therefore the place in the queue: B stands between a and c.
        QVERIFY(LocalStorage::replaceSyncAction(entries[1].boxKey, changed));
        // Replacing needs an existing key. An unknown one is an error with a message and does not
        // add an entry, so the count below stays at 3.
        QVERIFY(!LocalStorage::replaceSyncAction(99, changed));
        QVERIFY(!LocalStorage::lastError().isEmpty());
        QCOMPARE(LocalStorage::syncQueueCount(), 3);
        QCOMPARE(descriptions(), (QStringList{"a", "B", "c"}));
        QVERIFY(LocalStorage::removeSyncAction(entries[0].boxKey));
        QVERIFY(LocalStorage::removeSyncActionAt(5));
        // With a gone, position 1 is c, whose key is 2. Taking 1 for a key here would remove B
        // instead.
        QVERIFY(LocalStorage::removeSyncActionAt(1));
        QVERIFY(reopen());
        QCOMPARE(descriptions(), QStringList{"B"});
        // Keys keep counting after a reopen, so a new change lands last.
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("d"), QStringLiteral("/x"),
                                                QStringLiteral("POST"), Json::object()));
        // B holds key 1 and c held key 2. The new change gets 3, so a key that was given out once
        // is not used again.
        QCOMPARE(LocalStorage::getSyncQueueEntries().back().boxKey, 3);
        QVERIFY(LocalStorage::removeSyncActionAt(0));
        QVERIFY(LocalStorage::removeSyncActionAt(0));
        QVERIFY(LocalStorage::removeSyncActionAt(0));
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
    }

    // An empty, short or long key file cannot hold the key: it is replaced, the stored sign-in is
    // dropped and the user is told to sign in again; signing in then works.
    void unusableKeyFileIsReplaced_data() {
        // The lengths are 0, 5 and 33 bytes, on either side of the 32 bytes that a key file holds.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray("12345");
        QTest::newRow("long") << QByteArray(33, 'k');
    }
    void unusableKeyFileIsReplaced() {
        QFETCH(QByteArray, content);
        QVERIFY(LocalStorage::setToken(QStringLiteral("tok-1")));
        LocalStorage::close();
        const QString keyFile = QDir(privateFolder()).filePath(SecretProtector::keyFileName());
        {
            QFile file(keyFile);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        }
        SecretProtector::setKeyDirectory(privateFolder()); // forgets the key loaded before
        QVERIFY(LocalStorage::init());
        // Taking the notices also empties the list, so the check after the reopen would see only
        // new ones.
        const QStringList notices = LocalStorage::takeNotices();
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices.first().contains(QStringLiteral("Please sign in again")),
                 qPrintable(notices.first()));
        QCOMPARE(LocalStorage::getToken(), std::nullopt);
        // The replacement has been written in full by the time init() returns.
        QCOMPARE(QFileInfo(keyFile).size(), 32);
        QVERIFY2(LocalStorage::setToken(QStringLiteral("tok-2")), qPrintable(LocalStorage::lastError()));
        QVERIFY(reopen());
        QVERIFY(LocalStorage::takeNotices().isEmpty());
        QCOMPARE(LocalStorage::getToken(), std::optional<QString>(QStringLiteral("tok-2")));
    }

    // Damaged data cut off at opening is told, once.
    void damagedTailIsTold() {
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), Json::array({1, 2})));
        LocalStorage::close();
        QFile file(QDir(documents()).filePath(Box::dataFileName(QStringLiteral("cache_box"))));
        QVERIFY(file.open(QIODevice::Append));
        // Read as a little-endian number, the first four bytes announce a frame of 48 bytes, but
        // only 8 are there, as after an interrupted write. The explicit size is needed because the
        // text contains zero bytes.
        file.write("\x30\x00\x00\x00torn", 8);
        file.close();
        QVERIFY(LocalStorage::init());
        QStringList told;
        // The handler is set after init() and still receives the notice, so notices raised before
        // anyone listens are held back and delivered.
        LocalStorage::setNoticeHandler([&told](const QString& notice) { told << notice; });
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("cache_box")), qPrintable(told.first()));
        // The handler refers to a local list and must be removed before that list goes out of
        // scope.
        LocalStorage::setNoticeHandler({});
        QVERIFY(*LocalStorage::getCachedData(QStringLiteral("students_list")) == Json::array({1, 2}));
        // The torn bytes were cut from the file at the first opening, so the second has nothing
        // left to tell.
        QVERIFY(reopen());
        QVERIFY(LocalStorage::takeNotices().isEmpty());
    }

    // One damaged queued change costs only itself: the changes before and after it stay, in order
    // and under their keys; its loss is told once, in the user's words, and kept among the unsent
    // changes; the file is rewritten without it and its bytes are kept aside.
    void damagedQueuedChangeCostsOnlyItself_data() {
        // Names the damage, the descriptions that must remain and the notice expected. An empty
        // notice means that nothing was lost.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("told");
        const QString fee =
            QStringLiteral("A queued change could not be read and was dropped: Fee collection for "
                           "Aarav Sharma (made 17 Dec 2026, 09:30 AM).");
        const QStringList ends = {"Admitted student: Asha", "Returned book: Gitanjali"};
        QTest::newRow("a byte of its body") << "body" << ends << fee;
        QTest::newRow("its value's tag") << "tag" << ends << fee;
        QTest::newRow("its length") << "length" << ends << fee;
        // With the description unreadable the notice names the area instead, here fees, as in the
        // change's endpoint /fees/collect.
        QTest::newRow("its description and length")
            << "description and length" << ends
            << QStringLiteral(
                   "A queued change in fees could not be read and was dropped (made 17 Dec 2026, 09:30 AM).");
        QTest::newRow("the last change")
            << "last" << QStringList{"Admitted student: Asha", "Fee collection for Aarav Sharma"}
            << QStringLiteral("A queued change could not be read and was dropped: Returned book: Gitanjali "
                              "(made 17 Dec 2026, 09:30 AM).");
        // A damaged removal loses no change: the withdrawn one must not come back, and there is
        // nothing to tell the user.
        QTest::newRow("the removal of a change")
            << "removal"
            << QStringList{"Admitted student: Asha", "Fee collection for Aarav Sharma",
                           "Returned book: Gitanjali"}
            << QString();
    }
    void damagedQueuedChangeCostsOnlyItself() {
        QFETCH(QString, damage);
        QFETCH(QStringList, left);
        QFETCH(QString, told);
        // Fixes the time that the notices quote, so their full text can be compared.
        Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(9, 30)));
        const Json owner = {{"user_id", "5"}, {"school_id", "7"}};
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Admitted student: Asha"),
                                                QStringLiteral("/students"), QStringLiteral("POST"),
                                                Json{{"name", "Asha"}}, owner));
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Fee collection for Aarav Sharma"),
                                                QStringLiteral("/fees/collect"), QStringLiteral("POST"),
                                                Json{{"student_id", 12}, {"amount", 500}}, owner));
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Returned book: Gitanjali"),
                                                QStringLiteral("/library/return/4"), QStringLiteral("PUT"),
                                                Json::object(), owner));
        if (damage == QLatin1String("removal")) {
            QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Withdrawn"), QStringLiteral("/x"),
                                                    QStringLiteral("POST"), Json::object(), owner));
            // The three changes above hold the keys 0 to 2, so the withdrawn one has key 3. Its
            // removal is written as a frame of its own at the end of the file.
            QVERIFY(LocalStorage::removeSyncAction(3));
        }
        Clock::reset();
        LocalStorage::close();

        const QString path = QDir(documents()).filePath(Box::dataFileName(QStringLiteral("sync_queue_box")));
        QByteArray bytes = readAll(path);
        std::vector<qsizetype> frames;
        // Each frame starts with its length as a little-endian 32-bit number that counts the whole
        // frame, so adding it to the position leads to the next one. This walk needs the file
        // undamaged and therefore comes before the changes below.
        for (qsizetype at = 0; at < bytes.size(); at += qFromLittleEndian<quint32>(bytes.constData() + at))
            frames.push_back(at);
        const qsizetype second = frames.at(1);
        if (damage == QLatin1String("body")) {
            // Searches from the second frame on and turns "amount" into "amXunt". The frame keeps
            // its length, so only its content no longer fits its checksum.
            bytes[bytes.indexOf("amount", second) + 2] = 'X';
        } else if (damage == QLatin1String("tag")) {
            // The length and the key fill the first nine bytes of a frame, so byte 9 is where the
            // value begins.
            bytes[second + 9] = char(0xEE);
        } else if (damage.contains(QLatin1String("length"))) {
            // The length becomes 4294967295, far beyond the end of the file. The next frame can no
            // longer be reached by adding it, yet the change behind it has to be found.
            bytes.replace(second, 4, QByteArray(4, char(0xFF)));
            // Renames the member to "Description" as well, so the text can no longer be looked up
            // by its name.
            if (damage.contains(QLatin1String("description")))
                bytes[bytes.indexOf("description", second)] = 'D';
        } else if (damage == QLatin1String("last")) {
            // Searches from the third frame on and changes "/library" to "/Library", again without
            // altering the length.
            bytes[bytes.indexOf("/library", frames.at(2)) + 1] = 'L';
        } else {
            // A removal has no value, so its checksum starts at byte 9. Flipping a bit is certain
            // to change the byte, whatever it was.
            bytes[frames.back() + 9] ^= 0x01; // the removal frame's checksum
        }
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }

        QVERIFY2(LocalStorage::init(), qPrintable(LocalStorage::lastError()));
        const QStringList notices = LocalStorage::takeNotices();
        QCOMPARE(descriptions(), left);
        if (told.isEmpty()) {
            QVERIFY2(notices.isEmpty(), qPrintable(notices.join(u'\n')));
            // A damaged removal must not leave a record among the unsent changes either.
            QVERIFY(LocalStorage::unsentChanges().empty());
            return;
        }
        QCOMPARE(notices, QStringList{told});
        const auto unsent = LocalStorage::unsentChanges();
        QCOMPARE(unsent.size(), std::size_t(1));
        QCOMPARE(unsent.front().record.value("reason", std::string()),
                 std::string("It could not be read from the data saved on this computer and was dropped."));
        // The owner is saved with the lost change, so it can still be told whose it was.
        QCOMPARE(unsent.front().record.value("user_id", std::string()), std::string("5"));
        // Exactly one file with the original bytes is set aside, named after the box file.
        QCOMPARE(
            QDir(documents()).entryList({QStringLiteral("sync_queue_box.box.damaged-*")}, QDir::Files).size(),
            1);

        // Told once: the file no longer holds the damaged change; the others keep their keys.
        QVERIFY(reopen());
        QVERIFY(LocalStorage::takeNotices().isEmpty());
        QCOMPARE(descriptions(), left);
        // Still one: the record outlives the reopen and is not added a second time.
        QCOMPARE(LocalStorage::unsentChanges().size(), std::size_t(1));
        const auto entries = LocalStorage::getSyncQueueEntries();
        QCOMPARE(entries.front().boxKey, 0);
        // Losing the last change leaves the keys 0 and 1; losing the middle one leaves 0 and 2.
        // The survivors are not numbered anew.
        QCOMPARE(entries.back().boxKey, damage == QLatin1String("last") ? 1 : 2);
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Next"), QStringLiteral("/y"),
                                                QStringLiteral("POST"), Json::object()));
        // The queue stays usable after the repair, and a new change still goes behind the
        // survivors.
        QCOMPARE(descriptions().constLast(), QStringLiteral("Next"));
        QCOMPARE(LocalStorage::syncQueueCount(), int(left.size()) + 1);
    }

    // A queued change and the sign-in are in the file when their operation answers; a cache write
    // is there once flushed.
    void queueAndSignInAreWrittenBeforeAnswering() {
        // Looks into the box file while the storage is still open, so it sees what has been
        // written and not what close() would write.
        auto fileHas = [this](const char* box, const QByteArray& text) {
            return readAll(QDir(documents()).filePath(Box::dataFileName(QString::fromLatin1(box))))
                .contains(text);
        };
        QVERIFY(LocalStorage::enqueueSyncAction(QStringLiteral("Add student Asha"),
                                                QStringLiteral("/students"), QStringLiteral("POST"),
                                                Json::object()));
        QVERIFY(fileHas("sync_queue_box", "Add student Asha"));
        QVERIFY(LocalStorage::setUser({{"name", "Ravi Kumar"}}));
        QVERIFY(fileHas("auth_box", "Ravi Kumar"));
        // The removal must be durable too: otherwise a change already taken off the queue would be
        // back after the reopen and could be sent twice.
        QVERIFY(LocalStorage::removeSyncActionAt(0));
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("fees_types"), Json::array({"Tuition fee"})));
        // Cache writes may lag behind their call, so the file is read only after this.
        QVERIFY(LocalStorage::flush());
        QVERIFY(fileHas("cache_box", "Tuition fee"));
        QVERIFY(reopen());
        QCOMPARE(LocalStorage::syncQueueCount(), 0);
        QVERIFY(*LocalStorage::getCachedData(QStringLiteral("fees_types")) == Json::array({"Tuition fee"}));
    }

    void secondInstanceIsRefused() {
        LocalStorage::close();
        const QString lock = QDir(documents()).filePath(Box::lockFileName(QStringLiteral("cache_box")));
        // Opened without O_CREAT, so the lock file must still exist after close(). An flock lock
        // belongs to the open file, so this second descriptor stands in for another program even
        // within one process.
        const int fd = ::open(QFile::encodeName(lock).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        // LOCK_NB makes the call fail at once instead of hanging the test when the storage has not
        // let go of its lock.
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        QVERIFY(!LocalStorage::init());
        // One locked box refuses the whole storage: it must not stay open in part.
        QVERIFY(!LocalStorage::isOpen());
        QVERIFY2(LocalStorage::lastError().contains(QStringLiteral("already running")),
                 qPrintable(LocalStorage::lastError()));
        QVERIFY(LocalStorage::lastError().contains(QStringLiteral("cache_box")));
        ::close(fd);
        // Works as soon as the lock is gone, so the failed attempt kept no lock of its own that
        // would block the next one.
        QVERIFY(LocalStorage::init());
    }

    // The small values are made ready ahead, off the UI thread and without being asked for, while
    // the big ones wait for the rest of the cache to be read; none is then decoded on the UI thread.
    void smallValuesAreReadAhead() {
        // The names alone take at least 200 times 9 characters, 1800 in all, which puts this value
        // above the limit of 1024 used below. The other two stay well under it.
        Json big = Json::array();
        for (int i = 1; i <= 200; ++i)
            big.push_back(Json{{"id", i}, {"name", "Student " + std::to_string(i)}});
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), big));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("fees_types"), Json::array({Json{{"id", 1}}})));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("system_settings"), Json{{"currency", "INR"}}));
        QVERIFY(LocalStorage::flush());
        LocalStorage::close();
        QVERIFY2(LocalStorage::init(), qPrintable(LocalStorage::lastError()));
        for (const char* key : {"students_list", "fees_types", "system_settings"})
            QVERIFY(LocalStorage::isCachedDataPending(QString::fromLatin1(key)));
        // Empties the list of keys that were read too early, so the check further down counts only
        // the reads made in between.
        LocalStorage::takeCachedKeysReadBeforeReady();

        LocalStorage::readCachedValuesBelow(1024);
        // Waits while events are processed, because the values become ready in the background at
        // no fixed moment.
        QTRY_VERIFY(LocalStorage::isCachedDataReady(QStringLiteral("fees_types")) &&
                    LocalStorage::isCachedDataReady(QStringLiteral("system_settings")));
        // Must come before the list is read at the end of the test, since asking for a value makes
        // it ready.
        QVERIFY(LocalStorage::isCachedDataPending(QStringLiteral("students_list")));
        QCOMPARE(*LocalStorage::getCachedData(QStringLiteral("system_settings")),
                 (Json{{"currency", "INR"}}));
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("fees_types"))->size(), std::size_t(1));
        // Both small values were ready when they were read, so neither counts as read too early.
        QVERIFY(LocalStorage::takeCachedKeysReadBeforeReady().isEmpty());
        // A value still pending is not refused: asking for it gives the complete list.
        QCOMPARE(*LocalStorage::getCachedData(QStringLiteral("students_list")), big);
    }

    // The cache opened again answers every value as it was kept; none is decoded at opening, the
    // ones nobody asks for become ready by themselves, and a key's mark lasts until it is set.
    void cacheOpensWithoutDecoding() {
        const Json big = Json::array({Json{{"id", 1}, {"name", "Asha"}}, Json{{"id", 2}, {"name", "Ravi"}}});
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), big));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("fees_types"), Json{{"a", 1}}));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("dashboard_stats"), Json{{"metrics", 1}}));
        QVERIFY(LocalStorage::flush());
        LocalStorage::close();
        QVERIFY2(LocalStorage::init(), qPrintable(LocalStorage::lastError()));

        QCOMPARE(LocalStorage::cachedKeys().size(), 3);
        // Opening lists the keys but has not decoded the values. A missing key is not ready
        // either, so "not ready" does not mean that a value will come.
        QVERIFY(!LocalStorage::isCachedDataReady(QStringLiteral("students_list")));
        QVERIFY(!LocalStorage::isCachedDataReady(QStringLiteral("missing")));
        // A missing key has an expired mark, the same answer as for a value replaced since the
        // mark was taken.
        QVERIFY(LocalStorage::cachedDataMark(QStringLiteral("missing")).expired());
        const std::weak_ptr<const void> mark = LocalStorage::cachedDataMark(QStringLiteral("fees_types"));
        QVERIFY(!mark.expired());
        // Asking for a value that is not ready decodes it at once, and it counts as ready from
        // then on.
        const JsonPtr students = LocalStorage::getCachedData(QStringLiteral("students_list"));
        QVERIFY(students && *students == big);
        QVERIFY(LocalStorage::isCachedDataReady(QStringLiteral("students_list")));
        QTRY_VERIFY(LocalStorage::isCachedDataReady(QStringLiteral("fees_types")) &&
                    LocalStorage::isCachedDataReady(QStringLiteral("dashboard_stats")));
        // Becoming ready is not a change: the mark has to survive the decoding, or holders would
        // take an unchanged value for a new one.
        QVERIFY(!mark.expired());
        QVERIFY(*LocalStorage::getCachedData(QStringLiteral("fees_types")) == (Json{{"a", 1}}));
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("fees_types"), Json{{"a", 2}}));
        // Storing a new value ends the mark, which tells a holder that what it took from the old
        // one is out of date.
        QVERIFY(mark.expired());
        QVERIFY(LocalStorage::removeCachedData(QStringLiteral("dashboard_stats")));
        QVERIFY(!LocalStorage::getCachedData(QStringLiteral("dashboard_stats")));
    }

    // A frame that is complete but cannot be decoded makes init() fail and name the box. This
    // differs from a torn tail, which is cut off with a notice while the storage opens.
    void undecodableBoxFailsInit() {
        LocalStorage::close();
        QByteArray body("\x0c\x00\x00\x00\x09\x01\x00\x00", 8);
        // The eight bytes and the four of the checksum make 12, the length given in the first
        // byte, so the frame is not taken for one that was cut short.
        const auto crc = BoxCodec::crc32(body.constData(), 8);
        body.append(reinterpret_cast<const char*>(&crc), 4);
        body[0] = 12;
        QFile file(QDir(documents()).filePath(Box::dataFileName(QStringLiteral("sync_queue_box"))));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
        file.close();
        QVERIFY(!LocalStorage::init());
        QVERIFY2(LocalStorage::lastError().contains(QStringLiteral("sync_queue_box")),
                 qPrintable(LocalStorage::lastError()));
    }

    void failedWriteReportsAndKeepsMemory() {
        LocalStorage::close();
        const QString data = QDir(documents()).filePath(Box::dataFileName(QStringLiteral("cache_box")));
        // The link cannot be made while a file of that name exists, so the box file has to go
        // first.
        QVERIFY(QFile::remove(data));
        // On Linux /dev/full can be opened, but each write to it fails as on a full disk. The box
        // therefore opens normally and only its writing goes wrong.
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), data));
        QVERIFY(LocalStorage::init());
        QStringList told;
        LocalStorage::setNoticeHandler([&told](const QString& notice) { told << notice; });
        // The cache answers at once; the failure comes with the write.
        QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), Json::array()));
        QVERIFY(!LocalStorage::flush());
        LocalStorage::setNoticeHandler({});
        QVERIFY(LocalStorage::lastError().contains(QStringLiteral("cache_box")));
        // The value whose write failed is taken back, so the cache again answers what it had
        // before, here nothing.
        QCOMPARE(LocalStorage::getCachedData(QStringLiteral("students_list")), nullptr);
        // One failure gives one notice, even though the setter had already answered with success.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("cache_box")), qPrintable(told.first()));
        // The sign-in box has a file of its own and goes on working while the cache cannot be
        // written.
        QVERIFY(LocalStorage::setUser({{"id", 1}}));
    }
};

// Runs the tests under a QCoreApplication, which needs no display and has the event processing
// that the QTRY checks wait in.
QTEST_GUILESS_MAIN(TestLocalStorage)
#include "tst_local_storage.moc"
