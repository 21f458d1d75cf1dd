/*
 * Reads the four fee lists (types, durations, structures, collections) from their keys and turns
 * each change into a description, an endpoint and a payload for the shared generic create, update
 * and delete operations. Updates pass through _updateFeeRecord first, which works out the record's
 * id for the path and the body. Imports take another path: _importFees posts the whole batch
 * itself and, once the server accepts it, fetches the fees again. An import therefore needs the
 * server's answer, and the provider may be destroyed while it waits for one.
 */
#include "providers/SchoolDataProvider.h"

#include "core/network/ApiClient.h"

#include <QPointer>

#include <exception>

namespace {

// The getters and the operations share these keys, so a change is made under the same key its list
// is read from.
const QString kFeeTypes = QStringLiteral("fees_types");
const QString kFeeDurations = QStringLiteral("fee_durations");
const QString kFeeStructures = QStringLiteral("fees_structures");
const QString kFeeCollections = QStringLiteral("fees_collections");

// A payload value as description text: text as it is, other values as JSON; `absent` when missing
// or null.
QString valueText(const Json& payload, std::initializer_list<const char*> keys, const QString& absent) {
    if (!payload.is_object())
        return absent;
    // Keys are tried in order and a null counts as missing: {"duration_name": null, "name":
    // "Monthly"} gives "Monthly". An empty string is a value, so it ends the search.
    for (const char* key : keys) {
        const auto it = payload.find(key);
        if (it == payload.end() || it->is_null())
            continue;
        // Strings are taken without JSON quotes; a number such as 1500 becomes "1500".
        return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
    }
    return absent;
}

// Shown in the description when a fee type or structure is created without a name, or a fee is
// collected without an amount. The other descriptions end after their colon instead.
const QString kNull = QStringLiteral("null");

} // namespace

JsonPtr SchoolDataProvider::feeTypes() const {
    return _list(kFeeTypes);
}
JsonPtr SchoolDataProvider::feeDurations() const {
    return _list(kFeeDurations);
}
JsonPtr SchoolDataProvider::feeStructures() const {
    return _list(kFeeStructures);
}
JsonPtr SchoolDataProvider::feeCollections() const {
    return _list(kFeeCollections);
}

QCoro::Task<bool> SchoolDataProvider::createFeeType(Json payload) {
    // Built in its own statement because the payload is moved in the call below, and the order in
    // which arguments are evaluated is not fixed.
    const QString description = QStringLiteral("Created fee type: ") + valueText(payload, {"name"}, kNull);
    return _genericCreate(kFeeTypes, description, QStringLiteral("/fees/types"), std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::updateFeeType(int index, Json payload) {
    const QString description = QStringLiteral("Updated fee type: ") + valueText(payload, {"name"}, {});
    return _updateFeeRecord(kFeeTypes, QStringLiteral("/fees/types"), description, index, std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::deleteFeeType(int index) {
    return _genericDelete(kFeeTypes, QStringLiteral("Deleted fee type"), QStringLiteral("/fees/types"),
                          index);
}

QCoro::Task<bool> SchoolDataProvider::createFeeDuration(Json payload) {
    const QString description =
        QStringLiteral("Created fee duration: ") + valueText(payload, {"duration_name", "name"}, {});
    return _genericCreate(kFeeDurations, description, QStringLiteral("/fees/durations"), std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::updateFeeDuration(int index, Json payload) {
    const QString description =
        QStringLiteral("Updated fee duration: ") + valueText(payload, {"duration_name", "name"}, {});
    return _updateFeeRecord(kFeeDurations, QStringLiteral("/fees/durations"), description, index,
                            std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::deleteFeeDuration(int index) {
    return _genericDelete(kFeeDurations, QStringLiteral("Deleted fee duration"),
                          QStringLiteral("/fees/durations"), index);
}

QCoro::Task<bool> SchoolDataProvider::createFeeStructure(Json payload) {
    const QString description =
        QStringLiteral("Created fee structure: ") + valueText(payload, {"name"}, kNull);
    return _genericCreate(kFeeStructures, description, QStringLiteral("/fees/structures"),
                          std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::updateFeeStructure(int index, Json payload) {
    const QString description = QStringLiteral("Updated fee structure: ") + valueText(payload, {"name"}, {});
    return _updateFeeRecord(kFeeStructures, QStringLiteral("/fees/structures"), description, index,
                            std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::deleteFeeStructure(int index) {
    return _genericDelete(kFeeStructures, QStringLiteral("Deleted fee structure"),
                          QStringLiteral("/fees/structures"), index);
}

QCoro::Task<bool> SchoolDataProvider::collectFee(Json payload) {
    // "amount" wins over "paid_amount"; {"paid_amount": 500} alone gives "Fee collection of Rs.
    // 500".
    const QString description =
        QStringLiteral("Fee collection of Rs. ") + valueText(payload, {"amount", "paid_amount"}, kNull);
    return _genericCreate(kFeeCollections, description, QStringLiteral("/fees/collect"), std::move(payload));
}

QCoro::Task<bool> SchoolDataProvider::deleteFeeCollection(int index) {
    return _genericDelete(kFeeCollections, QStringLiteral("Voided fee collection receipt"),
                          QStringLiteral("/fees/collections"), index);
}

// Looks for the id in the payload first, then in the list row at `index`. The position is checked
// against both ends of the list before the row is read, so an out-of-range index just leaves the
// id null.
QCoro::Task<bool> SchoolDataProvider::_updateFeeRecord(QString cacheKey, QString collection,
                                                       QString description, int index, Json payload) {
    const JsonPtr list = _list(cacheKey);
    Json id;
    if (payload.is_object() && payload.contains("id") && !payload["id"].is_null())
        id = payload["id"];
    else if (index >= 0 && index < static_cast<long long>(list->size()) && (*list)[index].is_object())
        id = (*list)[index].value("id", Json());

    // A payload that is not an object, or one for which no id was found, is passed on unchanged.
    Json body = payload;
    if (!id.is_null() && payload.is_object()) {
        // A payload without an "id" member gains the one from the list: {"name": "Bus"} at a row
        // with id 7 becomes {"id": 7, "name": "Bus"}.
        body = Json::object();
        body["id"] = id;
        for (const auto& [key, value] : payload.items())
            body[key] = value;
    }
    // The path ends in the encoded id, or in the row position when no id was found. `index` is
    // still handed on separately, as the position in the list.
    const QString endpoint = collection + u'/' + (id.is_null() ? QString::number(index) : _encodedId(id));
    return _genericUpdate(cacheKey, description, endpoint, index, std::move(body));
}

QCoro::Task<bool> SchoolDataProvider::importFeeTypes(Json records, bool updateExisting) {
    return _importFees(QStringLiteral("/fees/types/import"), "types", std::move(records), updateExisting, {});
}

QCoro::Task<bool> SchoolDataProvider::importFeeDurations(Json records, bool updateExisting) {
    return _importFees(QStringLiteral("/fees/durations/import"), "durations", std::move(records),
                       updateExisting, QStringLiteral("Fee durations import error: "));
}

QCoro::Task<bool> SchoolDataProvider::importFeeStructures(Json records, bool updateExisting) {
    return _importFees(QStringLiteral("/fees/structures/import"), "structures", std::move(records),
                       updateExisting, {});
}

// The parameters are taken by value so that they live in the coroutine's frame; `errorPrefix` is
// still read after the waits.
QCoro::Task<bool> SchoolDataProvider::_importFees(QString endpoint, const char* member, Json records,
                                                  bool updateExisting, QString errorPrefix) {
    _clearError();
    _notify();
    // Becomes null if the provider is destroyed during a wait, so it is tested after each co_await
    // before any member is used.
    QPointer<SchoolDataProvider> self(this);
    bool result = false;
    try {
        Json body = Json::object();
        // The rows go under the name given by the caller, for example {"types": [...],
        // "update_existing": true}.
        body[member] = std::move(records);
        body["update_existing"] = updateExisting;
        const ApiResponse response = co_await ApiClient::post(endpoint, body);
        // With the provider gone, only the local response may be used, so its outcome is answered
        // without an error or a notification.
        if (!self)
            co_return response.success;
        if (response.success) {
            co_await fetchFees();
            // The server had already accepted the import, so the answer is true even though the
            // provider went away during the refetch.
            if (!self)
                co_return true;
            result = true;
        } else {
            // A refusal shows the server's message without the prefix; `result` is still false.
            _setError(response.message);
        }
    } catch (const std::exception& e) {
        // Only exceptions get the prefix, which is empty for types and structures.
        _setError(errorPrefix + QString::fromUtf8(e.what()));
        result = false;
    }
    _notify();
    co_return result;
}
