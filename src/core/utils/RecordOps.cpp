/*
 * Binds a store operation to a record: its position is looked up when the returned function is
 * called, not when it is built.
 */
#include "core/utils/RecordOps.h"

#include "core/json/RecordFields.h"

namespace {
QCoro::Task<StoreResult> refusedTask(QString message) {
    co_return StoreResult::refused(std::move(message));
}
} // namespace

QString RecordOps::missingRecordText() {
    return QStringLiteral("This record is no longer in the list. Refresh and try again.");
}

std::function<QCoro::Task<StoreResult>()>
RecordOps::onRecord(std::function<JsonPtr()> list, Json record,
                    std::function<QCoro::Task<StoreResult>(int)> operation) {
    return [list = std::move(list), record = std::move(record),
            operation = std::move(operation)]() -> QCoro::Task<StoreResult> {
        const JsonPtr current = list();
        const int position = current ? RecordFields::positionOf(*current, record) : -1;
        // A null list counts as a missing record; `operation` is then not called, so it needs no
        // check for a negative position.
        if (position < 0)
            return refusedTask(missingRecordText());
        return operation(position);
    };
}
