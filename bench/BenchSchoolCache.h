#pragma once

#include "BenchSchool.h"
#include "BenchTiming.h"
#include "core/storage/LocalStorage.h"
#include "services/SyncService.h"
#include "support/TestSupport.h"

#include <QCoroTask>

namespace bench {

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
