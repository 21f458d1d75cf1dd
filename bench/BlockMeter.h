#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace bench {

// The longest time the event loop was held: the longest gap between ticks of a 10 ms timer,
// beyond its interval.
class BlockMeter final : public QObject {
public:
    BlockMeter() {
        _timer.setInterval(10);
        _timer.setTimerType(Qt::PreciseTimer);
        connect(&_timer, &QTimer::timeout, this, [this] {
            const qint64 now = _clock.nsecsElapsed();
            _longest = std::max(_longest, now - _last);
            _last = now;
        });
    }
    void start() {
        _longest = 0;
        _clock.start();
        _last = 0;
        _timer.start();
    }
    // Also counts the time since the last tick, so a block at the very end is not missed.
    double stopMs() {
        _longest = std::max(_longest, _clock.nsecsElapsed() - _last);
        _timer.stop();
        return std::max<qint64>(0, _longest - 10'000'000) / 1e6;
    }
    // The longest hold so far, the time since the last tick counted; the meter runs on.
    double longestMs() {
        _longest = std::max(_longest, _clock.nsecsElapsed() - _last);
        return std::max<qint64>(0, _longest - 10'000'000) / 1e6;
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _last = 0;
    qint64 _longest = 0;
};

} // namespace bench
