#include "core/json/DataShape.h"

#include <algorithm>
#include <utility>

namespace {

// The members the stores' list reading looks for, in its order.
const char* const kListMembers[] = {"data",  "transactions", "items",           "records",       "issues",
                                    "books", "categories",   "payment_history", "fee_structures"};

bool readsAsRecords(const Json& value) {
    if (DataShape::isRecordList(value))
        return true;
    if (!value.is_object() || value.empty())
        return false;
    for (const char* name : kListMembers) {
        const auto it = value.find(name);
        if (it != value.end() && it->is_array())
            return DataShape::isRecordList(*it);
    }
    return std::all_of(value.begin(), value.end(),
                       [](const Json& member) { return DataShape::isRecord(member); }) ||
           std::all_of(value.begin(), value.end(),
                       [](const Json& member) { return DataShape::isRecordList(member); });
}

} // namespace

DataShape::DataShape(Kind kind, QStringList members)
    : _kind(kind)
    , _members(std::move(members)) {}

DataShape DataShape::records() {
    return DataShape(Kind::records, {});
}

DataShape DataShape::view() {
    return DataShape(Kind::view, {});
}

DataShape DataShape::recordsOr(QStringList members) {
    return DataShape(Kind::either, std::move(members));
}

bool DataShape::isRecord(const Json& value) {
    return value.is_object() &&
           std::any_of(value.begin(), value.end(), [](const Json& member) { return !member.is_null(); });
}

bool DataShape::isRecordList(const Json& value) {
    // Readers skip a stray row among records; a list with rows but no record is no list of records.
    return value.is_array() &&
           (value.empty() || std::any_of(value.begin(), value.end(), &DataShape::isRecord));
}

bool DataShape::accepts(const Json& value) const {
    switch (_kind) {
    case Kind::records:
        return readsAsRecords(value);
    case Kind::view:
        return value.is_object();
    case Kind::either:
        break;
    }
    if (value.is_array())
        return isRecordList(value);
    if (!value.is_object())
        return false;
    bool holds = false;
    for (const QString& name : _members) {
        const auto it = value.find(toStd(name));
        if (it == value.end() || it->is_null())
            continue;
        if (!isRecordList(*it))
            return false;
        holds = true;
    }
    return holds;
}
