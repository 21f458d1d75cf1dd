// Resident memory of the client on a whole school (50,000 students, every big list at 50,000 records):
// a baseline taken before the benchmark's own data exist, then the cache written by a full sync, the
// storage opened again from its files (as at start-up) and the window shown until its first frame.
// Prints the growth over the baseline against the cached JSON text, the heap the decoded trees take,
// and the machine's load.
#include "BenchSchoolCache.h"
#include "BenchTiming.h"
#include "app/SchoolApp.h"
#include "core/json/TreeRelease.h"
#include "core/network/ApiClient.h"
#include "core/storage/LocalStorage.h"
#include "providers/AuthProvider.h"
#include "providers/FontScaleProvider.h"
#include "providers/SchoolDataProvider.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"
#include "widgets/frame/AppContext.h"

#include <QApplication>
#include <QFile>

#include <QCoroTask>

#include <malloc.h>

#include <cstdio>

namespace {

QByteArray loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readAll().split(' ').mid(0, 3).join(' ');
}

// The memory glibc keeps after frees goes back to the system, so each reading counts what is held.
double settledResidentMb() {
    QApplication::processEvents();
    malloc_trim(0);
    return bench::residentMb();
}

constexpr int kStudents = 50000;

// Heap bytes in use (glibc).
std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("load average at the start: %s\n", loadAverage().constData());
    TestEnvironment env;
    if (!env.isReady()) {
        std::fprintf(stderr, "test environment not ready\n");
        return 1;
    }
    LocalStorage::setToken(QStringLiteral("bench-token"));
    LocalStorage::setUser(Json{{"id", 1}, {"name", "Bench Admin"}, {"role", "ADMIN"}, {"school_id", 1}});
    QCoro::waitFor(SyncService(SyncService::StartMode::Manual).syncAll()); // the client's own start
    const double baseMb = settledResidentMb();

    bench::cacheWholeSchoolAndClose(env, kStudents);
    const double closedMb = settledResidentMb();
    if (!LocalStorage::init()) {
        std::fprintf(stderr, "storage did not open again\n");
        return 1;
    }
    const double loadedMb = settledResidentMb();

    double firstFrameMb = 0;
    {
        // Offline: the window shows what the cache holds and fetches nothing.
        env.connectivity().setOnline(false);
        SyncService sync(SyncService::StartMode::Manual);
        AuthProvider auth;
        FontScaleProvider fontScale;
        SchoolDataProvider data(sync);
        const AppContext context{sync, auth, fontScale, data};
        SchoolApp window(context);
        window.resize(1280, 800);
        window.show();
        window.repaint();
        bench::handleEventsFor(kFreedMemoryQuietMs + 500);
        firstFrameMb = settledResidentMb();
    }

    // Each value's text, and the heap a tree parsed from it takes.
    std::size_t textBytes = 0;
    std::size_t treeBytes = 0;
    std::size_t keys = 0;
    for (const QString& key : LocalStorage::cachedKeys()) {
        if (const JsonPtr value = LocalStorage::getCachedData(key)) {
            const std::string text = value->dump();
            textBytes += text.size();
            const std::size_t before = heapInUse();
            {
                const Json tree = Json::parse(text);
                treeBytes += heapInUse() - before;
            }
            ++keys;
        }
    }
    const double textMb = textBytes / (1024.0 * 1024.0);
    std::printf("school of %d students: %zu cached values, %.1f MB of JSON text\n", kStudents, keys, textMb);
    std::printf("  decoded trees take %.1f MB of heap, %.2f x their text\n", treeBytes / (1024.0 * 1024.0),
                double(treeBytes) / double(textBytes));
    std::printf("  resident before the data            %8.1f MB\n", baseMb);
    std::printf("  after the sync, storage closed       %8.1f MB  (+%.1f MB)\n", closedMb, closedMb - baseMb);
    std::printf("  cache opened again                   %8.1f MB  (+%.1f MB, %.2f x the text)\n", loadedMb,
                loadedMb - baseMb, (loadedMb - baseMb) / textMb);
    const double ratio = (firstFrameMb - baseMb) / textMb;
    std::printf(
        "  window's first frame                 %8.1f MB  (+%.1f MB, %.2f x the text; goal <= 3.0: %s)\n",
        firstFrameMb, firstFrameMb - baseMb, ratio, ratio <= 3.0 ? "met" : "NOT met");
    std::printf("load average at the end: %s\n", loadAverage().constData());
    LocalStorage::close();
    return 0;
}
