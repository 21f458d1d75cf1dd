#include "core/utils/Clock.h"

#include <atomic>

namespace {
// Milliseconds since the epoch of the fixed moment; a negative value means "not fixed"
// (moments before 1970 are not needed here).
std::atomic<qint64> fixedMs{-1};
} // namespace

QDateTime Clock::now() {
    const qint64 ms = fixedMs.load();
    return ms < 0 ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(ms);
}

void Clock::setFixed(const QDateTime& moment) {
    fixedMs.store(moment.isValid() ? moment.toMSecsSinceEpoch() : -1);
}

void Clock::reset() {
    fixedMs.store(-1);
}
