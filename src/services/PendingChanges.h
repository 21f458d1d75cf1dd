#pragma once

#include "core/json/Json.h"

#include <QString>

// The queued changes of one owner laid over a list the server sent: until a change is pushed or
// refused, its record keeps the form the change gave it on this computer.
//
// A change names its list by "cache_key". A creation ("POST" with "local_id") adds its record, the
// queued body with that id, at the front when the list lacks it; an update ("PUT") lays its body
// over the record it names; both mark the record "is_offline_pending". A deletion ("DELETE") leaves
// the record out. The record of an update or deletion is the one whose id is the body's "id", else
// the last segment of the path. Members the change keeps encrypted ("secret_fields") are never laid
// over a record. Changes are applied oldest first. The effects a change keeps on other cached values
// ("effects", see ChangeEffects) are applied to the value they name, a view included.
class PendingChanges final {
public:
    PendingChanges() = delete;

    // `fetched`, the value a fetch is about to store under `key`, with the queued changes of `user`
    // at `school` to that list applied. Unchanged when none targets it; otherwise the list (read as
    // the stores read it) with them applied.
    static Json overFetched(const QString& key, Json fetched, const QString& user, const QString& school);
};
