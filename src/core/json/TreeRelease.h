#pragma once

#include "core/json/Json.h"

// Freeing a big tree takes as long as copying it. These hand the last reference to a worker thread,
// so that the UI thread never frees a whole list.

#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <utility>

class QThreadPool;

// The one thread that builds and copies big trees. glibc gives each thread an arena of its own: a
// list an edit lets go returns to the arena the next edit's copy takes memory from, and the UI
// thread's arena stays free of the holes whole lists leave (which slow every allocation there).
QThreadPool* treePool();
// Runs `work` on the tree thread and waits for it.
void runOnTreeThread(const std::function<void()>& work);
// Runs `work` on the tree thread; the future gives what it answers (await it).
template <typename Work> auto onTreeThread(Work&& work) {
    return QtConcurrent::run(treePool(), std::forward<Work>(work));
}
// Runs `work` on the tree thread, without a future.
void startOnTreeThread(std::function<void()> work);

// Drops `value`; when this was its last holder, the tree is freed on a worker thread.
void releaseOffThread(JsonPtr& value);
// The same for a tree whose like comes again soon (a list a sync fetched and did not keep): its
// memory is kept for the next one instead of being handed back, which would hold the allocator
// (and any thread allocating) while it runs.
void releaseOffThreadKeepingMemory(JsonPtr& value);

// Puts `next` into `slot`; the tree `slot` held is let go as releaseOffThread() does. Holders of
// store lists (tables, filters, indexes) replace their list this way, since whichever holder lets
// go last frees the whole tree.
void replaceTree(JsonPtr& slot, JsonPtr next);

// Freed memory is handed back once no big tree was let go and no big list copied for an edit for
// this long.
inline constexpr int kFreedMemoryQuietMs = 2000;

// Hands the memory freed so far back to the system, on a worker thread, once things are quiet.
// glibc keeps freed memory in its arenas, and freed trees leave most of it in the middle of them,
// where the heap's own trimming (at its top) never reaches; a whole list freed per sync would
// otherwise stay resident. Handing back walks every arena under its lock and unmaps page by page:
// while it runs, every thread that allocates (the UI thread too) is slowed, and the memory handed
// back is faulted in anew by the next list. So it waits for a pause: not while a sync or a page's
// answers let lists go one after another, nor while edits copy lists, whose next copy would take the
// same memory again, nor while the user acts.
void returnFreedMemory();

// Notes that a big list is being copied for an edit: memory is handed back only once edits have
// paused (see returnFreedMemory()).
void noteListEdited();
// Notes that the user acts (a key, the mouse, a screen opened): memory is handed back only once the
// user has paused too, since handing back holds the UI thread's allocations for as long as it runs
// (a few hundred milliseconds on a whole school's heap).
void noteUserActivity();
// How many times freed memory was handed back so far (asked of the allocator, which with glibc
// gives it back to the system).
int freedMemoryHandBacks();

// Holds a tree for a while (a list to put back on failure) and lets it go off the UI thread.
struct HeldTree {
    JsonPtr value;
    ~HeldTree() { releaseOffThread(value); }
};
