/*
 * Turns staff directory, role and leave actions into calls on a StoreEngine held by reference,
 * which must outlive this object. Reads give back cached lists; changes add a queue description, a
 * collection path and a cache key, then leave pending records, sending and queueing to the engine.
 * A leave decision is checked here first, against the list and the record's id. Each import has a
 * counted form that does the work and a plain form that awaits it and keeps just the result.
 */
#include "providers/school_data/StaffStore.h"

#include "core/storage/CacheKeys.h"
#include "providers/school_data/StoreEngine.h"

namespace {

const QString& kStaff = CacheKeys::staffList;
const QString& kRoles = CacheKeys::staffRoles;
const QString& kLeaves = CacheKeys::staffLeaves;

// Payload members that must never be cached.
const QStringList kStaffSecrets{QStringLiteral("password")};

} // namespace

const QString StaffStore::leaveNotFoundText =
    QStringLiteral("This leave application is no longer in the list. Refresh the list and try again.");

JsonPtr StaffStore::staff() const {
    return _engine.list(kStaff);
}
JsonPtr StaffStore::staffRoles() const {
    return _engine.list(kRoles);
}
JsonPtr StaffStore::staffLeaves() const {
    return _engine.list(kLeaves);
}

QCoro::Task<StoreResult> StaffStore::createStaff(Json payload) {
    // The text is made before payload is moved away below. A payload named Ann gives "Registered
    // staff member: Ann", and one without a name ends in "null".
    const QString text =
        QStringLiteral("Registered staff member: ") + StoreEngine::fieldText(payload, {"name"}, "null");
    return _engine.genericCreate(kStaff, text, QStringLiteral("/staff"), std::move(payload), kStaffSecrets);
}

QCoro::Task<StoreResult> StaffStore::updateStaff(int index, Json payload) {
    const QString text = QStringLiteral("Updated staff: ") + StoreEngine::fieldText(payload, {"name"}, {});
    // wrappedUpdate puts the record's id into the body and the path, so a record with id 7 goes to
    // /staff/7. With an index outside the list and no usable id in the payload, the engine creates
    // a record instead of refusing.
    return _engine.wrappedUpdate(kStaff, text, QStringLiteral("/staff"), index, std::move(payload),
                                 kStaffSecrets);
}

QCoro::Task<StoreResult> StaffStore::deleteStaff(int index) {
    return _engine.genericDelete(kStaff, QStringLiteral("Deleted staff member"), QStringLiteral("/staff"),
                                 index);
}

QCoro::Task<StoreResult> StaffStore::applyStaffLeave(Json payload) {
    const QString text =
        QStringLiteral("Applied leave application: ") + StoreEngine::fieldText(payload, {"reason"}, {});
    return _engine.genericCreate(kLeaves, text, QStringLiteral("/staff/leaves"), std::move(payload));
}

QCoro::Task<StoreResult> StaffStore::approveRejectLeave(int index, QString status) {
    const JsonPtr leaves = staffLeaves();
    if (index < 0 || index >= static_cast<long long>(leaves->size())) {
        // Never turn a decision into a new leave holding only a status.
        co_return _engine.refuse(leaveNotFoundText);
    }
    const Json& record = (*leaves)[index];
    const Json id = record.is_object() && record.contains("id") ? record["id"] : Json();
    if (!StoreEngine::isRecordId(id))
        co_return _engine.refuse(StoreEngine::noIdText); // never addressed by its list position
    const QString endpoint = StoreEngine::recordPath(QStringLiteral("/staff/leaves"), id);
    Json body = Json::object();
    body["status"] = toStd(status);
    // The body carries no id, so genericUpdate takes it from the record at this index.
    co_return co_await _engine.genericUpdate(kLeaves, QStringLiteral("Leave marked ") + status, endpoint,
                                             index, std::move(body));
}

QCoro::Task<StoreResult> StaffStore::importStaff(Json records, bool updateExisting) {
    co_return (co_await importStaffCounted(std::move(records), updateExisting)).result;
}

QCoro::Task<ImportResult> StaffStore::importStaffCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/staff/import"), "staff", std::move(records), updateExisting,
                                 &SyncService::fetchStaffData);
}

QCoro::Task<StoreResult> StaffStore::importStaffAttendance(QString date, Json records, bool updateExisting) {
    co_return (co_await importStaffAttendanceCounted(std::move(date), std::move(records), updateExisting))
        .result;
}

QCoro::Task<ImportResult> StaffStore::importStaffAttendanceCounted(QString date, Json records,
                                                                   bool updateExisting) {
    Json body = Json::object();
    body["date"] = toStd(date);
    body["update_existing"] = updateExisting;
    body["records"] = std::move(records);
    // Handed to importList directly, because the date needs a place in the body beside the records
    // and importRecords builds a body without one.
    return _engine.importList(QStringLiteral("/staff/attendance/import"), std::move(body),
                              &SyncService::fetchStaffData);
}
