#include "core/fees/FeeCollectionRegister.h"

#include "core/json/TreeRelease.h"

#include "core/fees/FeeReceipt.h"

void FeeCollectionRegister::setRecords(JsonPtr records) {
    replaceTree(_records, std::move(records));
    _positions.clear();
    _keys.clear();
    if (_records && _records->is_array()) {
        const auto& list = _records->get_ref<const Json::array_t&>();
        _positions.reserve(list.size());
        _keys.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!list[i].is_object())
                continue;
            _positions.push_back(static_cast<int>(i));
            _keys.push_back(FeeReceipt::searchKey(list[i]));
        }
    }
    apply();
}

bool FeeCollectionRegister::setSearch(const QString& search) {
    _search = search;
    const QString needle = search.toLower();
    if (needle == _needle)
        return false;
    const bool narrowing = !_needle.isEmpty() && needle.contains(_needle);
    _needle = needle;
    if (!narrowing) {
        apply();
        return true;
    }
    // A longer text only narrows the rows already shown.
    std::vector<int> kept;
    kept.reserve(_rows.size());
    std::size_t k = 0;
    for (const int position : _rows) {
        while (k < _positions.size() && _positions[k] != position)
            ++k;
        if (k < _positions.size() && _keys[k].contains(_needle))
            kept.push_back(position);
    }
    _rows.swap(kept);
    return true;
}

void FeeCollectionRegister::apply() {
    _rows.clear();
    _rows.reserve(_positions.size());
    for (std::size_t k = 0; k < _positions.size(); ++k)
        if (_needle.isEmpty() || _keys[k].contains(_needle))
            _rows.push_back(_positions[k]);
}

const Json& FeeCollectionRegister::record(int position) const {
    static const Json none;
    if (!_records || !_records->is_array() || position < 0 || position >= static_cast<int>(_records->size()))
        return none;
    return (*_records)[static_cast<std::size_t>(position)];
}
