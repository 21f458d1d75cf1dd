/*
 * Reads the cached staff, roles and leave applications, and turns each change to them into a path,
 * a message and a body for the provider's shared create, update, delete and import helpers.
 * Updates and deletes name their record by its index in the cached list, so an index is only
 * meaningful for the list the caller last read.
 */
#include "providers/SchoolDataProvider.h"

namespace {

const QString kStaff = QStringLiteral("staff_list");
const QString kRoles = QStringLiteral("staff_roles");
const QString kLeaves = QStringLiteral("staff_leaves");

// Payload members that must never be cached.
const QStringList kStaffSecrets{QStringLiteral("password")};

} // namespace

const QString SchoolDataProvider::leaveNotFoundText =
    QStringLiteral("This leave application is no longer in the list. Refresh the list and try again.");

JsonPtr SchoolDataProvider::staff() const {
    return _list(kStaff);
}
JsonPtr SchoolDataProvider::staffRoles() const {
    return _list(kRoles);
}
JsonPtr SchoolDataProvider::staffLeaves() const {
    return _list(kLeaves);
}

QCoro::Task<bool> SchoolDataProvider::createStaff(Json payload) {
    // The message is made before the payload is moved into the call below, which would leave no
    // name to read.
    const QString text = QStringLiteral("Registered staff member: ") + _fieldText(payload, {"name"}, "null");
    return _genericCreate(kStaff, text, QStringLiteral("/staff"), std::move(payload), kStaffSecrets);
}

QCoro::Task<bool> SchoolDataProvider::updateStaff(int index, Json payload) {
    const QString text = QStringLiteral("Updated staff: ") + _fieldText(payload, {"name"}, {});
    return _wrappedUpdate(kStaff, text, QStringLiteral("/staff"), index, std::move(payload), kStaffSecrets);
}

QCoro::Task<bool> SchoolDataProvider::deleteStaff(int index) {
    return _genericDelete(kStaff, QStringLiteral("Deleted staff member"), QStringLiteral("/staff"), index);
}

QCoro::Task<bool> SchoolDataProvider::applyStaffLeave(Json payload) {
    const QString text = QStringLiteral("Applied leave application: ") + _fieldText(payload, {"reason"}, {});
    return _genericCreate(kLeaves, text, QStringLiteral("/staff/leaves"), std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::approveRejectLeave(int index, QString status) {
    // Holding the pointer keeps this list alive while `record` below refers into it.
    const JsonPtr leaves = staffLeaves();
    if (index < 0 || index >= static_cast<long long>(leaves->size())) {
        // Never turn a decision into a new leave holding only a status.
        _setError(leaveNotFoundText);
        _notify();
        co_return false;
    }
    const Json& record = (*leaves)[index];
    // The key is checked first because reading a missing key of a const Json is undefined. The id
    // is copied, not referenced.
    const Json id = record.is_object() && record.contains("id") ? record["id"] : Json();
    const QString endpoint = id.is_null() ? QStringLiteral("/staff/leaves/") + QString::number(index)
                                          : _recordPath(QStringLiteral("/staff/leaves"), id);
    Json body = Json::object();
    // The body holds the new status alone, not the whole leave record.
    body["status"] = toStd(status);
    co_return co_await _genericUpdate(kLeaves, QStringLiteral("Leave marked ") + status, endpoint, index,
                                      std::move(body));
}

QCoro::Task<bool> SchoolDataProvider::importStaff(Json records, bool updateExisting) {
    Json body = Json::object();
    // Moved rather than copied, as an import can be long.
    body["staff"] = std::move(records);
    body["update_existing"] = updateExisting;
    return _importList(QStringLiteral("/staff/import"), std::move(body), &SchoolDataProvider::fetchStaff);
}

QCoro::Task<bool> SchoolDataProvider::importStaffAttendance(QString date, Json records, bool updateExisting) {
    Json body = Json::object();
    body["date"] = toStd(date);
    body["update_existing"] = updateExisting;
    // One date covers the whole import; it stands beside the records, not inside each of them.
    body["records"] = std::move(records);
    return _importList(QStringLiteral("/staff/attendance/import"), std::move(body),
                       &SchoolDataProvider::fetchStaff);
}
