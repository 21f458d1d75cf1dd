#include "core/json/DataShape.h"

#include "core/json/Record.h"

#include <algorithm>
#include <utility>

namespace {

// The members the stores' list reading looks for, in its order.
const char* const kListMembers[] = {"data",  "transactions", "items",           "records",       "issues",
                                    "books", "categories",   "payment_history", "fee_structures"};

bool readsAsRecords(const Json& value, DataShape::Rows rows) {
    if (value.is_array())
        return DataShape::isRecordList(value, rows);
    if (!value.is_object())
        return false;
    // The first list member the readers take holds the rows; without one (a paging object
    // without rows, a message) the object is no list.
    for (const char* name : kListMembers) {
        const auto it = value.find(name);
        if (it != value.end() && it->is_array())
            return DataShape::isRecordList(*it, rows);
    }
    return false;
}

bool isRowOf(const Json& row, DataShape::Rows rows) {
    return DataShape::isRecord(row) && (rows == DataShape::Rows::anyRecord || !Record::idOf(row).isEmpty());
}

} // namespace

DataShape::DataShape(Kind kind, QStringList members, Rows rows, QStringList required)
    : _kind(kind)
    , _members(std::move(members))
    , _required(std::move(required))
    , _rows(rows) {}

DataShape DataShape::records(Rows rows) {
    return DataShape(Kind::records, {}, rows);
}

DataShape DataShape::view(QStringList members, QStringList required, Rows rows) {
    return DataShape(Kind::view, std::move(members), rows, std::move(required));
}

DataShape DataShape::recordsOr(QStringList members, Rows rows, QStringList required) {
    return DataShape(Kind::either, std::move(members), rows, std::move(required));
}

bool DataShape::isRecord(const Json& value) {
    return value.is_object() &&
           std::any_of(value.begin(), value.end(), [](const Json& member) { return !member.is_null(); });
}

bool DataShape::isRecordList(const Json& value, Rows rows) {
    // Readers skip a stray row among records; a list with rows but no record is no list of records.
    return value.is_array() &&
           (value.empty() ||
            std::any_of(value.begin(), value.end(), [rows](const Json& row) { return isRowOf(row, rows); }));
}

void DataShape::settle(Json& value) const {
    if (_kind == Kind::view && value.is_array() && value.empty())
        value = Json::object();
}

bool DataShape::accepts(const Json& value) const {
    switch (_kind) {
    case Kind::records:
        return readsAsRecords(value, _rows);
    case Kind::view:
        if (!value.is_object())
            return false;
        if (_rows == Rows::withId &&
            std::any_of(_members.cbegin(), _members.cend(), [&value, this](const QString& name) {
                const auto it = value.find(toStd(name));
                return it != value.end() && it->is_array() && !isRecordList(*it, _rows);
            }))
            return false;
        if (!_required.isEmpty())
            return std::all_of(_required.cbegin(), _required.cend(), [&value](const QString& name) {
                const auto it = value.find(toStd(name));
                return it != value.end() && !it->is_null();
            });
        return value.empty() ||
               std::any_of(_members.cbegin(), _members.cend(), [&value](const QString& name) {
                   const auto it = value.find(toStd(name));
                   return it != value.end() && !it->is_null();
               });
    case Kind::either:
        break;
    }
    if (value.is_array())
        return isRecordList(value, _rows);
    if (!value.is_object())
        return false;
    bool holds = false;
    for (const QString& name : _members) {
        const auto it = value.find(toStd(name));
        if (it == value.end() || it->is_null()) {
            if (_required.contains(name))
                return false;
            continue;
        }
        if (!isRecordList(*it, _rows))
            return false;
        holds = true;
    }
    return holds;
}
