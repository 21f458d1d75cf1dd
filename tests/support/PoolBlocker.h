#pragma once

#include "core/utils/BackgroundPool.h"

#include <QSemaphore>
#include <QThreadPool>

// Keeps every thread of a pool busy until released, so work queued there waits.
class PoolBlocker final {
public:
    explicit PoolBlocker(QThreadPool* pool = backgroundPool())
        : _pool(pool)
        , _threads(pool->maxThreadCount()) {
        for (int i = 0; i < _threads; ++i)
            _pool->start([this] {
                _started.release();
                _gate.acquire();
            });
    }
    ~PoolBlocker() { release(); }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;

    // Waits until every blocker runs.
    bool engaged() { return _started.tryAcquire(_threads, 60000); }
    void release() {
        if (_threads > 0)
            _gate.release(_threads);
        _threads = 0;
        _pool->waitForDone();
    }

private:
    QThreadPool* _pool;
    int _threads = 0;
    QSemaphore _started;
    QSemaphore _gate;
};
