#include "providers/school_data/FeesStore.h"

#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/ChangeEffects.h"
#include "providers/school_data/StoreEngine.h"

#include <QPointer>

namespace {

const QString& kFeeTypes = CacheKeys::feeTypes;
const QString& kFeeDurations = CacheKeys::feeDurations;
const QString& kFeeStructures = CacheKeys::feeStructures;
const QString& kFeeCollections = CacheKeys::feeCollections;

// A payload value as description text: text as it is, other values as JSON; `absent` when missing
// or null.
QString valueText(const Json& payload, std::initializer_list<const char*> keys, const QString& absent) {
    if (!payload.is_object())
        return absent;
    for (const char* key : keys) {
        const auto it = payload.find(key);
        if (it == payload.end() || it->is_null())
            continue;
        return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
    }
    return absent;
}

const QString kNull = QStringLiteral("null");

} // namespace

JsonPtr FeesStore::feeTypes() const {
    return _engine.list(kFeeTypes);
}
JsonPtr FeesStore::feeDurations() const {
    return _engine.list(kFeeDurations);
}
JsonPtr FeesStore::feeStructures() const {
    return _engine.list(kFeeStructures);
}
JsonPtr FeesStore::feeCollections() const {
    return _engine.list(kFeeCollections);
}

QCoro::Task<StoreResult> FeesStore::createFeeType(Json payload) {
    const QString description = QStringLiteral("Created fee type: ") + valueText(payload, {"name"}, kNull);
    return _engine.genericCreate(kFeeTypes, description, QStringLiteral("/fees/types"), std::move(payload));
}

QCoro::Task<StoreResult> FeesStore::updateFeeType(int index, Json payload) {
    const QString description = QStringLiteral("Updated fee type: ") + valueText(payload, {"name"}, {});
    return _engine.wrappedUpdate(kFeeTypes, description, QStringLiteral("/fees/types"), index,
                                 std::move(payload));
}

QCoro::Task<StoreResult> FeesStore::deleteFeeType(int index) {
    return _engine.genericDelete(kFeeTypes, QStringLiteral("Deleted fee type"), QStringLiteral("/fees/types"),
                                 index);
}

QCoro::Task<StoreResult> FeesStore::createFeeDuration(Json payload) {
    const QString description =
        QStringLiteral("Created fee duration: ") + valueText(payload, {"duration_name", "name"}, {});
    return _engine.genericCreate(kFeeDurations, description, QStringLiteral("/fees/durations"),
                                 std::move(payload));
}

QCoro::Task<StoreResult> FeesStore::updateFeeDuration(int index, Json payload) {
    const QString description =
        QStringLiteral("Updated fee duration: ") + valueText(payload, {"duration_name", "name"}, {});
    return _engine.wrappedUpdate(kFeeDurations, description, QStringLiteral("/fees/durations"), index,
                                 std::move(payload));
}

QCoro::Task<StoreResult> FeesStore::deleteFeeDuration(int index) {
    return _engine.genericDelete(kFeeDurations, QStringLiteral("Deleted fee duration"),
                                 QStringLiteral("/fees/durations"), index);
}

QCoro::Task<StoreResult> FeesStore::createFeeStructure(Json payload) {
    const QString description =
        QStringLiteral("Created fee structure: ") + valueText(payload, {"name"}, kNull);
    return _engine.genericCreate(kFeeStructures, description, QStringLiteral("/fees/structures"),
                                 std::move(payload));
}

QCoro::Task<StoreResult> FeesStore::updateFeeStructure(int index, Json payload) {
    const QString description = QStringLiteral("Updated fee structure: ") + valueText(payload, {"name"}, {});
    return _engine.wrappedUpdate(kFeeStructures, description, QStringLiteral("/fees/structures"), index,
                                 std::move(payload));
}

QCoro::Task<StoreResult> FeesStore::deleteFeeStructure(int index) {
    return _engine.genericDelete(kFeeStructures, QStringLiteral("Deleted fee structure"),
                                 QStringLiteral("/fees/structures"), index);
}

QCoro::Task<StoreResult> FeesStore::collectFee(Json payload) {
    const QString description =
        QStringLiteral("Fee collection of Rs. ") + valueText(payload, {"amount", "paid_amount"}, kNull);
    QPointer<StoreEngine> self = _engine.guard();
    Json effects = _pendingFeeEffect(payload);
    // A student admitted here is named by the local id, which takes the server's id before the fee
    // goes; the admission number sent takes the one the server gives that student.
    Json derived = Json::array();
    const Json& studentId = Record::value(payload, "student_id");
    if (StoreEngine::isLocalId(studentId))
        derived.push_back(
            Json{{"member", "student_admission_no"}, {"local_id", studentId}, {"from", "admission_number"}});
    const StoreResult result = co_await _engine.genericCreate(
        kFeeCollections, description, QStringLiteral("/fees/collect"), std::move(payload), QStringList(),
        std::move(effects), std::move(derived));
    if (!self || !result.isDone())
        co_return result;
    // The server lowered the student's pending fee: the students' figures are fetched again.
    co_await _engine.fetchModule(&SyncService::fetchStudentsData);
    if (self)
        _engine.notify();
    co_return result;
}

Json FeesStore::_pendingFeeEffect(const Json& payload) const {
    Json effects = Json::array();
    const Json& paidValue = Record::value(payload, {"paid_amount", "amount"});
    const auto paid = Record::number(paidValue);
    if (!paid || *paid <= 0)
        return effects;
    // The student the server charges: by id, else by admission number.
    const QString studentId = Record::id(Record::value(payload, "student_id"));
    const QString admission =
        Record::textOf(Record::value(payload, "student_admission_no"), QString()).trimmed();
    const JsonPtr students = _engine.list(CacheKeys::studentsList);
    for (const Json& student : *students) {
        const bool same = !studentId.isEmpty()
                              ? Record::idOf(student) == studentId
                              : !admission.isEmpty() &&
                                    Record::text(student, {"admission_number", "admission_no"}, QString())
                                            .trimmed()
                                            .compare(admission, Qt::CaseInsensitive) == 0;
        if (!same || Record::idOf(student).isEmpty())
            continue;
        effects.push_back(ChangeEffects::onRecord(CacheKeys::studentsList, Record::value(student, "id"),
                                                  Json::object(), Json{{"pending_fee", -*paid}}));
        break;
    }
    return effects;
}

QCoro::Task<StoreResult> FeesStore::deleteFeeCollection(int index) {
    return _engine.genericDelete(kFeeCollections, QStringLiteral("Voided fee collection receipt"),
                                 QStringLiteral("/fees/collections"), index);
}

QCoro::Task<StoreResult> FeesStore::importFeeTypes(Json records, bool updateExisting) {
    return _resultOf(importFeeTypesCounted(std::move(records), updateExisting));
}

QCoro::Task<StoreResult> FeesStore::importFeeDurations(Json records, bool updateExisting) {
    return _resultOf(importFeeDurationsCounted(std::move(records), updateExisting));
}

QCoro::Task<StoreResult> FeesStore::importFeeStructures(Json records, bool updateExisting) {
    return _resultOf(importFeeStructuresCounted(std::move(records), updateExisting));
}

QCoro::Task<ImportResult> FeesStore::importFeeTypesCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/fees/types/import"), "types", std::move(records),
                                 updateExisting, &SyncService::fetchFeesData);
}

QCoro::Task<ImportResult> FeesStore::importFeeDurationsCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/fees/durations/import"), "durations", std::move(records),
                                 updateExisting, &SyncService::fetchFeesData);
}

QCoro::Task<ImportResult> FeesStore::importFeeStructuresCounted(Json records, bool updateExisting) {
    return _engine.importRecords(QStringLiteral("/fees/structures/import"), "structures", std::move(records),
                                 updateExisting, &SyncService::fetchFeesData);
}

QCoro::Task<StoreResult> FeesStore::_resultOf(QCoro::Task<ImportResult> import) {
    co_return (co_await std::move(import)).result;
}
