#include "providers/school_data/FeesStore.h"

#include "core/dashboard/DashboardFigures.h"
#include "core/json/Record.h"
#include "core/storage/CacheKeys.h"
#include "core/storage/ChangeEffects.h"
#include "core/storage/LocalIds.h"
#include "core/utils/Clock.h"
#include "providers/school_data/StoreEngine.h"

#include <QDate>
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

// The day a receipt was paid ("payment_date", "date", else "created_at"); today for one made now
// without a date.
QDate receiptPaidOn(const Json& receipt) {
    const Json& day = Record::value(receipt, {"payment_date", "date", "created_at"});
    if (day.is_null())
        return Clock::today();
    return QDate::fromString(Record::textOf(day, QString()).left(10), QStringLiteral("yyyy-MM-dd"));
}

// How a row that an effect put into a view is found again: a receipt the server made by its id
// (or number), one made here by what it holds (the row was made from the same body).
Json rowMatch(const Json& row, const char* idName) {
    const Json& id = Record::value(row, idName);
    if (!id.is_null() && !LocalIds::isLocalId(id))
        return Json{{idName, id}};
    Json match = row.is_object() ? row : Json::object();
    match.erase("id");
    match.erase("is_offline_pending");
    return match;
}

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
    Json effects = _receiptEffects(payload, false);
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

Json FeesStore::_receiptEffects(const Json& receipt, bool voided) const {
    Json effects = Json::array();
    const auto paid = Record::number(Record::value(receipt, {"paid_amount", "amount"}));
    if (!paid || *paid <= 0)
        return effects;
    const double step = voided ? *paid : -*paid;
    // The student the server charges: by id, else by admission number.
    const Json& studentId = Record::value(receipt, "student_id");
    const QString admission =
        Record::textOf(Record::value(receipt, "student_admission_no"), QString()).trimmed();
    const JsonPtr students = _engine.list(CacheKeys::studentsList);
    for (const Json& student : *students) {
        const Json& id = Record::value(student, "id");
        const bool same = !studentId.is_null()
                              ? StoreEngine::idEquals(id, studentId)
                              : !admission.isEmpty() &&
                                    Record::text(student, {"admission_number", "admission_no"}, QString())
                                            .trimmed()
                                            .compare(admission, Qt::CaseInsensitive) == 0;
        if (!same || Record::id(id).isEmpty())
            continue;
        effects.push_back(ChangeEffects::onRecord(CacheKeys::studentsList, id, Json::object(),
                                                  Json{{"pending_fee", step}}));
        break;
    }
    // The collected figures: today's only for a receipt paid today.
    Json collected{{"total_collected_fees", -step}};
    if (receiptPaidOn(receipt) == Clock::today())
        collected["today_collected_fees"] = -step;
    effects.push_back(
        ChangeEffects::addOnView(CacheKeys::dashboardStats, QStringLiteral("metrics"), collected));
    effects.push_back(ChangeEffects::addOnView(
        CacheKeys::financeDashboard, QString(),
        Json{{"total_income", -step}, {"total_fee_income", -step}, {"net_balance", -step}}));
    const Json recent = DashboardFigures::feeRowFromCollection(receipt);
    Json shown = receipt;
    shown.erase("is_offline_pending");
    if (voided) {
        effects.push_back(ChangeEffects::dropFromView(
            CacheKeys::dashboardStats, QStringLiteral("recent_fees"), rowMatch(recent, "receipt_number")));
        effects.push_back(ChangeEffects::dropFromView(
            CacheKeys::financeIncomes, QStringLiteral("fee_collections"), rowMatch(shown, "id")));
    } else {
        // A dashboard without recent fees lists the cached receipts, which hold this one already.
        effects.push_back(ChangeEffects::rowsOnView(CacheKeys::dashboardStats, QStringLiteral("recent_fees"),
                                                    Json::array({recent}), true));
        effects.push_back(ChangeEffects::rowsOnView(
            CacheKeys::financeIncomes, QStringLiteral("fee_collections"), Json::array({std::move(shown)})));
    }
    return effects;
}

QCoro::Task<StoreResult> FeesStore::deleteFeeCollection(int index) {
    Json effects = Json::array();
    {
        const JsonPtr receipts = feeCollections();
        if (index >= 0 && static_cast<std::size_t>(index) < receipts->size())
            effects = _receiptEffects((*receipts)[static_cast<std::size_t>(index)], true);
    }
    QPointer<StoreEngine> self = _engine.guard();
    const StoreResult result =
        co_await _engine.genericDelete(kFeeCollections, QStringLiteral("Voided fee collection receipt"),
                                       QStringLiteral("/fees/collections"), index, std::move(effects));
    if (!self || !result.isDone() || result.answerUnread)
        co_return result;
    // The server gave the amount back to the student's pending fee: the students are fetched again.
    co_await _engine.fetchModule(&SyncService::fetchStudentsData);
    if (self)
        _engine.notify();
    co_return result;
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
