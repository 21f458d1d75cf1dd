/*
 * Finds the record list inside a cached value by trying the cheapest reading first: the value
 * itself or a known member is shared, and only an object keyed by something else is copied into a
 * new list.
 */
#include "core/json/RecordList.h"

#include <memory>

namespace {

const JsonPtr& emptyList() {
    static const JsonPtr empty = std::make_shared<const Json>(Json::array());
    return empty;
}

// A list member of the cached object, shared with it.
JsonPtr memberList(const JsonPtr& owner, const char* key) {
    const auto it = owner->find(key);
    if (it == owner->end() || !it->is_array())
        return nullptr;
    return JsonPtr(owner, &*it);
}

} // namespace

JsonPtr RecordList::of(const JsonPtr& value) {
    if (!value)
        return emptyList();
    if (value->is_array())
        return value;
    if (!value->is_object())
        return emptyList();
    // The order decides when several keys hold lists; a key with another type is passed over.
    for (const char* key : {"data", "transactions", "items", "records", "issues", "books", "categories",
                            "payment_history", "fee_structures"})
        if (JsonPtr list = memberList(value, key))
            return list;
    if (value->empty())
        return emptyList();
    // The first member alone picks the reading. Lists are joined in member order: {"1": [a, b],
    // "2": [c]} becomes [a, b, c].
    const Json& first = value->begin().value();
    if (first.is_object()) {
        Json list = Json::array();
        for (const auto& [key, member] : value->items())
            list.push_back(member);
        return std::make_shared<const Json>(std::move(list));
    }
    if (first.is_array()) {
        Json list = Json::array();
        for (const auto& [key, member] : value->items())
            if (member.is_array())
                list.insert(list.end(), member.begin(), member.end());
        return std::make_shared<const Json>(std::move(list));
    }
    return emptyList();
}
