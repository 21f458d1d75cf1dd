#pragma once

#include "BenchSchool.h"
#include "BenchTiming.h"
#include "core/network/ApiClient.h"
#include "core/network/NetworkInfo.h"
#include "core/storage/LocalStorage.h"
#include "core/storage/SecretProtector.h"
#include "services/SyncService.h"
#include "support/FakeConnectivitySource.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <QCoroTask>

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace bench {

// The machine's load averages over 1, 5 and 15 minutes.
inline QByteArray loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().split(' ').mid(0, 3).join(' ');
}

// Copies every file under `from` to the same place under `to`.
inline bool copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(path, target))
            return false;
    }
    return true;
}

// Points the storage at the home kept at `root` (the folders of TestEnvironment) and the network
// watch at a computer that is offline, as a fresh process of a benchmark starts the client.
inline void useHomeOffline(const QString& root) {
    auto source = std::make_unique<FakeConnectivitySource>();
    source->setOnline(false);
    NetworkInfo::instance().setSource(std::move(source));
    ApiClient::setBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    LocalStorage::setStorageDirectory(QDir(root).filePath(QStringLiteral("documents")));
    LocalStorage::setPreferencesFile(QDir(root).filePath(QStringLiteral("config/preferences.ini")));
    SecretProtector::setKeyDirectory(QDir(root).filePath(QStringLiteral("private")));
}

// The figures a fresh process of a benchmark printed on its line "figures name value name value ...".
using ChildFigures = std::map<std::string, double>;

// Runs this program with `arguments` in a fresh process; its figures, and the other lines it printed
// in `lines`. Nothing when it failed or printed no figures.
inline std::optional<ChildFigures> runChild(const QStringList& arguments,
                                            QList<QByteArray>* lines = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return std::nullopt;
    ChildFigures figures;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("figures ")) {
            if (lines && !line.isEmpty())
                lines->push_back(line);
            continue;
        }
        const QList<QByteArray> parts = line.mid(8).split(' ');
        for (int i = 0; i + 1 < parts.size(); i += 2)
            figures[parts[i].toStdString()] = parts[i + 1].toDouble();
    }
    if (figures.empty())
        return std::nullopt;
    return figures;
}

// Syncs a whole school of `students` (every big list as long) from `env`'s server into the cache,
// then writes the cache out and closes it, as a client would leave it before its next start.
inline void cacheWholeSchoolAndClose(TestEnvironment& env, int students) {
    {
        const auto bodies = schoolBodies(students, students);
        for (const auto& [path, body] : bodies)
            env.server().on("GET", path, ScriptedResponse::raw(200, body, "application/json"));
        SyncService sync(SyncService::StartMode::Manual);
        QCoro::waitFor(sync.syncAll());
        env.server().resetScript();
    }
    handleEventsFor(500);
    LocalStorage::flush();
    LocalStorage::close();
}

} // namespace bench
