#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

#include <QString>

#include <QCoroTask>

class StoreEngine;

// Fee types, fee durations, class fee structures and fee collections (receipts). The changes go
// through the engine (applied to the cache at once, sent or queued); the imports need the server.
// `index` is the record's position in the whole list that the matching getter returns at the time
// of the call (not a position in a searched or sorted view).
class FeesStore final {
    Q_DISABLE_COPY_MOVE(FeesStore)
public:
    explicit FeesStore(StoreEngine& engine)
        : _engine(engine) {}

    // Cached lists (shared, never null): "fees_types", "fee_durations", "fees_structures",
    // "fees_collections".
    JsonPtr feeTypes() const;
    JsonPtr feeDurations() const;
    JsonPtr feeStructures() const;
    JsonPtr feeCollections() const;

    QCoro::Task<StoreResult> createFeeType(Json payload);
    QCoro::Task<StoreResult> updateFeeType(int index, Json payload);
    QCoro::Task<StoreResult> deleteFeeType(int index);
    QCoro::Task<StoreResult> createFeeDuration(Json payload);
    QCoro::Task<StoreResult> updateFeeDuration(int index, Json payload);
    QCoro::Task<StoreResult> deleteFeeDuration(int index);
    QCoro::Task<StoreResult> createFeeStructure(Json payload);
    QCoro::Task<StoreResult> updateFeeStructure(int index, Json payload);
    QCoro::Task<StoreResult> deleteFeeStructure(int index);
    // Records a fee payment: POST "/fees/collect"; the receipt joins "fees_collections". Once the
    // server took it, the students are fetched again (their pending fees changed).
    QCoro::Task<StoreResult> collectFee(Json payload);
    // Voids the receipt at `index` of feeCollections(): its amount goes back to the student's pending
    // fee, and leaves the dashboard's and the income page's figures and rows (until the server has
    // the void, while it waits; a queued receipt is withdrawn). Once the server voided it, the
    // students are fetched again.
    QCoro::Task<StoreResult> deleteFeeCollection(int index);

    // Bulk imports of parsed CSV rows; `updateExisting` lets matching rows replace existing records.
    // Never queued: offline they are refused with the connection's message. Success refetches fees.
    QCoro::Task<StoreResult> importFeeTypes(Json records, bool updateExisting);
    QCoro::Task<StoreResult> importFeeDurations(Json records, bool updateExisting);
    QCoro::Task<StoreResult> importFeeStructures(Json records, bool updateExisting);
    // The same imports, answering also the server's counts and reasons.
    QCoro::Task<ImportResult> importFeeTypesCounted(Json records, bool updateExisting);
    QCoro::Task<ImportResult> importFeeDurationsCounted(Json records, bool updateExisting);
    QCoro::Task<ImportResult> importFeeStructuresCounted(Json records, bool updateExisting);

private:
    // What a receipt changes beside its own list, as the server changes it: the paid amount off the
    // pending fee of the student it names (by "student_id", else by admission number), onto the
    // dashboard's collected figures and the finance figures, its row among the dashboard's recent
    // fees and the income page's fee collections. `voided`: the same taken back.
    Json _receiptEffects(const Json& receipt, bool voided) const;
    static QCoro::Task<StoreResult> _resultOf(QCoro::Task<ImportResult> import);

    StoreEngine& _engine;
};
