#pragma once

#include <QDate>
#include <QDateTime>

// The one source of "now" for code that stamps or dates what it makes (receipt numbers, the
// default date of a form, the queue's entries). Tests fix it with setFixed() and release it with reset().
class Clock final {
public:
    Clock() = delete;

    // The current local date and time, or the fixed moment.
    static QDateTime now();
    static QDate today() { return now().date(); }
    static qint64 currentMSecsSinceEpoch() { return now().toMSecsSinceEpoch(); }
    // Microseconds since the epoch: the system clock's, or the fixed moment's.
    static qint64 currentMicrosSinceEpoch();

    // Every reading answers `moment` until reset(); an invalid moment is the same as reset().
    static void setFixed(const QDateTime& moment);
    // The same, to the microsecond (a negative value is the same as reset()).
    static void setFixedMicros(qint64 microsSinceEpoch);
    static void reset();
};
