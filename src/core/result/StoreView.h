#pragma once

#include "core/json/Json.h"
#include "core/result/StoreResult.h"

// What a view fetch of a store answers: the view, whether it came from this computer (a view the
// server gave earlier, or one put together from the cached lists) instead of the server's answer,
// and how asking the server went: done, or refused with the reason and the server's status (0 when
// no answer came, as when offline). A view given without asking the server (a cached view that
// answers at once, a sample's view) is done.
struct [[nodiscard]] StoreView final {
    JsonPtr view; // nullptr when no view could be given
    bool fromCache = false;
    StoreResult result = StoreResult::done();

    // The server's own view.
    static StoreView fromServer(JsonPtr view, int status) {
        return {std::move(view), false, StoreResult::done(status)};
    }
    // A view kept on this computer (or none), with how asking the server went.
    static StoreView cached(JsonPtr view, StoreResult result) {
        return {std::move(view), true, std::move(result)};
    }
    // No view, for `reason`.
    static StoreView refused(QString reason, int status = 0) {
        return {nullptr, false, StoreResult::refused(std::move(reason), status)};
    }

    bool hasView() const { return view != nullptr; }
    explicit operator bool() const { return hasView(); }
};
