#include "core/utils/Clock.h"

#include <atomic>
#include <chrono>

namespace {
// Microseconds since the epoch of the fixed moment; a negative value means "not fixed"
// (moments before 1970 are not needed here).
std::atomic<qint64> fixedMicros{-1};
} // namespace

QDateTime Clock::now() {
    const qint64 micros = fixedMicros.load();
    return micros < 0 ? QDateTime::currentDateTime() : QDateTime::fromMSecsSinceEpoch(micros / 1000);
}

qint64 Clock::currentMicrosSinceEpoch() {
    const qint64 micros = fixedMicros.load();
    if (micros >= 0)
        return micros;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since).count();
}

void Clock::setFixed(const QDateTime& moment) {
    fixedMicros.store(moment.isValid() ? moment.toMSecsSinceEpoch() * 1000 : -1);
}

void Clock::setFixedMicros(qint64 microsSinceEpoch) {
    fixedMicros.store(microsSinceEpoch);
}

void Clock::reset() {
    fixedMicros.store(-1);
}
