#pragma once

#include "core/json/Json.h"
#include "core/utils/PreparedList.h"

#include <QString>

#include <functional>
#include <vector>

// Filters a store list for a table without touching the records on every pass: each record's
// lower-case search key (and, when asked, its "class_id" as text) is prepared once per list the
// store hands out (a PreparedList), and a pass only compares texts. Elements that are not records
// never pass.
//
// A big list's keys are made on worker threads after prepare() returned, so that a page shows a new
// list at once. Waiting (the default): a pass that needs them (a search) waits for them, a pass that
// does not (no search, with or without a class) answers from the records themselves, with the same
// result. Swapping when ready: the filter answers for the list before until the new list's keys are
// made, then moves to it and tells `onReady`.
class RowFilter final {
public:
    using KeyFunction = std::function<QString(const Json& record)>;
    using Policy = PreparedPolicy;

    // `key` gives the text a search looks in (lower-cased here); `byClass`: rows can be narrowed
    // to a class by their "class_id". `key` runs on several worker threads at once and after
    // prepare() returned, until the next prepare() or clear() or the filter's end: it must only read,
    // and what it reads besides the record must not change before one of those.
    explicit RowFilter(KeyFunction key, bool byClass = false, Policy policy = Policy::wait);

    // Called on the owner's thread once a list prepared on worker threads is the filter's list.
    void setOnReady(std::function<void()> ready) { _keys.setOnReady(std::move(ready)); }

    // Takes the store's current list; prepares the keys again only when it is another list (the
    // preparation of the list before is stopped first).
    void prepare(const JsonPtr& list);
    // Lets the list go and stops its preparation: call it before changing what `key` reads.
    void clear();
    // Lets a big list's keys go while `owner` (the page) is hidden (see PreparedList).
    void releaseWhileHidden(QObject* owner) { _keys.releaseWhileHidden(owner); }
    const JsonPtr& list() const { return _keys.list(); }
    // The number of records in the list.
    int recordCount() const;
    // Whether the keys of the list given last are still being made.
    bool isPreparing() const { return !_keys.isReady(); }

    // Positions of the records, in list order, whose key contains `search` (any letter case) and,
    // when `classId` is not null, whose "class_id" as text equals it as text.
    std::vector<int> rows(const QString& search, const Json& classId = Json()) const;

private:
    struct Key {
        QString search;
        QString classId;
        bool isRecord = false;
    };

    PreparedList<Key> _keys;
    bool _byClass;
};
