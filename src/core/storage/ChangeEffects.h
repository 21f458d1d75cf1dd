#pragma once

#include "core/json/Json.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

// What a change does to cached values beside the record it sends: a returned loan's status, the
// shelf count of its book, a student's pending fee, the marks of an attendance day. A queued change
// keeps its effects ("effects" of the queue entry) so that every view of the same data shows them
// until the server has answered it, fetched lists included.
//
// An effect is an object naming the cached value by "cache_key":
// - on a list, "id" names the record: "set" lays its members over the record (an object over an
//   object keeps the members it does not name), "add" adds its
//   numbers to the record's numbers. A sum never goes below 0, nor above the record's first
//   number among the members "cap" names for it (a name or a list), nor above the number "most"
//   gives for it; a record without the number starts from that cap, else from the number "start"
//   gives (which then is also its upper bound). A record not in the list is left alone;
// - on a view (an object), "member" names an object member of it, or the view itself when absent:
//   "set" lays its members over that object, "add" adds to its numbers as on a record, "drop"
//   removes the first row of that member (a list) whose members hold the values "drop" names, and "rows"
//   puts its rows at the front of that member (a list); with "by", each row instead replaces the
//   row whose member "by" holds the same value (in a list, else joins its end; in an object, the
//   member named by that value).
// The records an effect changes are marked "is_offline_pending" while it waits, and not once the
// server has accepted it.
class ChangeEffects final {
public:
    ChangeEffects() = delete;

    // An effect on the record `id` of the list under `key`.
    static Json onRecord(const QString& key, const Json& id, Json set, Json add = Json::object());
    // An effect on the member `member` of the view under `key`.
    static Json onView(const QString& key, const QString& member, Json set);
    // An effect putting `rows` at the front of the list `member` of the view under `key`; with
    // `existingOnly`, a view without that member is left alone ("existing_only").
    static Json rowsOnView(const QString& key, const QString& member, Json rows, bool existingOnly = false);
    // An effect putting each of `rows` in place of the row of the member `member` of the view under
    // `key` that has the same value under `by`.
    static Json rowsByKeyOnView(const QString& key, const QString& member, const QString& by, Json rows);
    // An effect adding `add` to the numbers of the member `member` (the view itself when empty) of
    // the view under `key`.
    static Json addOnView(const QString& key, const QString& member, Json add);
    // An effect removing from the list `member` of the view under `key` the first row that holds
    // every member of `match`.
    static Json dropFromView(const QString& key, const QString& member, Json match);

    // The keys `effects` names, each once.
    static QStringList keys(const Json& effects);
    // Whether an effect of `effects` names a record of the list under `key`.
    static bool namesRecords(const Json& effects, const QString& key);
    // Applies the effects of `effects` naming `key` to `value` (a list, an object holding its list
    // under "data", or a view). True when something changed. `touched`, when given, gets the
    // positions of the list records changed (sorted, each once).
    static bool apply(Json& value, const Json& effects, const QString& key, bool pending,
                      std::vector<std::size_t>* touched = nullptr);
};
