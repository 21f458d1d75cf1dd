#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <functional>

// Waits for what a test checks instead of for a fixed time.
namespace Waits {

// Handles what is waiting in the event loop now (posted events such as deferred layouts and
// queued calls, window events, timers due): what a widget does "on the next turn of the event
// loop" is done when it returns.
inline void turn() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
}

// Processes events until `ready` holds, for up to `ms`; `ready` is first asked after one turn of
// the event loop. Whether it held.
inline bool until(const std::function<bool()>& ready, int ms = 5000) {
    turn();
    return QTest::qWaitFor(ready, ms);
}

// What `find` finds once it has had up to `ms` to come to nothing, asked again as events come in
// (a layout settles over a few turns of the event loop). Nothing found counts only when it is
// still so after one more turn.
inline QStringList settled(const std::function<QStringList()>& find, int ms = 1000) {
    QStringList found;
    until(
        [&] {
            found = find();
            if (!found.isEmpty())
                return false;
            turn();
            found = find();
            return found.isEmpty();
        },
        ms);
    return found;
}

// Processes events until `turns` turns of the event loop in a row left `count` as it was (for
// up to `ms`): a count of requests or signals that nothing queued adds to any more. Whether it
// came to rest.
inline bool quiet(const std::function<int()>& count, int turns = 3, int ms = 10000) {
    int seen = -1;
    int still = 0;
    return until(
        [&] {
            const int now = count();
            still = now == seen ? still + 1 : 0;
            seen = now;
            return still >= turns;
        },
        ms);
}

} // namespace Waits
