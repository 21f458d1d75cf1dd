/*
 * Keeps one zone offset per quarter hour, stored only when the quarter's first and last
 * milliseconds agree.
 */
#include "core/utils/LocalOffsets.h"

#include <QDateTime>

namespace {

constexpr qint64 kQuarterMs = 15 * 60 * 1000;

qint64 askZone(qint64 utcMs) {
    return qint64(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime).offsetFromUtc()) * 1000;
}

// Rounds toward minus infinity, so that an instant before 1970 falls in its own quarter: -1 ms
// gives -1, not 0.
qint64 floorDiv(qint64 value, qint64 by) {
    return value / by - (value % by < 0 ? 1 : 0);
}

} // namespace

qint64 LocalOffsets::offsetMs(qint64 utcMs) {
    const qint64 quarter = floorDiv(utcMs, kQuarterMs);
    if (const auto found = _byQuarter.find(quarter); found != _byQuarter.end())
        return found->second;
    const qint64 start = quarter * kQuarterMs;
    const qint64 first = askZone(start);
    if (askZone(start + kQuarterMs - 1) != first) // the zone changes inside this quarter hour
        return askZone(utcMs);
    _byQuarter.emplace(quarter, first);
    return first;
}
