#pragma once

#include "core/json/Json.h"

// Freeing a big tree takes as long as copying it. These hand the last reference to a worker thread,
// so that the UI thread never frees a whole list.

class QThreadPool;

// The one thread that copies and frees big trees. glibc gives each thread an arena of its own: a
// tree freed on the thread that copies the next one leaves memory that copy takes again, where
// trees copied and freed on any pool thread would each leave their arena holding a freed tree.
QThreadPool* treePool();

// Drops `value`; when this was its last holder, the tree is freed on the tree thread.
void releaseOffThread(JsonPtr& value);

// Puts `next` into `slot`; the tree `slot` held is let go as releaseOffThread() does. Holders of
// store lists (tables, filters, indexes) replace their list this way, since whichever holder lets
// go last frees the whole tree.
void replaceTree(JsonPtr& slot, JsonPtr next);

// Hands the memory freed so far back to the system, on a worker thread soon (once for a burst of
// calls). glibc keeps freed memory in its arenas, and freed trees leave most of it in the middle of
// them, where the heap's own trimming (at its top) never reaches; a whole list freed per change or
// per sync would otherwise stay resident.
void returnFreedMemory();

// Holds a tree for a while (a list to put back on failure) and lets it go off the UI thread.
struct HeldTree {
    JsonPtr value;
    ~HeldTree() { releaseOffThread(value); }
};
