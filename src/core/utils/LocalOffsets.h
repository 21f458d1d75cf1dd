#pragma once

#include <QtGlobal>

#include <unordered_map>

// The local zone's offset from UTC for many instants in a row. Asking the system's zone rules is
// slow and serialised between threads, so the offset is remembered per quarter hour of UTC time
// (zone changes fall on quarter hours); a quarter hour that holds a change is always asked again.
// One object serves one thread for one batch, so a zone changed between batches is seen.
class LocalOffsets final {
public:
    // Milliseconds to add to the UTC instant `utcMs` (since the epoch) for the local wall clock.
    qint64 offsetMs(qint64 utcMs);

private:
    std::unordered_map<qint64, qint64> _byQuarter; // quarter-hour index -> offset
};
