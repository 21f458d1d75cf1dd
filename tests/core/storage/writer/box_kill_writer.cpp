// A writer for the storage kill test: queues changes, removes the oldest now and then and rewrites
// a large cached list (then one record of it, as a patch), noting each queue change in "acks.txt"
// once its operation has answered. The test kills it at random moments; a note written before the
// kill survives it.
#include "core/storage/ListChanges.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"

#include <QCoreApplication>
#include <QDir>

#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

int acks = -1;

// One write per line, so a kill never leaves half a note.
void note(const char* what, long long key) {
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", what, key);
    if (::write(acks, line, std::size_t(n)) != n)
        std::_Exit(3);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: box_kill_writer <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    LocalStorage::setStorageDirectory(root.filePath(QStringLiteral("documents")));
    LocalStorage::setPreferencesFile(root.filePath(QStringLiteral("preferences.ini")));
    SecretProtector::setKeyDirectory(root.filePath(QStringLiteral("private")));
    if (!LocalStorage::init()) {
        std::printf("error %s\n", qPrintable(LocalStorage::lastError()));
        return 1;
    }
    acks = ::open(qPrintable(root.filePath(QStringLiteral("acks.txt"))),
                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (acks < 0)
        return 1;
    std::printf("open\n");
    std::fflush(stdout);

    const std::string padding(1500, 'p');
    for (int round = 0;; ++round) {
        const Json payload = {{"round", round}, {"padding", padding}};
        if (!LocalStorage::enqueueSyncAction(QStringLiteral("change"), QStringLiteral("/students"),
                                             QStringLiteral("POST"), payload)) {
            std::printf("error %s\n", qPrintable(LocalStorage::lastError()));
            return 1;
        }
        note("queued", LocalStorage::getSyncQueueEntries().back().boxKey);

        if (round % 3 == 2) {
            const qint64 oldest = LocalStorage::getSyncQueueEntries().front().boxKey;
            if (!LocalStorage::removeSyncActionAt(0)) {
                std::printf("error %s\n", qPrintable(LocalStorage::lastError()));
                return 1;
            }
            note("removed", oldest);
        }

        // Every record of the list carries the round, so a half-written list would show.
        Json list = Json::array();
        for (int i = 0; i < 2000; ++i)
            list.push_back({{"id", i}, {"round", round}, {"name", "Student " + std::to_string(i)}});
        LocalStorage::setCachedData(QStringLiteral("students_list"), std::move(list));
        // Then one record changed as an edit changes it: written as a patch of the list.
        const JsonPtr before = LocalStorage::getCachedData(QStringLiteral("students_list"));
        const auto position = static_cast<std::size_t>(round % 2000);
        Json edited = *before;
        edited[position]["edited"] = round;
        const auto after = std::make_shared<const Json>(std::move(edited));
        ListChanges::note(before, after, {position});
        LocalStorage::setCachedData(QStringLiteral("students_list"), after);
        LocalStorage::setCachedData(QStringLiteral("round"), Json(round));
    }
}
