#pragma once

#include "core/json/Json.h"

#include <QString>

#include <functional>
#include <vector>

// Filters a store list for a table without touching the records on every pass: each record's
// lower-case search key (and, when asked, its "class_id" as text) is prepared once per list the
// store hands out, and a pass only compares texts. Elements that are not records never pass.
class RowFilter final {
public:
    using KeyFunction = std::function<QString(const Json& record)>;

    // `key` gives the text a search looks in (lower-cased here); `byClass`: rows can be narrowed
    // to a class by their "class_id". A big list's keys are made on several threads at once, so
    // `key` must only read.
    explicit RowFilter(KeyFunction key, bool byClass = false);

    // Takes the store's current list; prepares the keys again only when it is another list.
    void prepare(const JsonPtr& list);
    const JsonPtr& list() const { return _list; }
    // The number of records in the list.
    int recordCount() const { return _records; }

    // Positions of the records, in list order, whose key contains `search` (any letter case) and,
    // when `classId` is not null, whose "class_id" as text equals it as text.
    std::vector<int> rows(const QString& search, const Json& classId = Json()) const;

private:
    KeyFunction _key;
    bool _byClass;
    JsonPtr _list;
    std::vector<QString> _keys;
    std::vector<QString> _classIds;
    std::vector<char> _isRecord; // not vector<bool>: slices write it from several threads
    int _records = 0;
};
