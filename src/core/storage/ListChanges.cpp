#include "core/storage/ListChanges.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Enough for the changes a burst of edits makes before a holder looks again.
constexpr std::size_t kRemembered = 16;

// One list as a change names it. The weak handle keeps its control block, so a list made later
// can never be taken for it, even once it is freed and its address is used again.
struct Handle {
    std::weak_ptr<const Json> owner;
    const Json* address = nullptr;

    bool names(const std::weak_ptr<const Json>& other, const Json* otherAddress) const {
        return address == otherAddress && !owner.owner_before(other) && !other.owner_before(owner);
    }
};

struct Change {
    Handle previous;
    Handle next;
    std::vector<std::size_t> positions;
};

struct Notes {
    std::mutex mutex;
    std::deque<Change> changes;
};

Notes& notes() {
    static Notes n;
    return n;
}

} // namespace

void ListChanges::note(const JsonPtr& previous, const JsonPtr& next, std::vector<std::size_t> positions) {
    if (!previous || !next || previous == next)
        return;
    Notes& n = notes();
    const std::lock_guard lock(n.mutex);
    n.changes.push_back(Change{{previous, previous.get()}, {next, next.get()}, std::move(positions)});
    while (n.changes.size() > kRemembered)
        n.changes.pop_front();
}

std::optional<std::vector<std::size_t>> ListChanges::between(const JsonPtr& from, const JsonPtr& to) {
    if (!from)
        return std::nullopt;
    return between(std::weak_ptr<const Json>(from), from.get(), to);
}

std::optional<std::vector<std::size_t>> ListChanges::between(const std::weak_ptr<const Json>& from,
                                                             const Json* fromAddress, const JsonPtr& to) {
    if (!fromAddress || !to)
        return std::nullopt;
    Handle at{from, fromAddress};
    if (at.names(to, to.get()))
        return std::vector<std::size_t>{};
    Notes& n = notes();
    const std::lock_guard lock(n.mutex);
    std::vector<std::size_t> positions;
    const std::weak_ptr<const Json> target = to;
    for (std::size_t step = 0; step < n.changes.size(); ++step) {
        const auto found = std::find_if(n.changes.begin(), n.changes.end(), [&at](const Change& c) {
            return c.previous.names(at.owner, at.address);
        });
        if (found == n.changes.end())
            return std::nullopt;
        positions.insert(positions.end(), found->positions.begin(), found->positions.end());
        if (found->next.names(target, to.get())) {
            std::sort(positions.begin(), positions.end());
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
            return positions;
        }
        at = found->next;
    }
    return std::nullopt;
}
