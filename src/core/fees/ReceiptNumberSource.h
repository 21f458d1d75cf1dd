#pragma once

#include <QString>

// Makes receipt numbers: "REC-", the time in milliseconds since the epoch, "-" and a sequence
// number that counts up with every receipt made by this program (REC-1765712345678-1). Two
// receipts never share a number, also when made in the same millisecond.
class ReceiptNumberSource final {
public:
    // The one source of the running program.
    static ReceiptNumberSource& shared();

    QString next(qint64 nowMs);
    QString next(); // at the current time

private:
    qint64 _sequence = 0;
};
