#pragma once

#include "core/json/Json.h"
#include "providers/school_data/StoreResult.h"

// What a view fetch answers: the view, whether it is the cached one, and how the server answered
// (done with the server's view; refused with the reason, and the cached view when there is one).
struct [[nodiscard]] StoreView final {
    JsonPtr view; // null when neither the server nor the cache had one
    bool fromCache = false;
    StoreResult result;
};
