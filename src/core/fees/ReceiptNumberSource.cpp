/*
 * Joins a time and a running counter into receipt numbers; the counter is raised before use, so
 * numbering starts at 1.
 */
#include "core/fees/ReceiptNumberSource.h"

#include "core/utils/Clock.h"

ReceiptNumberSource& ReceiptNumberSource::shared() {
    static ReceiptNumberSource source;
    return source;
}

QString ReceiptNumberSource::next(qint64 nowMs) {
    ++_sequence;
    return QStringLiteral("REC-%1-%2").arg(nowMs).arg(_sequence);
}

QString ReceiptNumberSource::next() {
    return next(Clock::currentMSecsSinceEpoch());
}
