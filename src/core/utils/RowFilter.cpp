#include "core/utils/RowFilter.h"

#include "core/json/Record.h"
#include "core/json/TreeRelease.h"
#include "core/utils/ParallelSlices.h"

#include <algorithm>

RowFilter::RowFilter(KeyFunction key, bool byClass)
    : _key(std::move(key))
    , _byClass(byClass) {}

void RowFilter::prepare(const JsonPtr& list) {
    if (list == _list)
        return;
    replaceTree(_list, list);
    const std::size_t size = list && list->is_array() ? list->size() : 0;
    _keys.assign(size, QString());
    _classIds.assign(_byClass ? size : 0, QString());
    _isRecord.assign(size, 0);
    const auto prepareRange = [this, &list](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const Json& entry = (*list)[i];
            if (!entry.is_object())
                continue;
            _isRecord[i] = 1;
            _keys[i] = _key(entry).toLower();
            if (_byClass)
                _classIds[i] = Record::id(Record::value(entry, "class_id"));
        }
    };
    forEachSlice(size, prepareRange);
    _records = int(std::count(_isRecord.begin(), _isRecord.end(), 1));
}

std::vector<int> RowFilter::rows(const QString& search, const Json& classId) const {
    const QString needle = search.toLower();
    const bool byClass = _byClass && !classId.is_null();
    const QString wanted = byClass ? Record::id(classId) : QString();
    std::vector<int> result;
    result.reserve(_keys.size());
    for (std::size_t i = 0; i < _keys.size(); ++i) {
        if (!_isRecord[i])
            continue;
        // A record without a class never matches a set class filter.
        if (byClass && (_classIds[i].isEmpty() || _classIds[i] != wanted))
            continue;
        if (needle.isEmpty() || _keys[i].contains(needle))
            result.push_back(static_cast<int>(i));
    }
    return result;
}
