// Breaks the threads rule: a page starts its own worker on Qt's global pool.
#include <QtConcurrent/QtConcurrentRun>
#include <QtGui/QImage>

void readLater() {
    (void)QtConcurrent::run([] {});
}
