// Offline edits and a program killed between them: the files as the kill leaves them (taken while
// the writers may still be busy, without a flush or a clean close) are opened again, and every
// change that had answered "queued" is in the queue, in order, and the cached list reads whole.
#include "core/result/StoreResult.h"
#include "core/storage/LocalStorage.h"
#include "providers/school_data/StudentsStore.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QCoroTask>

#include <string>

namespace {

Json student(int i) {
    return Json{{"id", i + 1},
                {"name", "Student " + std::to_string(i)},
                {"class_id", 1 + i % 12},
                {"notes", std::string(200, char('a' + i % 26))}};
}

// Copies the box files of `from` into `to`: what a killed program leaves on disk (its writes are in
// the page cache, which a kill does not lose).
bool copyBoxes(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    const QStringList boxes = QDir(from).entryList({QStringLiteral("*.box")}, QDir::Files);
    for (const QString& name : boxes)
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            return false;
    return !boxes.isEmpty();
}

} // namespace

class TestStoreKill final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void queuedEditsSurviveKill_data() {
        QTest::addColumn<int>("students");
        QTest::addColumn<int>("edits");
        QTest::newRow("small list") << 40 << 5;
        // Copied on the tree thread; the cache writer writes the edits as patches of the list.
        QTest::newRow("large list") << 6000 << 8;
    }

    void queuedEditsSurviveKill() {
        QFETCH(int, students);
        QFETCH(int, edits);
        QTemporaryDir killed;
        QVERIFY(killed.isValid());
        const QString snapshot = killed.filePath(QStringLiteral("documents"));
        {
            StoreFixture f;
            QVERIFY(f.setUp());
            Json list = Json::array();
            for (int i = 0; i < students; ++i)
                list.push_back(student(i));
            QVERIFY(LocalStorage::setCachedData(QStringLiteral("students_list"), std::move(list)));
            QVERIFY(LocalStorage::flush());
            f.cutNetwork();

            for (int edit = 0; edit < edits; ++edit) {
                const int index = (edit * 7) % students;
                const StoreResult result = QCoro::waitFor(f.store->students().updateStudent(
                    index, Json{{"name", "Edited " + std::to_string(edit)}}));
                QVERIFY2(result.isQueued(), qPrintable(result.message));
            }
            // Killed now: no flush, no close.
            QVERIFY(copyBoxes(LocalStorage::storageDirectory(), snapshot));
        }

        LocalStorage::setStorageDirectory(snapshot);
        LocalStorage::setPreferencesFile(killed.filePath(QStringLiteral("preferences.ini")));
        QVERIFY2(LocalStorage::init(), qPrintable(LocalStorage::lastError()));
        const std::vector<Json> queue = LocalStorage::getSyncQueue();
        QCOMPARE(int(queue.size()), edits);
        for (int edit = 0; edit < edits; ++edit) {
            const Json& entry = queue[std::size_t(edit)];
            const int id = (edit * 7) % students + 1;
            QCOMPARE(entry.value("method", ""), std::string("PUT"));
            QCOMPARE(entry.value("endpoint", ""), "/students/" + std::to_string(id));
            QCOMPARE(entry["payload"].value("name", ""), "Edited " + std::to_string(edit));
        }
        // The cache may lag behind the queue, but what it holds is a whole list.
        const JsonPtr cached = LocalStorage::getCachedData(QStringLiteral("students_list"));
        QVERIFY(cached && cached->is_array());
        QCOMPARE(int(cached->size()), students);
        for (const Json& record : *cached)
            QVERIFY(record.is_object() && record.contains("id"));
        LocalStorage::close();
    }
};

QTEST_MAIN(TestStoreKill)
#include "tst_store_kill.moc"
