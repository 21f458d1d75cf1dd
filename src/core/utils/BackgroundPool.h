#pragma once

class QThreadPool;

// The threads of the application's own work in the background (reading answers, comparing and
// freeing big trees, handing memory back, decoding images). Qt's painting and image conversions
// share out their work to the global pool and wait for it: long work of ours there would hold the
// window's paint until a thread of it is free again. Null once the program's statics are destroyed.
QThreadPool* backgroundPool();
