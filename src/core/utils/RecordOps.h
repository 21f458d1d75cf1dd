#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

#include <QString>

#include <QCoroTask>

#include <functional>

// What a list screen may do with one kind of record in the store: its word in notifications
// ("Class"), the list it reads and the operations that change it. Operations on an existing
// record take the record's position in `list()`; `onRecord` finds that position by the record's
// id at the time of the call, so that a list changed meanwhile never makes it act on another one.
struct RecordOps {
    QString noun;
    std::function<JsonPtr()> list;
    std::function<QCoro::Task<StoreResult>(Json)> create;
    std::function<QCoro::Task<StoreResult>(int, Json)> update;
    std::function<QCoro::Task<StoreResult>(int)> remove;

    // The text answered when the chosen record has gone from the list meanwhile.
    static QString missingRecordText();

    // `operation` run on the current position of `record` in `list()`, found by its id (or, for a
    // record without an id, as the first equal record). When the record is no longer there the
    // answer is refused with `missingRecordText()`.
    static std::function<QCoro::Task<StoreResult>()>
    onRecord(std::function<JsonPtr()> list, Json record,
             std::function<QCoro::Task<StoreResult>(int)> operation);
};
