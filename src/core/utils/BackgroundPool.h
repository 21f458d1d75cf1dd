#pragma once

#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

class QThreadPool;

// The threads of the application's own work in the background (reading answers, comparing and
// freeing big trees, handing memory back, decoding images). Qt's painting and image conversions
// share out their work to the global pool and wait for it: long work of ours there would hold the
// window's paint until a thread of it is free again. Null once the program's statics are destroyed.
QThreadPool* backgroundPool();

// Runs `work` on the background threads; the future gives what it answers (await or watch it).
template <typename Work> auto runInBackground(Work&& work) {
    return QtConcurrent::run(backgroundPool(), std::forward<Work>(work));
}
// Runs `work` on a background thread, without a future (letting go of what it holds, for one).
void startInBackground(std::function<void()> work);

// Qt's painting shares its fills out to Qt's global pool and waits for them. Its threads are made
// now, from a background thread, and kept: making one maps its stack, which waits for the other
// threads' page faults (tens of milliseconds while the cache is read), and the first big paint
// would otherwise make them on the UI thread.
void keepPaintingThreadsReady();
