#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

#include <QString>

#include <QCoroTask>

class StoreEngine;

// Staff directory, roles and leave applications, and the staff imports.
// Positions (`index`) are positions in the whole list `staff()` or `staffLeaves()` returns.
class StaffStore final {
    Q_DISABLE_COPY_MOVE(StaffStore)
public:
    explicit StaffStore(StoreEngine& engine)
        : _engine(engine) {}

    // Lists cached under "staff_list", "staff_roles" and "staff_leaves" (no starter rows).
    JsonPtr staff() const;
    JsonPtr staffRoles() const;
    JsonPtr staffLeaves() const;

    // A "password" member is sent to the server but never cached, and a queued change keeps it only
    // encrypted.
    QCoro::Task<StoreResult> createStaff(Json payload);
    QCoro::Task<StoreResult> updateStaff(int index, Json payload);
    QCoro::Task<StoreResult> deleteStaff(int index);
    QCoro::Task<StoreResult> applyStaffLeave(Json payload);
    // Sends {"status": status} ("Approved" or "Rejected") for the leave at `index`; a position
    // outside the list, or a leave without an id, is refused with a message and sends nothing.
    QCoro::Task<StoreResult> approveRejectLeave(int index, QString status);

    // Imports need the network: sent once, never queued; on success the staff lists are fetched again.
    QCoro::Task<StoreResult> importStaff(Json records, bool updateExisting);
    // `date` is "yyyy-MM-dd"; `records` are the rows of that day's attendance.
    QCoro::Task<StoreResult> importStaffAttendance(QString date, Json records, bool updateExisting);
    // The same imports, answering also the server's counts and reasons.
    QCoro::Task<ImportResult> importStaffCounted(Json records, bool updateExisting);
    QCoro::Task<ImportResult> importStaffAttendanceCounted(QString date, Json records, bool updateExisting);

    static const QString leaveNotFoundText;

private:
    StoreEngine& _engine;
};
