#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// Which records a stored list changed against the list it was made from. The store notes it when it
// writes a list that replaces a few records of the previous one, so that a holder of prepared rows
// (a filter's keys, a table) updates those records only instead of the whole list. Only the last
// few changes are remembered; a holder that finds no answer prepares the whole list again.
class ListChanges final {
public:
    ListChanges() = delete;

    // `next` is `previous` with the records at `positions` replaced (both lists of the same size).
    static void note(const JsonPtr& previous, const JsonPtr& next, std::vector<std::size_t> positions);
    // The positions that differ between `from` and `to` when `to` came from `from` through noted
    // changes (sorted, without repeats; empty when they are the same list); none when unknown.
    static std::optional<std::vector<std::size_t>> between(const JsonPtr& from, const JsonPtr& to);
    // The same, with `from` named by a handle and its address (it may be gone already).
    static std::optional<std::vector<std::size_t>> between(const std::weak_ptr<const Json>& from,
                                                           const Json* fromAddress, const JsonPtr& to);
};
