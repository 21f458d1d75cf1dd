#pragma once

#include "core/json/Json.h"

// The list of records a cached value holds, as every store reads it.
class RecordList final {
public:
    RecordList() = delete;

    // A list as it is (shared, not copied); an object's list under "data", "transactions", "items",
    // "records", "issues", "books", "categories", "payment_history" or "fee_structures" (shared);
    // else an object of records becomes the list of its members, an object of lists their
    // concatenation; anything else an empty list. Never null.
    static JsonPtr of(const JsonPtr& value);
};
