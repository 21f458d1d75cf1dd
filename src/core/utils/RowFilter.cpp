/*
 * Answers which positions of a list pass a text search and a class filter. The constructor gives
 * the prepared list a function that turns each element into a key; prepare() and clear() set or
 * drop the list, and rows() reads either those keys or, when there is no search and they are not
 * made yet, the records themselves. Both paths use the same class test, so they agree on the
 * positions.
 */
#include "core/utils/RowFilter.h"

#include "core/json/Record.h"

#include <utility>

namespace {

QString classIdOf(const Json& record) {
    return Record::id(Record::value(record, "class_id"));
}

// An empty id matches nothing, not even an empty `wanted`.
bool matches(const QString& classId, const QString& wanted) {
    return !classId.isEmpty() && classId == wanted;
}

} // namespace

RowFilter::RowFilter(KeyFunction key, bool byClass, Policy policy)
    : _keys(
          [key = std::move(key), byClass](const Json& entry) {
              Key made;
              // An element that is no record still gets a key, left empty, so that key i belongs
              // to list position i.
              if (!entry.is_object())
                  return made;
              made.isRecord = true;
              made.search = key(entry).toLower();
              if (byClass)
                  made.classId = classIdOf(entry);
              return made;
          },
          policy)
    , _byClass(byClass) {}

void RowFilter::prepare(const JsonPtr& list) {
    _keys.prepare(list);
}

void RowFilter::clear() {
    _keys.clear();
}

int RowFilter::recordCount() const {
    const JsonPtr& list = _keys.list();
    if (!list || !list->is_array())
        return 0;
    int records = 0;
    for (const Json& element : *list)
        records += element.is_object() ? 1 : 0;
    return records;
}

std::vector<int> RowFilter::rows(const QString& search, const Json& classId) const {
    std::vector<int> result;
    const JsonPtr& held = _keys.list();
    if (!held || !held->is_array())
        return result;
    const QString needle = search.toLower();
    // A null `classId`, or a filter built without `byClass`, turns the class test off.
    const bool byClass = _byClass && !classId.is_null();
    const QString wanted = byClass ? Record::id(classId) : QString();
    const Json& list = *held;
    // Without a search the keys are not needed: a class is then read from the record itself while
    // its key is still being made.
    if (needle.isEmpty() && !_keys.hasValues()) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].is_object() && (!byClass || matches(classIdOf(list[i]), wanted)))
                result.push_back(static_cast<int>(i));
        return result;
    }
    const std::vector<Key>& keys = _keys.values();
    result.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Key& key = keys[i];
        // A record without a class never matches a set class filter.
        if (!key.isRecord || (byClass && !matches(key.classId, wanted)))
            continue;
        // Both texts are lower-cased already, so a plain comparison ignores case.
        if (needle.isEmpty() || key.search.contains(needle))
            result.push_back(static_cast<int>(i));
    }
    return result;
}
